// FileIo: the low-level file handle calls with every failure reported by path; and path tests.
#include "FileIo.h"

#include "Fatal.h"
#include "MemTrack.h"
#include "Scoped.h"

#include <climits>
#include <cstring>
#include <windows.h>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\FileIo";
// _open returns -1 on failure, so the same value marks an object with no open handle.
constexpr std::int32_t kClosed = -1;
// FILETIME counts 100 ns steps from 1601; this many of them lie before 1970.
constexpr std::int64_t kFileTimeAt1970 = 116444736000000000LL;
// Ten million 100 ns steps make one second.
constexpr std::int64_t kFileTimeStepsPerSecond = 10000000LL;

} // namespace

// Length and remaining count stay -1 until a reading open takes the length.
FileIo::FileIo() : handle(kClosed), fileLength(-1), bytesLeft(-1) {}

FileIo::~FileIo() {
    close();
}

void FileIo::keepPath(const char* newPath) {
    // The size includes the terminator, so the copy ends like the original.
    const std::size_t size = std::strlen(newPath) + 1;
    path.reset(NEW char[size]);
    std::memcpy(path.get(), newPath, size);
}

// An object that is still open is closed first, so that reopening never loses a handle.
bool FileIo::open(const char* newPath, int flags, int mode, bool mustOpen) {
    close();
    keepPath(newPath);
    // This open leaves fileLength and bytesLeft as they were.
    handle = _open(newPath, flags, mode);
    if (handle == kClosed) {
        if (mustOpen) {
            fatal("(FIO (2)) FileIo::open !open '%s'", newPath);
        }
        return false;
    }
    return true;
}

bool FileIo::open(const char* newPath, int flags, bool mustOpen) {
    close();
    keepPath(newPath);
    handle = _open(newPath, flags);
    fileLength = handle != kClosed ? _filelengthi64(handle) : -1;
    bytesLeft = fileLength;
    if (handle == kClosed) {
        // Unlike the creating open, a failed reading open drops its path copy.
        path.reset();
        if (mustOpen) {
            fatal("(FIO (4)) FileIo::open !open '%s'", newPath);
        }
        return false;
    }
    return true;
}

std::int32_t FileIo::read(void* buffer, std::int32_t count) {
    // A negative count is treated as a failed read; reading 0 bytes at the end of the file is not
    // fatal.
    const int got = count >= 0 ? _read(handle, buffer, static_cast<unsigned>(count)) : -1;
    if (got == -1) {
        fatal("(FIO (5)) FileIo::read !read %d bytes from '%s'", static_cast<int>(count),
              path.get());
    }
    // Reading 40 bytes of a 100-byte file leaves 60 remaining.
    bytesLeft -= got;
    return got;
}

std::int32_t FileIo::write(const void* buffer, std::int32_t count) {
    const int written = count >= 0 ? _write(handle, buffer, static_cast<unsigned>(count)) : -1;
    if (written == -1) {
        fatal("(FIO (7)) FileIo::write !write %d bytes to '%s'", static_cast<int>(count),
              path.get());
    }
    return written;
}

std::int64_t FileIo::seek(std::int64_t position, int base) {
    const std::int64_t reached = _lseeki64(handle, position, base);
    if (reached == -1) {
        fatal("(FIO (6)) FileIo::seek !seek to %lld in '%s'", static_cast<long long>(position),
              path.get());
    }
    // The result is the bytes left, not the position: seeking to 30 in a 100-byte file returns 70.
    bytesLeft = fileLength - reached;
    return bytesLeft;
}

bool FileIo::eof() {
    const int atEnd = _eof(handle);
    if (atEnd == -1) {
        fatal("(FIO (3)) FileIo::eof -1");
    }
    // _eof gives 1 at the end, 0 before it and -1 on error.
    return atEnd != 0;
}

void FileIo::close() {
    // A closed object only drops its path, so close can run twice, as the destructor does after an
    // explicit close.
    if (handle != kClosed && _close(handle) != 0) {
        fatal("(FIO (1)) FileIo::close !close '%s'", path.get());
    }
    path.reset();
    handle = kClosed;
}

bool fileExists(const char* path) {
    const int handle = _open(path, _O_RDONLY | _O_BINARY);
    if (handle == kClosed) {
        return false;
    }
    // The handle only tested that the file opens for reading; the result of closing it is not
    // needed.
    _close(handle);
    return true;
}

bool pathExists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Times beyond what 32 bits hold are clamped rather than wrapped into the past.
std::int32_t fileTime(const char* pathOrPattern) {
    WIN32_FIND_DATAA found;
    const FindHandle search(FindFirstFileA(pathOrPattern, &found));
    if (!search) {
        return 0;
    }
    const std::int64_t steps = static_cast<std::int64_t>(found.ftLastWriteTime.dwHighDateTime)
                                   << 32 |
                               found.ftLastWriteTime.dwLowDateTime;
    // A time 15 seconds after 1970 holds kFileTimeAt1970 plus 150,000,000 steps, giving 15; times
    // before 1970 come out negative.
    const std::int64_t seconds = (steps - kFileTimeAt1970) / kFileTimeStepsPerSecond;
    return static_cast<std::int32_t>(seconds > INT32_MAX   ? INT32_MAX
                                     : seconds < INT32_MIN ? INT32_MIN
                                                           : seconds);
}

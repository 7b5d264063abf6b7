// FileIo: the low-level file handle calls with every failure reported by path; and path tests.
#pragma once
#include "MemTrack.h"

#include <cstdint>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

// Open flags (_O_RDONLY, _O_BINARY, ...) and seek bases (SEEK_SET, ...) are the C runtime's.
class FileIo {
public:
    FileIo();
    ~FileIo();
    FileIo(const FileIo&) = delete;
    FileIo& operator=(const FileIo&) = delete;

    // Creating open: the path copy stays after a failure; the length is not taken.
    bool open(const char* path, int flags, int mode, bool mustOpen);
    // Reading open: takes the file's length, which reads and seeks count down.
    bool open(const char* path, int flags, bool mustOpen);
    std::int32_t read(void* buffer, std::int32_t count);
    std::int32_t write(const void* buffer, std::int32_t count);
    std::int64_t seek(std::int64_t position, int base);
    bool eof();
    void close();

    // Lengths and positions are 64-bit: archives can outgrow 2 GiB.
    std::int64_t length() const { return fileLength; }
    std::int64_t remaining() const { return bytesLeft; }
    // The path of the open file, or null.
    const char* name() const { return path.get(); }

private:
    void keepPath(const char* newPath);

    Tracked<char> path;
    std::int32_t handle;
    std::int64_t fileLength;
    std::int64_t bytesLeft;
};

// Whether the path can be opened for reading (so false for folders).
bool fileExists(const char* path);
// Whether the system knows the path at all, folders included.
bool pathExists(const char* path);
// Last-write time in seconds since 1970-01-01 UTC of the first file matching the path
// or pattern; 0 when none does.
std::int32_t fileTime(const char* pathOrPattern);

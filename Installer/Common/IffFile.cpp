// Iff's file layer on Windows: the whole file in with one read, and written out, through the C
// runtime's handles so that failures carry Iff's own reports.
#include "Iff.h"

#include "Fatal.h"
#include "MemTrack.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\Iff";
constexpr int kFailedHandle = -1;

class FileOutput : public IffOutput {
public:
    explicit FileOutput(int handle) : handle(handle) {}
    bool put(const void* bytes, std::uint32_t count) override {
        return _write(handle, bytes, count) == static_cast<int>(count);
    }

private:
    int handle;
};

} // namespace

Iff::Iff(const char* path) : Iff() {
    open(path);
}

// A length that is unknown or beyond what one read can take counts as a read of nothing.
void Iff::open(const char* path) {
    const int handle = _open(path, _O_RDONLY | _O_BINARY);
    if (handle == kFailedHandle) {
        fatal("Iff::Iff open '%s' = %d", path, handle);
    }
    const long long length = _filelengthi64(handle);
    if (length < 0 || length > INT_MAX) {
        fatal("Iff::Iff(char *) read %d/%lld bytes", 0, length);
    }
    auto* image = NEW unsigned char[static_cast<std::size_t>(length)];
    const int got = _read(handle, image, static_cast<unsigned>(length));
    if (got != length) {
        fatal("Iff::Iff(char *) read %d/%d bytes", got, static_cast<int>(length));
    }
    _close(handle);
    openImage(image, static_cast<std::uint32_t>(length));
}

void Iff::write(const char* path) {
    const int handle =
        _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (handle == kFailedHandle) {
        fatal("Iff::write !open '%s' (errno = %d)", path, errno);
    }
    FileOutput output(handle);
    writeTo(output);
    _close(handle);
}

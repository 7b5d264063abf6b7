// Iff's file layer in native tools and tests: POSIX descriptors, one read and plain writes.
#include "Iff.h"

#include "Fatal.h"
#include "MemTrack.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kSourcePath = "tools\\NativeIffFile";

// Adapts a descriptor to IffOutput; a put succeeds only when one write call takes every byte.
class DescriptorOutput : public IffOutput {
public:
    explicit DescriptorOutput(int descriptor) : descriptor(descriptor) {}
    bool put(const void* bytes, std::uint32_t count) override {
        return ::write(descriptor, bytes, count) == static_cast<ssize_t>(count);
    }

private:
    int descriptor;
};

} // namespace

// Delegating to the default constructor first sets the members before open fills them.
Iff::Iff(const char* path) : Iff() {
    open(path);
}

void Iff::open(const char* path) {
    const int descriptor = ::open(path, O_RDONLY);
    if (descriptor < 0) {
        fatal("Iff::Iff open '%s' = %d", path, descriptor);
    }
    struct stat status;
    // If fstat fails, the length is 0 and an empty image is read.
    const off_t length = fstat(descriptor, &status) == 0 ? status.st_size : 0;
    // A length beyond 32 bits is refused by the tracked allocator.
    auto* image = NEW unsigned char[static_cast<std::size_t>(length)];
    // The whole file must come in a single read; any short count is fatal.
    const ssize_t got = ::read(descriptor, image, static_cast<std::size_t>(length));
    if (got != length) {
        fatal("Iff::Iff(char *) read %d/%d bytes", static_cast<int>(got), static_cast<int>(length));
    }
    ::close(descriptor);
    openImage(image, static_cast<std::uint32_t>(length));
}

void Iff::write(const char* path) {
    // Truncating replaces any older, longer file entirely; new files get mode 0644.
    const int descriptor = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0) {
        fatal("Iff::write !open '%s' (errno = %d)", path, errno);
    }
    DescriptorOutput output(descriptor);
    // The descriptor is closed after writeTo returns.
    writeTo(output);
    ::close(descriptor);
}

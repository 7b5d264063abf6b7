// Iff's file layer on Windows: the whole file in through FileIo, and written out through it.
#include "FileIo.h"
#include "Iff.h"

#include "Fatal.h"
#include "MemTrack.h"

#include <cerrno>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\Iff";
constexpr int kFailedHandle = -1;

class FileOutput : public IffOutput {
public:
    explicit FileOutput(FileIo& file) : file(file) {}
    bool put(const void* bytes, std::uint32_t count) override {
        return file.write(bytes, static_cast<std::int32_t>(count)) ==
               static_cast<std::int32_t>(count);
    }

private:
    FileIo& file;
};

} // namespace

Iff::Iff(const char* path) : Iff() {
    open(path);
}

void Iff::open(const char* path) {
    FileIo file;
    if (!file.open(path, _O_RDONLY | _O_BINARY, false)) {
        fatal("Iff::Iff open '%s' = %d", path, kFailedHandle);
    }
    const std::int32_t length = file.length();
    auto* image = NEW unsigned char[static_cast<std::size_t>(length)];
    const std::int32_t got = file.read(image, length);
    if (got != length) {
        fatal("Iff::Iff(char *) read %d/%d bytes", static_cast<int>(got), static_cast<int>(length));
    }
    file.close();
    openImage(image, static_cast<std::uint32_t>(length));
}

void Iff::write(const char* path) {
    FileIo file;
    if (!file.open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE,
                   false)) {
        fatal("Iff::write !open '%s' (errno = %d)", path, errno);
    }
    FileOutput output(file);
    writeTo(output);
    file.close();
}

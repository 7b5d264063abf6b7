// Hand-made IFF file images for the parser and text-table tests, and a way to open them.
#include "IffBytes.h"

namespace iffbytes {

std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string chunk(const std::string& id, const std::string& data) {
    std::string bytes = id + bigEndian(static_cast<std::uint32_t>(data.size())) + data;
    if (data.size() % 2 != 0) {
        bytes += ' ';
    }
    return bytes;
}

std::string formHeader(const std::string& type, std::uint32_t size) {
    return "FORM" + bigEndian(size) + type;
}

std::string form(const std::string& type, const std::string& children) {
    return formHeader(type, static_cast<std::uint32_t>(4 + children.size())) + children;
}

void open(Iff& file, const std::string& bytes) {
    file.openCopy(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

} // namespace iffbytes

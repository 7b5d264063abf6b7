// Hand-made IFF file images for the parser and text-table tests, and a way to open them.
#pragma once
#include "Iff.h"

#include <cstdint>
#include <string>

namespace iffbytes {

std::string bigEndian(std::uint32_t value);

// A chunk with its header and, after odd data, the pad byte.
std::string chunk(const std::string& id, const std::string& data);

// A form whose S is counted from the children.
std::string form(const std::string& type, const std::string& children);

// A form header that claims size, whatever follows.
std::string formHeader(const std::string& type, std::uint32_t size);

// Opens a copy of bytes into file.
void open(Iff& file, const std::string& bytes);

// What Iff::writeTo sent.
class MemoryOutput : public IffOutput {
public:
    bool put(const void* bytes, std::uint32_t count) override {
        written.append(static_cast<const char*>(bytes), count);
        return true;
    }
    std::string written;
};

} // namespace iffbytes

// Text tables for tests: small install.iff files written with our own Iff writer.
#pragma once
#include "Iff.h"

#include <cstdint>
#include <string>

// Writes FORM DATA / FORM LANG / chunk TEXT holding strings, each ending with its NUL.
inline void writeTextTable(const std::string& path, const std::string& strings) {
    Iff writer;
    writer.addForm(iffId("DATA"));
    writer.addForm(iffId("LANG"));
    writer.addChunk(iffId("TEXT"), strings.data(), static_cast<std::uint32_t>(strings.size()));
    writer.write(path.c_str());
}

// The strings of a table in which text id holds text and every id before it is empty.
inline std::string textsUpTo(std::int32_t id, const std::string& text) {
    return std::string(static_cast<std::size_t>(id), '\0') + text + '\0';
}

// Where a movie the host asks for may lie: the candidate paths and the caption code of its name.
#include "MovieSearch.h"

#include <cstring>

namespace {

// Names and directories as long as the path buffer can never make a candidate, so counting
// stops there.
std::size_t boundedLength(const char* text) {
    return text == nullptr ? 0 : strnlen(text, kMoviePathCapacity);
}

void append(char* path, std::size_t& used, const char* text, std::size_t length) {
    if (length > 0) {
        std::memcpy(path + used, text, length);
        used += length;
    }
}

} // namespace

bool movieCodeOf(const char* name, MovieCode& code) {
    code[0] = '\0';
    const std::size_t length = boundedLength(name);
    if (length < 8 || length == kMoviePathCapacity) {
        return false;
    }
    std::memcpy(code, name + length - 8, kMovieCodeLength);
    code[kMovieCodeLength] = '\0';
    return true;
}

bool isSilentCode(const MovieCode& code) {
    return std::strcmp(code, "0000") == 0;
}

bool candidatePath(const char* directory, const char* name, const char* extension,
                   char (&path)[kMoviePathCapacity]) {
    const std::size_t directoryLength = boundedLength(directory);
    const std::size_t nameLength = boundedLength(name);
    const std::size_t extensionLength = boundedLength(extension);
    if (nameLength < 3) {
        return false;
    }
    const std::size_t stemLength = nameLength - 3;
    if (directoryLength + stemLength + extensionLength >= kMoviePathCapacity) {
        return false;
    }
    std::size_t used = 0;
    append(path, used, directory, directoryLength);
    append(path, used, name, stemLength);
    append(path, used, extension, extensionLength);
    path[used] = '\0';
    return true;
}

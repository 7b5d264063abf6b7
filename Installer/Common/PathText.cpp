// Rules for the shape of a Windows path held as text (no file system involved).
#include "PathText.h"

#include <cctype>
#include <cstring>

bool isAbsoluteFolderPath(const char* path) {
    if (path == nullptr || std::isalpha(static_cast<unsigned char>(path[0])) == 0 ||
        path[1] != ':' || path[2] != '\\') {
        return false;
    }
    return path[std::strlen(path) - 1] == '\\';
}

bool isDriveRoot(const char* path) {
    return isAbsoluteFolderPath(path) && path[3] == '\0';
}

namespace {

bool sameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

} // namespace

bool matchesPattern(const char* name, const char* pattern) {
    // On a mismatch after a "*", that star takes one more character and the match goes on.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern != '\0' && (*pattern == '?' || sameLetter(*pattern, *name))) {
            ++pattern;
            ++name;
        } else if (starPattern != nullptr) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}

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

void cutToParent(char* path) {
    std::size_t length = std::strlen(path);
    if (length > 0 && path[length - 1] == '\\') {
        --length;
    }
    while (length > 0 && path[length - 1] != '\\') {
        --length;
    }
    if (length > 0) {
        path[length] = '\0';
    }
}

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Windows drops trailing dots and spaces from a component: ". ." reads as "." and ".. " as "..".
bool isDotsOnly(const char* component, std::size_t length) {
    bool dot = false;
    for (std::size_t i = 0; i < length; ++i) {
        if (component[i] != '.' && component[i] != ' ') {
            return false;
        }
        dot = dot || component[i] == '.';
    }
    return dot;
}

bool sameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

} // namespace

bool staysInsideFolder(const char* relative) {
    if (isSeparator(relative[0]) || std::strchr(relative, ':') != nullptr) {
        return false;
    }
    const char* component = relative;
    while (*component != '\0') {
        std::size_t length = 0;
        while (component[length] != '\0' && !isSeparator(component[length])) {
            ++length;
        }
        if (isDotsOnly(component, length)) {
            return false;
        }
        component += component[length] != '\0' ? length + 1 : length;
    }
    return true;
}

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

bool liesBelow(const char* path, const char* folder) {
    if (path == nullptr || folder == nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(folder);
    if (length == 0 || folder[length - 1] != '\\' || std::strlen(path) <= length) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (!sameLetter(path[i], folder[i])) {
            return false;
        }
    }
    return true;
}

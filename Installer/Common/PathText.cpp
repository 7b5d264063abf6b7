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

// Rules for the shape of a Windows path held as text (no file system involved).
#include "PathText.h"

#include <cctype>
#include <cstring>

// The first three characters are tested in order, stopping at the first mismatch. strlen is
// reached only when the text holds at least "X:\", so the last character read is a real one.
bool isAbsoluteFolderPath(const char* path) {
    if (path == nullptr || std::isalpha(static_cast<unsigned char>(path[0])) == 0 ||
        path[1] != ':' || path[2] != '\\') {
        return false;
    }
    return path[std::strlen(path) - 1] == '\\';
}

// Reading index 3 is in bounds: passing isAbsoluteFolderPath means at least three characters
// precede the terminator.
bool isDriveRoot(const char* path) {
    return isAbsoluteFolderPath(path) && path[3] == '\0';
}

void cutToParent(char* path) {
    std::size_t length = std::strlen(path);
    // A trailing backslash is stepped over first, then the name before it: "C:\A\B\" is cut at
    // length 5, giving "C:\A\". For "C:\" the walk reaches 0 and nothing is cut.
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
    // An empty component gives false because no dot was seen, so "a\\b" is not refused by
    // staysInsideFolder.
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

std::size_t componentLength(const char* component) {
    std::size_t length = 0;
    while (component[length] != '\0' && !isSeparator(component[length])) {
        ++length;
    }
    return length;
}

bool hasDrive(const char* path) {
    return path != nullptr && std::isalpha(static_cast<unsigned char>(path[0])) != 0 &&
           path[1] == ':' && isSeparator(path[2]);
}

bool isNameCharacter(char c) {
    // The c >= 32 test also keeps '\0' out of strchr, which would otherwise match the terminator.
    // Bytes from 128 up pass.
    return static_cast<unsigned char>(c) >= 32 && std::strchr("<>:\"|?*", c) == nullptr;
}

// The name as Windows reads it: without the dots and spaces at its end; 0 when nothing is left
// or it holds a character no name may hold.
std::size_t keptLength(const char* name, std::size_t length) {
    // "a. ." keeps 1 character. "..." keeps 0, which callers treat like a refused character.
    while (length > 0 && (name[length - 1] == '.' || name[length - 1] == ' ')) {
        --length;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (!isNameCharacter(name[i])) {
            return 0;
        }
    }
    return length;
}

bool sameText(const char* name, std::size_t length, const char* text) {
    if (std::strlen(text) != length) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (!sameLetter(name[i], text[i])) {
            return false;
        }
    }
    return true;
}

constexpr const char* kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
constexpr const char* kNumberedDevices[] = {"COM", "LPT"};

// Windows-1252's superscript one, two and three count as digits of a device name.
bool isDeviceDigit(char c) {
    return (c >= '0' && c <= '9') || c == '\xB9' || c == '\xB2' || c == '\xB3';
}

// The part before the first dot decides, without the spaces at its end: "nul.txt", "CON .x".
bool namesDevice(const char* name, std::size_t length) {
    std::size_t base = 0;
    // For "com1.txt", base stops at 4, before the dot. For "CON .x" it stops at 4 and the trailing
    // space brings it to 3.
    while (base < length && name[base] != '.') {
        ++base;
    }
    while (base > 0 && name[base - 1] == ' ') {
        --base;
    }
    for (const char* device : kDevices) {
        if (sameText(name, base, device)) {
            return true;
        }
    }
    for (const char* device : kNumberedDevices) {
        // A numbered device is exactly four characters, the prefix and one digit, so "COM10" does
        // not match.
        if (base == 4 && sameText(name, 3, device) && isDeviceDigit(name[3])) {
            return true;
        }
    }
    return false;
}

} // namespace

char refusedFolderCharacter(const char* path) {
    // A typed path is taken as Windows writes it: "/" would be read as another separator.
    for (const char* c = hasDrive(path) ? path + 3 : path; *c != '\0'; ++c) {
        // After the drive, ':' and '/' are both returned; the backslash is the only separator
        // accepted there.
        if (*c == '/' || (*c != '\\' && !isNameCharacter(*c))) {
            return *c;
        }
    }
    return '\0';
}

bool normalFolderPath(const char* path, char* normal, std::size_t capacity) {
    // A capacity under 4 cannot hold the root and its terminator, so nothing is written.
    if (!hasDrive(path) || capacity < 4) {
        return false;
    }
    const char root[] = {path[0], ':', '\\'};
    std::memcpy(normal, root, sizeof root);
    std::size_t used = sizeof root;
    for (const char* name = path + 3; *name != '\0';) {
        const std::size_t length = componentLength(name);
        // next skips one separator. A run of separators yields empty components, which the
        // branches below skip.
        const char* const next = name + length + (name[length] != '\0' ? 1 : 0);
        // ".." cuts the output to its parent and never goes above the drive root: "C:\a\..\b"
        // gives "C:\a\", then "C:\", then "C:\b\".
        if (length == 2 && name[0] == '.' && name[1] == '.') {
            normal[used] = '\0';
            cutToParent(normal);
            used = std::strlen(normal);
        } else if (length > 0 && !(length == 1 && name[0] == '.')) {
            const std::size_t kept = keptLength(name, length);
            // Two more bytes hold the backslash and the terminator. The check is made before every
            // copy, so normal never overflows.
            if (kept == 0 || used + kept + 2 > capacity) {
                return false;
            }
            std::memcpy(normal + used, name, kept);
            used += kept;
            normal[used++] = '\\';
        }
        name = next;
    }
    normal[used] = '\0';
    return true;
}

bool hasDeviceName(const char* path) {
    for (const char* name = path; *name != '\0';) {
        const std::size_t length = componentLength(name);
        if (namesDevice(name, length)) {
            return true;
        }
        name += length + (name[length] != '\0' ? 1 : 0);
    }
    return false;
}

bool staysInsideFolder(const char* relative) {
    // A leading separator roots the path and a colon can name a drive, so both are refused
    // outright.
    if (isSeparator(relative[0]) || std::strchr(relative, ':') != nullptr) {
        return false;
    }
    const char* component = relative;
    while (*component != '\0') {
        const std::size_t length = componentLength(component);
        if (isDotsOnly(component, length)) {
            return false;
        }
        // Step past the separator unless the component ended at the terminator.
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
            // Keeps the pattern after the star and where in the name it began, so a later mismatch
            // can retry with the star one character longer.
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern != '\0' && (*pattern == '?' || sameLetter(*pattern, *name))) {
            ++pattern;
            ++name;
        } else if (starPattern != nullptr) {
            // "ab.x" against "*.x": '.' fails on 'a', retries from "b.x", fails again, then
            // matches from ".x".
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest of the name.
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
    // Requiring the trailing backslash keeps "C:\Game" from matching "C:\Games\x"; requiring a
    // longer path excludes the folder itself.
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

std::size_t sharedFolderLength(const char* a, const char* b) {
    std::size_t shared = 0;
    // b's terminator stops the loop as a mismatch. "C:\A\B\x" and "C:\A\C" share "C:\A\", length
    // 5.
    for (std::size_t i = 0; a[i] != '\0' && sameLetter(a[i], b[i]); ++i) {
        if (a[i] == '\\') {
            shared = i + 1;
        }
    }
    return shared;
}

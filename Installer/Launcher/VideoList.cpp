// Video's list of usable renderers: file-name numbers, the preferred entry, building and release.
#include "Video.h"

#include "Fatal.h"
#include "MemTrack.h"

#include <climits>
#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Launcher\\Video";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Names of the files that renderer libraries allocate from, kept for the whole run.
constexpr std::size_t kLibraryFileNamesCapacity = 2048;
constexpr const char* kUnnamedLibraryFile = "renderer library";
char libraryFileNames[kLibraryFileNamesCapacity];
std::size_t libraryFileNamesUsed = 0;

[[noreturn]] void badFilename(const char* fileName) {
    fatal("(VID (6)) Video::extractFilename bad filename: '%s'", fileName);
}

} // namespace

RendererEntry* Video::head = nullptr;

// Skips to the first digit and reads that run of digits as a decimal number. The run must not end
// the string, so "vid3.dll" gives 3, while "vid3" and "video.dll" are both fatal. The check runs
// after every digit, so the 64-bit value never goes past INT32_MAX * 10 + 9 and cannot overflow.
std::int32_t Video::extractFilename(const char* fileName) {
    const char* digit = fileName;
    while (*digit != '\0' && !isDigit(*digit)) {
        ++digit;
    }
    std::int64_t value = 0;
    const char* end = digit;
    for (; isDigit(*end); ++end) {
        value = value * 10 + (*end - '0');
        // A number beyond 32 bits names no renderer we could record.
        if (value > INT32_MAX) {
            badFilename(fileName);
        }
    }
    if (end == digit || *end == '\0') {
        badFilename(fileName);
    }
    return static_cast<std::int32_t>(value);
}

RendererEntry* Video::findBest() {
    RendererEntry* best = nullptr;
    // Only a strictly greater preference replaces the current best. On a tie the earlier entry
    // wins, which is the newer one because addEntry pushes at the head. An empty list gives null.
    for (RendererEntry* entry = head; entry != nullptr; entry = entry->next) {
        if (best == nullptr || entry->preference > best->preference) {
            best = entry;
        }
    }
    return best;
}

RendererEntry* Video::addEntry(char* description, std::int32_t number, std::int32_t majorVersion,
                               std::int32_t minorVersion, std::int32_t preference) {
    // Each entry is pushed in front of the others, so the list runs newest first. The entry takes
    // description, and freeList releases it with trackedDelete.
    head = NEW RendererEntry{description, number, majorVersion, minorVersion, preference, head};
    return head;
}

void Video::freeList() {
    // Ends with head null, so a second call does nothing.
    while (head != nullptr) {
        RendererEntry* entry = head;
        head = entry->next;
        trackedDelete(entry->description);
        trackedDelete(entry);
    }
}

const RendererEntry* Video::list() {
    return head;
}

const char* Video::libraryFileName(const char* file) {
    if (file == nullptr) {
        return kUnnamedLibraryFile;
    }
    // The buffer holds the names back to back, each ending in a NUL, so equal names share one
    // pointer for the whole run.
    const char* const end = libraryFileNames + libraryFileNamesUsed;
    for (const char* name = libraryFileNames; name < end; name += std::strlen(name) + 1) {
        if (std::strcmp(name, file) == 0) {
            return name;
        }
    }
    const std::size_t room = kLibraryFileNamesCapacity - libraryFileNamesUsed;
    // strnlen is bounded by the space left, so a name that does not fit makes size exceed room.
    // With room 5, "abcd" gives size 5 and fits, while "abcde" gives 6 and falls back to the
    // unnamed name.
    const std::size_t size = strnlen(file, room) + 1;
    if (size > room) {
        return kUnnamedLibraryFile;
    }
    char* copy = libraryFileNames + libraryFileNamesUsed;
    std::memcpy(copy, file, size);
    libraryFileNamesUsed += size;
    return copy;
}

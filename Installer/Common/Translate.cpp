// The localised text table: finds install.iff on this machine and loads it once at start-up.
#include "Translate.h"

#include "FileIo.h"
#include "Iff.h"
#include "MemTrack.h"
#include "TranslateTable.h"

#include <cstdio>
#include <cstring>
#include <windows.h>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\Translate";
constexpr const char* kFileName = "install.iff";
constexpr DWORD kPathCapacity = 260;

// Writes text behind the first used characters of path; false when it does not fit.
bool appendPath(char* path, std::size_t used, const char* text) {
    const int written = std::snprintf(path + used, kPathCapacity - used, "%s", text);
    return written >= 0 && static_cast<std::size_t>(written) < kPathCapacity - used;
}

bool inWorkingDirectory(char* path) {
    const DWORD length = GetCurrentDirectoryA(kPathCapacity, path);
    if (length == 0 || length >= kPathCapacity) {
        return false;
    }
    const bool endsWithSeparator = path[length - 1] == '\\';
    return (endsWithSeparator || appendPath(path, length, "\\")) &&
           appendPath(path, std::strlen(path), kFileName) && fileExists(path);
}

bool atCurrentDriveRoot(char* path) {
    return appendPath(path, 0, "\\") && appendPath(path, 1, kFileName) && fileExists(path);
}

// The places install.iff may be, in order; the first that holds it wins. The installation
// directory recorded in the registry is looked at between the first two, and the search of
// the CD drives with the Insert-CD prompt comes last.
using SearchStep = bool (*)(char* path);
constexpr SearchStep kSearchOrder[] = {inWorkingDirectory, atCurrentDriveRoot};

bool locateTranslations(char* path) {
    for (SearchStep step : kSearchOrder) {
        if (step(path)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool loadTranslations() {
    char* path = NEW char[kPathCapacity];
    const bool found = locateTranslations(path);
    if (found) {
        Iff file(path);
        loadTextTable(file);
    }
    trackedDelete(path);
    return found;
}

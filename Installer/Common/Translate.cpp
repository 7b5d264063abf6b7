// The localised text table: finds install.iff on this machine and loads it once at start-up.
#include "Translate.h"

#include "FileIo.h"
#include "Iff.h"
#include "InsertCd.h"
#include "MemTrack.h"
#include "RegGame.h"
#include "TranslateTable.h"

#include <cstdio>
#include <cstring>
#include <windows.h>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\Translate";
constexpr const char* kFileName = "install.iff";
constexpr DWORD kPathCapacity = 260;
static_assert(kPathCapacity >= kCdCandidateCapacity, "the CD search writes its path here");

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

// The installation directory recorded in the registry, which ends with a backslash.
bool inRecordedInstallation(char* path) {
    return RegGame::recordedInstallDir(path, kPathCapacity) &&
           appendPath(path, std::strlen(path), kFileName) && fileExists(path);
}

bool atCurrentDriveRoot(char* path) {
    return appendPath(path, 0, "\\") && appendPath(path, 1, kFileName) && fileExists(path);
}

// Asks for the CD until the file turns up or the user gives up.
bool onCd(char* path) {
    return findFileOnCd(kFileName, path);
}

// The places install.iff may be, in order; the first that holds it wins.
using SearchStep = bool (*)(char* path);
constexpr SearchStep kSearchOrder[] = {inWorkingDirectory, inRecordedInstallation,
                                       atCurrentDriveRoot, onCd};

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
    const Tracked<char> path(NEW char[kPathCapacity]);
    const bool found = locateTranslations(path.get());
    if (found) {
        Iff file(path.get());
        loadTextTable(file);
    }
    return found;
}

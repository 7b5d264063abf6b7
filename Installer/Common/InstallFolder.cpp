// InstallFolder: which folders may become the game's install directory.
#include "InstallFolder.h"

#include "CfgParsr.h"
#include "MemTrack.h"
#include "Misc.h"
#include "PathText.h"
#include "RegGame.h"
#include "Scoped.h"
#include "TextIds.h"
#include "Translate.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cstring>
#include <iterator>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\InstallFolder";

// first followed by second, when it fits; buffer may be first.
bool joinWithin(char* buffer, std::size_t capacity, const char* first, const char* second) {
    const std::size_t firstLength = std::strlen(first);
    const std::size_t secondLength = std::strlen(second);
    if (firstLength + secondLength >= capacity) {
        return false;
    }
    std::memmove(buffer, first, firstLength);
    std::memcpy(buffer + firstLength, second, secondLength + 1);
    return true;
}

// normal with the short names of its longest existing start made long ("C:\PROG~FBU\" becomes
// "C:\Program Files\"); what is not there yet stays as it is.
bool withLongNames(const char* normal, char* canonical, std::size_t capacity) {
    char start[MAX_PATH];
    if (!joinWithin(start, sizeof start, normal, "")) {
        return false;
    }
    for (;;) {
        char longStart[MAX_PATH];
        const DWORD length = GetLongPathNameA(start, longStart, MAX_PATH);
        if (length >= MAX_PATH || (length > 0 && !isAbsoluteFolderPath(longStart))) {
            return false;
        }
        if (length > 0) {
            return joinWithin(canonical, capacity, longStart, normal + std::strlen(start));
        }
        if (isDriveRoot(start)) {
            return joinWithin(canonical, capacity, normal, "");
        }
        cutToParent(start);
    }
}

// CSIDL values take the low byte; the flags the rest. The shell answers only the ones it knows.
constexpr int kCsidlValues = 0x100;

// Folders of the shell's that have no CSIDL value.
const KNOWNFOLDERID* const kKnownFolders[] = {
    &FOLDERID_Downloads,
    &FOLDERID_PublicDownloads,
    &FOLDERID_SavedGames,
    &FOLDERID_SavedSearches,
    &FOLDERID_Links,
    &FOLDERID_Contacts,
    &FOLDERID_Public,
    &FOLDERID_UserProfiles,
    &FOLDERID_LocalAppDataLow,
    &FOLDERID_QuickLaunch,
    &FOLDERID_UserPinned,
    &FOLDERID_ImplicitAppShortcuts,
    &FOLDERID_GameTasks,
    &FOLDERID_PublicGameTasks,
    &FOLDERID_Libraries,
    &FOLDERID_PublicLibraries,
    &FOLDERID_Ringtones,
    &FOLDERID_PublicRingtones,
    &FOLDERID_UserProgramFiles,
    &FOLDERID_UserProgramFilesCommon,
    &FOLDERID_ProgramFilesX64,
    &FOLDERID_ProgramFilesCommonX64,
    &FOLDERID_SampleMusic,
    &FOLDERID_SamplePictures,
    &FOLDERID_SamplePlaylists,
    &FOLDERID_SampleVideos,
    &FOLDERID_Playlists,
    &FOLDERID_PhotoAlbums,
    &FOLDERID_OriginalImages,
    &FOLDERID_DeviceMetadataStore,
    &FOLDERID_Objects3D,
    &FOLDERID_CameraRoll,
    &FOLDERID_Screenshots,
    &FOLDERID_SavedPictures,
    &FOLDERID_SkyDrive,
    &FOLDERID_AccountPictures,
    &FOLDERID_PublicUserTiles,
    &FOLDERID_RoamingTiles,
    &FOLDERID_RoamedTileImages,
    &FOLDERID_DevelopmentFiles,
    &FOLDERID_RecordedCalls,
    &FOLDERID_AppCaptures,
};

// The shell's folders and the temporary one, in their canonical spelling: empty, such a folder
// passes every other check, and an uninstall would take it away. The shell answers slowly
// (hundreds of registry reads), and a folder is checked as it is typed and again as the install
// starts: they are read once.
class ShellFolders {
public:
    bool holds(const char* full) {
        prepare();
        for (int i = 0; i < count; ++i) {
            if (lstrcmpiA(full, folders[i]) == 0) {
                return true;
            }
        }
        return false;
    }

    void prepare() {
        if (!read) {
            readAll();
        }
    }

private:
    static constexpr int kCapacity = kCsidlValues + int(std::size(kKnownFolders)) + 1;

    void readAll() {
        read = true;
        for (int csidl = 0; csidl < kCsidlValues; ++csidl) {
            char folder[MAX_PATH];
            if (shellFolderPath(csidl | CSIDL_FLAG_DONT_VERIFY, SHGFP_TYPE_CURRENT, folder) ==
                S_OK) {
                add(folder);
            }
        }
        for (const KNOWNFOLDERID* id : kKnownFolders) {
            addKnownFolder(*id);
        }
        char temp[MAX_PATH];
        const DWORD tempLength = GetTempPathA(MAX_PATH, temp);
        if (tempLength > 0 && tempLength < MAX_PATH) {
            add(temp);
        }
    }

    void add(const char* folder) {
        if (count < kCapacity && canonicalFolderPath(folder, folders[count], MAX_PATH)) {
            ++count;
        }
    }

    void addKnownFolder(const KNOWNFOLDERID& id) {
        PWSTR wide = nullptr;
        char folder[MAX_PATH];
        BOOL lossy = FALSE;
        if (shellKnownFolderPath(id, KF_FLAG_DONT_VERIFY, &wide) == S_OK &&
            WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, folder, MAX_PATH, nullptr,
                                &lossy) > 0 &&
            !lossy) {
            add(folder);
        }
        CoTaskMemFree(wide);
    }

    bool read = false;
    int count = 0;
    char folders[kCapacity][MAX_PATH];
};

ShellFolders shellFolders;

bool isAtOrBelowWindows(const char* full) {
    char windows[MAX_PATH];
    char folder[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
    return length > 0 && length < MAX_PATH && canonicalFolderPath(windows, folder, sizeof folder) &&
           (lstrcmpiA(full, folder) == 0 || liesBelow(full, folder));
}

// The folder that holds the users' profiles, or any user's profile in it.
bool isProfileFolder(const char* full) {
    char profile[MAX_PATH];
    char profiles[MAX_PATH];
    if (shellFolderPath(CSIDL_PROFILE, SHGFP_TYPE_CURRENT, profile) != S_OK ||
        !canonicalFolderPath(profile, profiles, sizeof profiles)) {
        return false;
    }
    cutToParent(profiles);
    char parent[MAX_PATH];
    std::memcpy(parent, full, std::strlen(full) + 1);
    cutToParent(parent);
    return lstrcmpiA(full, profiles) == 0 || lstrcmpiA(parent, profiles) == 0;
}

bool isAllowedCanonical(const char* full) {
    return !isDriveRoot(full) && !isAtOrBelowWindows(full) && !shellFolders.holds(full) &&
           !isProfileFolder(full);
}

void showUnusableDirectory(const char* path, TextId reason) {
    messageTextArgs(translate(TEXT_BAD_PATH_CAPTION), MB_OK, "%s\r\n%s\r\n%s",
                    translate(TEXT_BAD_PATH_1), path, translate(reason));
}

// --- Whose files a folder holds ---

// The files an installation of the game always has at its top: with all of them there, the
// folder is the game's, and what else it holds the game wrote or the player keeps with it.
constexpr const char* kInstallationMarkers[] = {"setup.exe", kTextTableFile, kUninstallerName};
constexpr const char* kSizeScript = "maximum.cfg";

bool isPlainFile(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool holdsAnInstallation(const char* folder) {
    for (const char* marker : kInstallationMarkers) {
        char path[MAX_PATH];
        if (!joinWithin(path, sizeof path, folder, marker) || !isPlainFile(path)) {
            return false;
        }
    }
    return true;
}

KernelHandle openForReading(const char* path) {
    return KernelHandle(CreateFileA(path, GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
}

// Whether file holds what an install put there from source: its content, or the start of it
// (a copy cut short), or anything when the source is gone (an install moved or deleted it).
// A file of the player's that only shares the name holds something else.
bool isCopyOfSource(const char* file, const char* source) {
    const KernelHandle from(openForReading(source));
    if (!from) {
        return GetFileAttributesA(source) == INVALID_FILE_ATTRIBUTES;
    }
    const KernelHandle copy(openForReading(file));
    if (!copy) {
        return false;
    }
    constexpr DWORD kBlock = 64 * 1024;
    const Tracked<char> blocks(NEW char[2 * kBlock]);
    char* const copied = blocks.get();
    char* const original = blocks.get() + kBlock;
    for (;;) {
        DWORD copiedLength = 0;
        DWORD originalLength = 0;
        if (!ReadFile(copy.get(), copied, kBlock, &copiedLength, nullptr) ||
            !ReadFile(from.get(), original, kBlock, &originalLength, nullptr) ||
            copiedLength > originalLength || std::memcmp(copied, original, copiedLength) != 0) {
            return false;
        }
        if (copiedLength < kBlock) {
            return true;
        }
    }
}

bool isListedCopy(const char* folder, const char* relative, const ConfigParser& script) {
    const char* source = script.sourceOfDestination(relative);
    char file[MAX_PATH];
    char sourceFile[MAX_PATH];
    return source != nullptr && joinWithin(file, sizeof file, folder, relative) &&
           joinWithin(sourceFile, sizeof sourceFile, RegGame::sourcePath(), source) &&
           isCopyOfSource(file, sourceFile);
}

template <std::size_t count>
bool matchesAny(const char* name, const char* const (&patterns)[count]) {
    for (const char* pattern : patterns) {
        if (matchesPattern(name, pattern)) {
            return true;
        }
    }
    return false;
}

// Saved games anywhere, scores and settings at the top: what an uninstall keeps for the player
// belongs to the next installation.
bool isWrittenByTheGame(const char* name, bool atTop) {
    return isSavedGame(name) || (atTop && matchesAny(name, kGameWrittenPatterns));
}

// Whether every file below folder + relative (a path ending with a backslash, or "") is one the
// script puts there, from its source, or one the game writes; a link leads elsewhere and is
// nobody's to overwrite.
bool holdsOnlyTheGamesFilesBelow(const char* folder, const char* relative,
                                 const ConfigParser& script) {
    char search[MAX_PATH];
    if (!joinWithin(search, sizeof search, folder, relative) ||
        !joinWithin(search, sizeof search, search, "*")) {
        return false;
    }
    WIN32_FIND_DATAA entry;
    const FindHandle listing(FindFirstFileA(search, &entry));
    if (!listing) {
        return true;
    }
    do {
        if (std::strcmp(entry.cFileName, ".") == 0 || std::strcmp(entry.cFileName, "..") == 0) {
            continue;
        }
        char name[MAX_PATH];
        if (!joinWithin(name, sizeof name, relative, entry.cFileName) ||
            (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return false;
        }
        const bool folderEntry = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folderEntry ? !joinWithin(name, sizeof name, name, "\\") ||
                              !holdsOnlyTheGamesFilesBelow(folder, name, script)
                        : !isWrittenByTheGame(entry.cFileName, relative[0] == '\0') &&
                              !isListedCopy(folder, name, script)) {
            return false;
        }
    } while (FindNextFileA(listing.get(), &entry));
    return true;
}

// The install writes only into a folder that is not there yet, is empty, holds nothing but
// the product's own files (an earlier or interrupted install) and what the game wrote (saved
// games kept by an uninstall), or holds an installation of the game: never over a file of the
// player's.
bool holdsOnlyTheGamesFiles(const char* folder) {
    const DWORD attributes = GetFileAttributesA(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        holdsAnInstallation(folder)) {
        return true;
    }
    char scriptPath[MAX_PATH];
    ConfigParser script;
    if (joinWithin(scriptPath, sizeof scriptPath, RegGame::sourcePath(), kSizeScript)) {
        script.load(scriptPath, false, false);
    }
    return holdsOnlyTheGamesFilesBelow(folder, "", script);
}

} // namespace

bool canonicalFolderPath(const char* path, char* canonical, std::size_t capacity) {
    char normal[MAX_PATH];
    return normalFolderPath(path, normal, sizeof normal) && !hasDeviceName(normal) &&
           withLongNames(normal, canonical, capacity);
}

bool isInstallDirectoryAllowed(const char* path) {
    char full[MAX_PATH];
    return isAbsoluteFolderPath(path) && canonicalFolderPath(path, full, sizeof full) &&
           isAllowedCanonical(full);
}

bool checkInstallDirectory(const char* path, char* canonical, std::size_t capacity) {
    char full[MAX_PATH];
    if (!canonicalFolderPath(path, full, capacity < sizeof full ? capacity : sizeof full)) {
        showUnusableDirectory(path, TEXT_UNUSABLE_DIRECTORY);
        return false;
    }
    if (!isAllowedCanonical(full)) {
        showUnusableDirectory(full, TEXT_UNUSABLE_DIRECTORY);
        return false;
    }
    if (!holdsOnlyTheGamesFiles(full)) {
        showUnusableDirectory(full, TEXT_FOLDER_NOT_OURS);
        return false;
    }
    return joinWithin(canonical, capacity, full, "");
}

bool checkDrive(char letter, TextId message) {
    const char root[] = {letter, ':', '\\', '\0'};
    const UINT type = GetDriveTypeA(root);
    if (type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR) {
        return true;
    }
    messageTextArgs(translate(TEXT_PRODUCT_NAME), MB_OK, "%s\r\n%s", translate(message), root);
    return false;
}

bool askAboutFolder(TextId question, const char* folder) {
    return messageTextArgs(translate(TEXT_PRODUCT_NAME), MB_YESNO | MB_ICONQUESTION, "%s\r\n%s",
                           translate(question), folder) == IDYES;
}

bool isSavedGame(const char* name) {
    return matchesAny(name, kSavedGamePatterns);
}

void readShellFolders() {
    shellFolders.prepare();
}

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

#include <shlobj.h>

#include <cctype>
#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\InstallFolder";

// Letters and digits as the system's ANSI code page has them, so that a player may name the
// folder in the letters of the product's language.
bool isPathCharacter(char c) {
    return IsCharAlphaNumericA(c) || std::strchr(" .\\_~", c) != nullptr;
}

// The shell's folders that hold what belongs to the system or to its users.
constexpr int kShellFolders[] = {
    CSIDL_WINDOWS,
    CSIDL_SYSTEM,
    CSIDL_PROGRAM_FILES,
    CSIDL_PROFILE,
    CSIDL_DESKTOPDIRECTORY,
    CSIDL_PERSONAL,
    CSIDL_APPDATA,
    CSIDL_LOCAL_APPDATA,
    CSIDL_PROGRAMS,
    CSIDL_STARTUP,
    CSIDL_COMMON_DESKTOPDIRECTORY,
    CSIDL_COMMON_DOCUMENTS,
    CSIDL_COMMON_APPDATA,
    CSIDL_COMMON_PROGRAMS,
    CSIDL_COMMON_STARTUP,
};

// The folder as the system names it: "." and ".." resolved, short names made long, one
// trailing backslash. False when it cannot be named in MAX_PATH characters.
bool fullFolderName(const char* folder, char* full) {
    char resolved[MAX_PATH];
    const DWORD length = GetFullPathNameA(folder, MAX_PATH, resolved, nullptr);
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    const DWORD longLength = GetLongPathNameA(resolved, full, MAX_PATH);
    if (longLength == 0 || longLength >= MAX_PATH) {
        std::memcpy(full, resolved, length + 1);
    }
    const std::size_t fullLength = std::strlen(full);
    if (full[fullLength - 1] != '\\') {
        if (fullLength + 1 >= MAX_PATH) {
            return false;
        }
        std::memcpy(full + fullLength, "\\", 2);
    }
    return true;
}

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

bool sameFolder(const char* full, const char* other) {
    char otherFull[MAX_PATH];
    return fullFolderName(other, otherFull) && lstrcmpiA(full, otherFull) == 0;
}

bool isShellFolder(const char* full) {
    for (int shellFolder : kShellFolders) {
        char folder[MAX_PATH];
        if (SHGetFolderPathA(nullptr, shellFolder, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK &&
            sameFolder(full, folder)) {
            return true;
        }
    }
    char temp[MAX_PATH];
    const DWORD tempLength = GetTempPathA(MAX_PATH, temp);
    return tempLength > 0 && tempLength < MAX_PATH && sameFolder(full, temp);
}

// The folder that holds the users' profiles, or any user's profile in it.
bool isProfileFolder(const char* full) {
    char profile[MAX_PATH];
    char profiles[MAX_PATH];
    if (SHGetFolderPathA(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, profile) != S_OK ||
        !fullFolderName(profile, profiles)) {
        return false;
    }
    cutToParent(profiles);
    char parent[MAX_PATH];
    std::memcpy(parent, full, std::strlen(full) + 1);
    cutToParent(parent);
    return lstrcmpiA(full, profiles) == 0 || lstrcmpiA(parent, profiles) == 0;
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

// Whether every file below folder + relative (a path ending with a backslash, or "") is one the
// script puts there, from its source; a link leads elsewhere and is nobody's to overwrite.
bool holdsOnlyListedFiles(const char* folder, const char* relative, const ConfigParser& script) {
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
                              !holdsOnlyListedFiles(folder, name, script)
                        : !isListedCopy(folder, name, script)) {
            return false;
        }
    } while (FindNextFileA(listing.get(), &entry));
    return true;
}

// The install writes only into a folder that is not there yet, is empty, holds nothing but
// the product's own files (an earlier or interrupted install), or holds an installation of the
// game: never over a file of the player's.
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
    return holdsOnlyListedFiles(folder, "", script);
}

} // namespace

bool followsCharacterRule(const char* text) {
    if (!std::isalpha(static_cast<unsigned char>(text[0])) || text[1] != ':' || text[2] != '\\') {
        return false;
    }
    for (const char* c = text + 3; *c != '\0'; ++c) {
        if (!isPathCharacter(*c)) {
            return false;
        }
    }
    return true;
}

bool isInstallDirectoryAllowed(const char* path) {
    char full[MAX_PATH];
    // A path that only resolves to a root ("C:\..\") is as much a root as "C:\".
    return isAbsoluteFolderPath(path) && !isDriveRoot(path) && fullFolderName(path, full) &&
           isAbsoluteFolderPath(full) && !isDriveRoot(full) && !isShellFolder(full) &&
           !isProfileFolder(full);
}

bool checkInstallDirectory(const char* path) {
    if (!isInstallDirectoryAllowed(path)) {
        showUnusableDirectory(path, TEXT_UNUSABLE_DIRECTORY);
        return false;
    }
    if (!holdsOnlyTheGamesFiles(path)) {
        showUnusableDirectory(path, TEXT_FOLDER_NOT_OURS);
        return false;
    }
    return true;
}

bool driveExists(char letter) {
    const char root[] = {letter, ':', '\\', '\0'};
    const UINT type = GetDriveTypeA(root);
    return type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR;
}

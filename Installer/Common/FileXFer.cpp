// FileTransfer: the installer's file-system operations, each failure reported by its own message.
#include "FileXFer.h"

#include "MemTrack.h"
#include "Misc.h"
#include "PathText.h"
#include "TextIds.h"
#include "Translate.h"

#include <objidl.h>
#include <shlobj.h>
#include <windows.h>

#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\FileXFer";

// A tracked copy of the first length characters of text, or of all of it.
char* copyText(const char* text, std::size_t length) {
    char* copy = NEW char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char* copyText(const char* text) {
    return copyText(text, std::strlen(text));
}

char* joinPath(const char* folder, const char* name, const char* tail = "") {
    const std::size_t folderLength = std::strlen(folder);
    const std::size_t nameLength = std::strlen(name);
    const std::size_t tailLength = std::strlen(tail);
    char* path = NEW char[folderLength + nameLength + tailLength + 1];
    std::memcpy(path, folder, folderLength);
    std::memcpy(path + folderLength, name, nameLength);
    std::memcpy(path + folderLength + nameLength, tail, tailLength + 1);
    return path;
}

// Cuts text at its last backslash; false when it has none.
bool cutAtLastBackslash(char* text) {
    char* last = std::strrchr(text, '\\');
    if (last == nullptr) {
        return false;
    }
    *last = '\0';
    return true;
}

// A link (junction or symbolic link) is no sub-folder: what it points to lies outside the walk.
bool isSubfolder(const WIN32_FIND_DATAA& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
           std::strcmp(entry.cFileName, ".") != 0 && std::strcmp(entry.cFileName, "..") != 0;
}

// Calls visit(folder + name + "\") for each sub-folder in listing order while it gives false;
// true when a visit did.
template <class Visit> bool anySubfolder(const char* folder, Visit visit) {
    char* search = joinPath(folder, "*.*");
    WIN32_FIND_DATAA entry;
    HANDLE listing = FindFirstFileA(search, &entry);
    trackedDelete(search);
    if (listing == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool done = false;
    do {
        if (isSubfolder(entry)) {
            char* child = joinPath(folder, entry.cFileName, "\\");
            done = visit(child);
            trackedDelete(child);
        }
    } while (!done && FindNextFileA(listing, &entry));
    FindClose(listing);
    return done;
}

void deleteMatches(const char* pattern, const char* folder) {
    char* search = joinPath(folder, pattern);
    WIN32_FIND_DATAA entry;
    HANDLE listing = FindFirstFileA(search, &entry);
    trackedDelete(search);
    if (listing == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        if (matchesPattern(entry.cFileName, pattern)) {
            char* file = joinPath(folder, entry.cFileName);
            FileTransfer::deleteFile(file, false, false);
            trackedDelete(file);
        }
    } while (FindNextFileA(listing, &entry));
    const DWORD error = GetLastError();
    FindClose(listing);
    if (error != ERROR_NO_MORE_FILES) {
        fatal("(FXF (5)) FileTransfer::deleteFileTypesInPathAndBelow");
    }
}

// Whether an entry of folder matches pattern on its long name.
bool hasMatch(const char* pattern, const char* folder) {
    char* search = joinPath(folder, pattern);
    WIN32_FIND_DATAA entry;
    HANDLE listing = FindFirstFileA(search, &entry);
    trackedDelete(search);
    if (listing == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool found = false;
    do {
        found = matchesPattern(entry.cFileName, pattern);
    } while (!found && FindNextFileA(listing, &entry));
    FindClose(listing);
    return found;
}

bool saveShortcut(IShellLinkA* link, const char* shortcutFile) {
    IPersistFile* file = nullptr;
    link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    link->Release();
    if (file == nullptr) {
        return false;
    }
    wchar_t widePath[MAX_PATH];
    const bool converted = MultiByteToWideChar(CP_ACP, 0, shortcutFile, -1, widePath, MAX_PATH) > 0;
    const bool saved = converted && SUCCEEDED(file->Save(widePath, TRUE));
    file->Release();
    return saved;
}

} // namespace

bool FileTransfer::copyFile(const char* source, const char* destination, bool createFolders) {
    const char* lastBackslash = std::strrchr(destination, '\\');
    if (createFolders && lastBackslash != nullptr) {
        char* folder = copyText(destination, std::size_t(lastBackslash - destination) + 1);
        createDirectoryPath(folder);
        trackedDelete(folder);
    }
    if (!CopyFileA(source, destination, FALSE)) {
        messageTextArgs(translate(TEXT_COPY_FAILED_CAPTION), MB_OK | MB_ICONEXCLAMATION,
                        "%s\r\n\r\n(%s)", translate(TEXT_COPY_FAILED), source);
        return false;
    }
    return makeWritable(destination);
}

bool FileTransfer::makeWritable(const char* file) {
    const DWORD attributes = GetFileAttributesA(file);
    const DWORD writable = attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
    // Most files are writable already: only a read-only one is worth writing back.
    if (attributes != INVALID_FILE_ATTRIBUTES && writable == attributes) {
        return true;
    }
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        !SetFileAttributesA(file, writable != 0 ? writable : FILE_ATTRIBUTE_NORMAL)) {
        messageBox(file, "(FXF (2)) File not found to _chmod", MB_OK);
        return false;
    }
    return true;
}

bool FileTransfer::deleteFile(const char* file, bool removeFolders, bool report) {
    char* path = copyText(file);
    const bool deleted = DeleteFileA(path) != 0;
    if (!deleted && report) {
        messageTextArgs("(FXF (3)) Delete File Error", MB_OK, "%s!DeleteFile: '%s'",
                        "(FXF (0)) FileTransfer Error: ", path);
    }
    if (removeFolders && cutAtLastBackslash(path) && std::strchr(path, '\\') != nullptr) {
        deleteDirectoryPath(path, false);
    }
    trackedDelete(path);
    return deleted;
}

bool FileTransfer::createDirectoryPath(const char* folder) {
    char* path = copyText(folder);
    bool created = true;
    char* driveEnd = std::strchr(path, '\\');
    for (char* end = driveEnd != nullptr ? std::strchr(driveEnd + 1, '\\') : nullptr;
         created && end != nullptr; end = std::strchr(end + 1, '\\')) {
        *end = '\0';
        created = CreateDirectoryA(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
        *end = '\\';
    }
    trackedDelete(path);
    return created;
}

bool FileTransfer::deleteDirectory(const char* folder, bool report) {
    if (RemoveDirectoryA(folder)) {
        return true;
    }
    const DWORD error = GetLastError();
    if (report && error != 0) {
        messageTextArgs("(FXF (4)) FileTransfer::deleteDirectory", MB_OK,
                        "!deleteDirectory '%s' (error code: %d)", folder, int(error));
    }
    return false;
}

void FileTransfer::deleteDirectoryPath(const char* folder, bool report) {
    char* path = copyText(folder);
    // "C:\A\B\" and "C:\A\B" name one folder: try it once.
    const std::size_t length = std::strlen(path);
    if (length > 0 && path[length - 1] == '\\') {
        path[length - 1] = '\0';
    }
    do {
        deleteDirectory(path, report);
    } while (cutAtLastBackslash(path) && std::strchr(path, '\\') != nullptr);
    trackedDelete(path);
}

bool FileTransfer::findFileTypeInPathAndBelow(const char* pattern, const char* folder) {
    if (hasMatch(pattern, folder)) {
        return true;
    }
    return anySubfolder(folder, [pattern](const char* child) {
        return findFileTypeInPathAndBelow(pattern, child);
    });
}

void FileTransfer::deleteFileTypesInPathAndBelow(const char* pattern, const char* folder) {
    anySubfolder(folder, [pattern](const char* child) {
        deleteFileTypesInPathAndBelow(pattern, child);
        return false;
    });
    deleteMatches(pattern, folder);
    deleteDirectoryPath(folder, false);
}

bool FileTransfer::createShortcut(const char* target, const char* shortcutFile,
                                  const char* description) {
    const HRESULT initialised = CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    bool saved = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
        link->SetPath(target);
        link->SetDescription(description);
        char* folder = copyText(target);
        if (cutAtLastBackslash(folder)) {
            link->SetWorkingDirectory(folder);
        }
        trackedDelete(folder);
        saved = saveShortcut(link, shortcutFile);
    }
    if (SUCCEEDED(initialised)) {
        CoUninitialize();
    }
    return saved;
}

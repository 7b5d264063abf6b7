// FileTransfer: the installer's file-system operations, each failure reported by its own message.
#include "FileXFer.h"

#include "MemTrack.h"
#include "Misc.h"
#include "PathText.h"
#include "Scoped.h"
#include "TextIds.h"
#include "Translate.h"

#include <objidl.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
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

// The listing of folder + pattern at its first entry.
FindHandle findFirst(const char* folder, const char* pattern, WIN32_FIND_DATAA& entry) {
    const Tracked<char> search(joinPath(folder, pattern));
    return FindHandle(FindFirstFileA(search.get(), &entry));
}

// Calls visit(folder + name + "\") for each sub-folder in listing order while it gives false;
// true when a visit did.
template <class Visit> bool anySubfolder(const char* folder, Visit visit) {
    WIN32_FIND_DATAA entry;
    const FindHandle listing = findFirst(folder, "*.*", entry);
    if (!listing) {
        return false;
    }
    bool done = false;
    do {
        if (isSubfolder(entry)) {
            const Tracked<char> child(joinPath(folder, entry.cFileName, "\\"));
            done = visit(child.get());
        }
    } while (!done && FindNextFileA(listing.get(), &entry));
    return done;
}

bool deleteMatches(const char* pattern, const char* folder, UndeletedFiles& undeleted) {
    WIN32_FIND_DATAA entry;
    const FindHandle listing = findFirst(folder, pattern, entry);
    if (!listing) {
        return true;
    }
    bool removed = true;
    do {
        if (matchesPattern(entry.cFileName, pattern)) {
            const Tracked<char> file(joinPath(folder, entry.cFileName));
            removed = FileTransfer::removeFile(file.get(), nullptr, undeleted) && removed;
        }
    } while (FindNextFileA(listing.get(), &entry));
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        fatal("(FXF (5)) FileTransfer::deleteFileTypesInPathAndBelow");
    }
    return removed;
}

// Whether an entry of folder matches pattern on its long name.
bool hasMatch(const char* pattern, const char* folder) {
    WIN32_FIND_DATAA entry;
    const FindHandle listing = findFirst(folder, pattern, entry);
    if (!listing) {
        return false;
    }
    bool found = false;
    do {
        found = matchesPattern(entry.cFileName, pattern);
    } while (!found && FindNextFileA(listing.get(), &entry));
    return found;
}

bool saveShortcut(ComPtr<IShellLinkA>& link, const char* shortcutFile) {
    ComPtr<IPersistFile> file;
    link->QueryInterface(IID_IPersistFile, file.put());
    // The link object is let go as soon as its file interface has been asked for.
    link.reset();
    if (!file) {
        return false;
    }
    wchar_t widePath[MAX_PATH];
    const bool converted = MultiByteToWideChar(CP_ACP, 0, shortcutFile, -1, widePath, MAX_PATH) > 0;
    return converted && SUCCEEDED(file->Save(widePath, TRUE));
}

// Files are copied a block at a time through memory kept for every copy: an archive takes few
// calls, and a small file one read.
constexpr DWORD kCopyBlockBytes = 1u << 20;
char copyBlock[kCopyBlockBytes];

bool copyBlocks(HANDLE from, HANDLE to) {
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(from, copyBlock, kCopyBlockBytes, &read, nullptr)) {
            return false;
        }
        if (read == 0) {
            return true;
        }
        DWORD written = 0;
        if (!WriteFile(to, copyBlock, read, &written, nullptr) || written != read) {
            return false;
        }
    }
}

HANDLE createNew(const char* file) {
    return CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// A read-only file in the way (left by an earlier copy that kept a CD's attributes) is made
// writable and replaced.
HANDLE createForWriting(const char* file) {
    const HANDLE created = createNew(file);
    if (created != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED ||
        !SetFileAttributesA(file, FILE_ATTRIBUTE_NORMAL)) {
        return created;
    }
    return createNew(file);
}

bool writeContents(HANDLE to, const FileContents& contents) {
    DWORD written = 0;
    return contents.size == 0 || (WriteFile(to, contents.bytes, contents.size, &written, nullptr) &&
                                  written == contents.size);
}

// The destination made anew with the source's bytes and its time of last writing, from the
// source or from its contents read before. Unlike CopyFileA it neither looks at the
// destination first nor takes the source's attributes along: under Wine each look is a round
// trip to the server, and the files of a CD are read-only, which the installation's must not be.
bool copyContents(const char* source, const char* destination, const FileContents* contents) {
    FILETIME written;
    KernelHandle from;
    if (contents != nullptr) {
        written = contents->written;
    } else {
        from.reset(CreateFileA(source, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!from || !GetFileTime(from.get(), nullptr, nullptr, &written)) {
            return false;
        }
    }
    const KernelHandle to(createForWriting(destination));
    // The time goes last: once it is set, the copy is whole.
    return to &&
           (contents != nullptr ? writeContents(to.get(), *contents)
                                : copyBlocks(from.get(), to.get())) &&
           SetFileTime(to.get(), nullptr, nullptr, &written);
}

} // namespace

bool FileTransfer::copyFile(const char* source, const char* destination, bool createFolders,
                            const FileContents* contents) {
    const char* lastBackslash = std::strrchr(destination, '\\');
    if (createFolders && lastBackslash != nullptr) {
        const Tracked<char> folder(
            copyText(destination, std::size_t(lastBackslash - destination) + 1));
        createDirectoryPath(folder.get());
    }
    if (!copyContents(source, destination, contents)) {
        messageTextArgs(translate(TEXT_COPY_FAILED_CAPTION), MB_OK | MB_ICONEXCLAMATION,
                        "%s\r\n\r\n(%s)", translate(TEXT_COPY_FAILED), source);
        return false;
    }
    // Wine keeps the attributes of a file it writes over.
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

bool FileTransfer::deleteFile(const char* file, const char* keptFolder, bool report) {
    const Tracked<char> path(copyText(file));
    const bool deleted = DeleteFileA(path.get()) != 0;
    if (!deleted && report) {
        messageTextArgs("(FXF (3)) Delete File Error", MB_OK, "%s!DeleteFile: '%s'",
                        "(FXF (0)) FileTransfer Error: ", path.get());
    }
    if (keptFolder != nullptr && cutAtLastBackslash(path.get())) {
        deleteDirectoryPath(path.get(), keptFolder, false);
    }
    return deleted;
}

void UndeletedFiles::add(const char* path) {
    if (total < kNamed) {
        std::snprintf(names[total], kNameCapacity, "%s", path);
    }
    ++total;
}

// Most files go at the first try: only one that stays is looked at, and tried again once made
// writable when it is read-only.
bool FileTransfer::removeFile(const char* file, const char* keptFolder, UndeletedFiles& undeleted) {
    if (deleteFile(file, keptFolder, false)) {
        return true;
    }
    const DWORD attributes = GetFileAttributesA(file);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        SetFileAttributesA(file, attributes & ~DWORD(FILE_ATTRIBUTE_READONLY)) &&
        deleteFile(file, keptFolder, false)) {
        return true;
    }
    undeleted.add(file);
    return false;
}

bool FileTransfer::createDirectoryPath(const char* folder) {
    const Tracked<char> path(copyText(folder));
    bool created = true;
    char* driveEnd = std::strchr(path.get(), '\\');
    for (char* end = driveEnd != nullptr ? std::strchr(driveEnd + 1, '\\') : nullptr;
         created && end != nullptr; end = std::strchr(end + 1, '\\')) {
        *end = '\0';
        created = CreateDirectoryA(path.get(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
        *end = '\\';
    }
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

void FileTransfer::deleteDirectoryPath(const char* folder, const char* keptFolder, bool report) {
    const Tracked<char> copy(copyText(folder));
    char* path = copy.get();
    // "C:\A\B\" and "C:\A\B" name one folder: try it once.
    const std::size_t length = std::strlen(path);
    if (length > 0 && path[length - 1] == '\\') {
        path[length - 1] = '\0';
    }
    while (liesBelow(path, keptFolder)) {
        deleteDirectory(path, report);
        if (!cutAtLastBackslash(path)) {
            return;
        }
    }
}

bool FileTransfer::reachedThroughLink(const char* folder, const char* path) {
    const std::size_t folderLength = std::strlen(folder);
    if (std::strlen(path) <= folderLength) {
        return false;
    }
    const Tracked<char> step(copyText(path));
    char* const text = step.get();
    // Each step from folder on: folder + "A", folder + "A\B", ..., path.
    for (char* end = text + folderLength + 1;; ++end) {
        if (*end != '\\' && *end != '\0') {
            continue;
        }
        const char separator = *end;
        *end = '\0';
        const DWORD attributes = GetFileAttributesA(text);
        *end = separator;
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return true;
        }
        if (separator == '\0') {
            return false;
        }
    }
}

bool FileTransfer::findFileTypeInPathAndBelow(const char* pattern, const char* folder) {
    if (hasMatch(pattern, folder)) {
        return true;
    }
    return anySubfolder(folder, [pattern](const char* child) {
        return findFileTypeInPathAndBelow(pattern, child);
    });
}

bool FileTransfer::deleteFileTypesInPathAndBelow(const char* pattern, const char* folder,
                                                 const char* keptFolder,
                                                 UndeletedFiles& undeleted) {
    bool removed = true;
    anySubfolder(folder, [&](const char* child) {
        removed = deleteFileTypesInPathAndBelow(pattern, child, keptFolder, undeleted) && removed;
        return false;
    });
    removed = deleteMatches(pattern, folder, undeleted) && removed;
    deleteDirectoryPath(folder, keptFolder, false);
    return removed;
}

bool FileTransfer::createShortcut(const char* target, const char* shortcutFile,
                                  const char* description) {
    // Made before the interfaces, so that they are released before the apartment is left.
    const ComApartment apartment;
    ComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                link.put()))) {
        return false;
    }
    link->SetPath(target);
    link->SetDescription(description);
    const Tracked<char> folder(copyText(target));
    if (cutAtLastBackslash(folder.get())) {
        link->SetWorkingDirectory(folder.get());
    }
    return saveShortcut(link, shortcutFile);
}

bool FileTransfer::shortcutTarget(const char* shortcutFile, char* target, std::size_t capacity) {
    const ComApartment apartment;
    ComPtr<IShellLinkA> link;
    ComPtr<IPersistFile> file;
    wchar_t widePath[MAX_PATH];
    if (capacity == 0 || GetFileAttributesA(shortcutFile) == INVALID_FILE_ATTRIBUTES ||
        MultiByteToWideChar(CP_ACP, 0, shortcutFile, -1, widePath, MAX_PATH) == 0 ||
        FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                link.put())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, file.put())) ||
        FAILED(file->Load(widePath, STGM_READ))) {
        return false;
    }
    const int size = capacity < MAX_PATH ? int(capacity) : MAX_PATH;
    target[0] = '\0';
    return link->GetPath(target, size, nullptr, SLGP_RAWPATH) == S_OK && target[0] != '\0';
}

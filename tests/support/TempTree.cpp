// A scratch folder tree below the temporary folder for file-system tests; removed when done.
#include "TempTree.h"

#include <fstream>
#include <sstream>

std::string TempTree::temporaryFolder() {
    char temp[MAX_PATH];
    // GetTempPathA gives a path ending in a backslash, which lets the constructor append a name to
    // it directly.
    GetTempPathA(MAX_PATH, temp);
    return temp;
}

TempTree::TempTree(const std::string& name, const std::string& parent) {
    // Including the process id keeps concurrent test processes apart; whatever is already at that
    // path is removed first, so every tree starts empty.
    rootPath = parent + "starlance_" + name + "_" + std::to_string(GetCurrentProcessId());
    removeTree(rootPath);
    CreateDirectoryA(rootPath.c_str(), nullptr);
    // The backslash is added only after CreateDirectoryA, which is given the bare path; the
    // destructor strips it again before removing the tree.
    rootPath += "\\";
}

TempTree::~TempTree() {
    removeTree(rootPath.substr(0, rootPath.size() - 1));
}

void TempTree::makeFolder(const std::string& relative) const {
    std::string::size_type at = 0;
    const std::string full = rootPath + relative + "\\";
    // Each prefix ending at a backslash is created in turn; folders that already exist just fail.
    // For root "C:\T\s\" and "a\b" it tries "C:", "C:\T", "C:\T\s", "C:\T\s\a" and "C:\T\s\a\b".
    while ((at = full.find('\\', at + 1)) != std::string::npos) {
        CreateDirectoryA(full.substr(0, at).c_str(), nullptr);
    }
}

std::string TempTree::write(const std::string& relative, const std::string& content) const {
    const std::string::size_type slash = relative.find_last_of('\\');
    if (slash != std::string::npos) {
        makeFolder(relative.substr(0, slash));
    }
    const std::string full = rootPath + relative;
    // Binary mode writes content byte for byte, with no newline translation.
    std::ofstream(full, std::ios::binary) << content;
    return full;
}

std::string TempTree::writeSparse(const std::string& relative, std::uint64_t length) const {
    // An empty file is created first; moving the pointer to length and setting the end there gives
    // the file that size without writing any bytes.
    const std::string full = write(relative, "");
    HANDLE file = CreateFileA(full.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // The 64-bit length is split into two 32-bit halves: 5 GiB (0x140000000) gives high 1 and low
    // 0x40000000.
    LONG high = LONG(length >> 32);
    SetFilePointer(file, LONG(length & 0xFFFFFFFFu), &high, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
    return full;
}

bool TempTree::exists(const std::string& relative) const {
    return GetFileAttributesA((rootPath + relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string TempTree::read(const std::string& relative) const {
    std::ifstream file(rootPath + relative, std::ios::binary);
    std::ostringstream content;
    // A file that cannot be opened produces an empty string.
    content << file.rdbuf();
    return content.str();
}

void removeTree(const std::string& folder) {
    WIN32_FIND_DATAA entry;
    HANDLE listing = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (listing != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            const std::string full = folder + "\\" + name;
            // "." and ".." are skipped because following them would recurse into the folder itself
            // or its parent.
            if (name == "." || name == "..") {
                continue;
            }
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(full);
            } else {
                // Read-only files refuse DeleteFileA, so their attributes are cleared first.
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(listing, &entry));
        FindClose(listing);
    }
    // The folder is removed last, once it is empty.
    RemoveDirectoryA(folder.c_str());
}

std::string listedName(const std::string& path) {
    WIN32_FIND_DATAA entry;
    HANDLE found = FindFirstFileA(path.c_str(), &entry);
    if (found == INVALID_HANDLE_VALUE) {
        return "";
    }
    FindClose(found);
    // Only the last component comes back, in the case it has on disk.
    return entry.cFileName;
}

std::uint64_t freeBytes(char drive) {
    const char root[] = {drive, ':', '\\', '\0'};
    ULARGE_INTEGER available, total, free;
    if (!GetDiskFreeSpaceExA(root, &available, &total, &free)) {
        return 0;
    }
    // This is the drive's total free space, not the part the caller's quota allows; 0 when the
    // drive cannot be queried.
    return free.QuadPart;
}

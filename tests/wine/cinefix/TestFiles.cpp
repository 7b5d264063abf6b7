// Scratch directories and files for the plug-in's tests.
#include "TestFiles.h"

#include <windows.h>

#include <cstdio>

TempDirectory::TempDirectory() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static int serial = 0;
    char name[MAX_PATH];
    std::snprintf(name, sizeof name, "%scinefix-%lu-%d\\", base, GetCurrentProcessId(), ++serial);
    CreateDirectoryA(name, nullptr);
    path_ = name;
}

TempDirectory::~TempDirectory() {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path_ + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                DeleteFileA((path_ + found.cFileName).c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(path_.c_str());
}

void TempDirectory::write(const std::string& name, const std::string& contents) const {
    std::FILE* file = std::fopen((path_ + name).c_str(), "wb");
    if (file != nullptr) {
        std::fwrite(contents.data(), 1, contents.size(), file);
        std::fclose(file);
    }
}

void TempDirectory::remove(const std::string& name) const {
    DeleteFileA((path_ + name).c_str());
}

std::string programDirectory() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string directory(path, length);
    return directory.substr(0, directory.find_last_of('\\') + 1);
}

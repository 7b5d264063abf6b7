// A scratch installation folder holding test renderer libraries with their settings, and their log.
#include "RendererFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Cuts the executable's full path after its last backslash, so "C:\\t\\bin\\tests.exe" gives
// "C:\\t\\bin\\"; a path without a backslash gives "", as npos plus one is zero.
std::string testFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string file(path, length);
    return file.substr(0, file.find_last_of('\\') + 1);
}

// Library paths are relative to the test executable's folder; an enum value outside the cases
// gives "", so the copy in install fails and its assertion reports it.
std::string buildPath(RendererBuild build) {
    switch (build) {
    case RendererBuild::Complete:
        return testFolder() + "..\\renderers\\test_renderer.dll";
    case RendererBuild::WithoutCreate:
        return testFolder() + "..\\renderers\\test_renderer_without_create.dll";
    case RendererBuild::WithoutDestroy:
        return testFolder() + "..\\renderers\\test_renderer_without_destroy.dll";
    case RendererBuild::WithoutInit:
        return testFolder() + "..\\renderers\\test_renderer_without_init.dll";
    case RendererBuild::Software:
        return testFolder() + "..\\..\\tools\\renderers\\gl_6.dll";
    }
    return "";
}

// Deletes depth first, files and sub-folders before the folder itself, because RemoveDirectoryA
// removes only an empty folder; the folder must end in a backslash for the "*" pattern to list its
// contents.
void removeTree(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // Skipping these keeps the recursion from walking into the folder itself or its
            // parent.
            if (name == "." || name == "..") {
                continue;
            }
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(folder + name + "\\");
            } else {
                DeleteFileA((folder + name).c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

} // namespace

// Always a folder of its own: death-test children end before removing theirs, and Wine hands
// their process ids out again, so a name made of id and serial may already hold another log.
RendererFolder::RendererFolder() {
    // Shared by every instance in the process and never reset, so each attempt tries a name not
    // tried before.
    static int serial = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    for (;;) {
        folderPath = std::string(temp) + "starlance-video-" +
                     std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial) + "\\";
        if (CreateDirectoryA(folderPath.c_str(), nullptr)) {
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            // On any other error the folder is not made and folderPath still names it.
            ADD_FAILURE() << "cannot make " << folderPath << ": error " << GetLastError();
            return;
        }
    }
}

RendererFolder::~RendererFolder() {
    // Removes the libraries, their settings and any log with the folder.
    removeTree(folderPath);
}

void RendererFolder::install(const std::string& fileName, const std::string& settings,
                             RendererBuild build) const {
    const std::string library = pathOf(fileName);
    // An existing file of the same name is overwritten; on failure ASSERT_TRUE returns before any
    // settings are written.
    ASSERT_TRUE(CopyFileA(buildPath(build).c_str(), library.c_str(), FALSE)) << library;
    // The last four characters are replaced, so "video.dll" gets "video.cfg"; the temporary stream
    // is flushed and closed at the end of this statement.
    std::ofstream(library.substr(0, library.size() - 4) + ".cfg") << settings;
}

std::vector<std::string> RendererFolder::takeLog() const {
    const std::string logPath = pathOf("renderers.log");
    std::vector<std::string> lines;
    std::ifstream log(logPath);
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
    }
    // Closed first so the delete is not refused while the stream still holds the file; a missing
    // log gives an empty list.
    log.close();
    DeleteFileA(logPath.c_str());
    return lines;
}

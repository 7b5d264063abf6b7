// Where the program group and the desktop icon belong: the folders the shell names for every
// user, and the places below the Windows directory that earlier builds used.
#pragma once
#include <windows.h>

#include <shtypes.h>

#include <string>

// The shell's folder for csidl with a trailing backslash, or "" when it names none.
std::string shellFolder(int csidl);
// The same for one of the shell's known folders, which include the ones without a csidl.
std::string knownFolder(const KNOWNFOLDERID& id);
// The Windows directory, a backslash and sub.
std::string windowsFolder(const char* sub);

// The system's own folders, without a trailing backslash: no game may be installed there.
struct SystemFolders {
    std::string windows;
    std::string system;
    std::string profile;
};
SystemFolders systemFolders();

std::string shellProgramGroup();
std::string shellDesktopLink();
std::string oldProgramGroup();
std::string oldDesktopLink();

// For its lifetime the shell names no all-users programs folder and no desktop: their
// registered paths lead to a folder that does not exist.
class ShellFoldersAbsent {
public:
    ShellFoldersAbsent();
    ShellFoldersAbsent(const ShellFoldersAbsent&) = delete;
    ShellFoldersAbsent& operator=(const ShellFoldersAbsent&) = delete;
    ~ShellFoldersAbsent();

private:
    std::string registeredPrograms;
    std::string registeredDesktop;
};

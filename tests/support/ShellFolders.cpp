// Where the program group and the desktop icon belong, and a shell that names neither folder.
#include "ShellFolders.h"

#include <shlobj.h>

namespace {

constexpr const char* kUserShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr const char* kProgramsValue = "Common Programs";
constexpr const char* kDesktopValue = "Common Desktop";
constexpr const char* kNowhere = "C:\\no such folder";
constexpr const char* kGroup = "Kelvane\\SL Dark Tide\\";
constexpr const char* kDesktopLink = "Dark Tide.lnk";

// RRF_NOEXPAND keeps variables such as %SystemDrive% unexpanded, so the text put back later is the
// same as the text read; any failure, a missing value included, gives "".
std::string registeredFolder(const char* name) {
    char path[MAX_PATH];
    DWORD size = sizeof path;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, kUserShellFolders, name,
                     RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, path, &size) != ERROR_SUCCESS) {
        return "";
    }
    return path;
}

void registerFolder(const char* name, const std::string& path) {
    // The size counts the terminating NUL, as the registry expects for string values.
    RegSetKeyValueA(HKEY_LOCAL_MACHINE, kUserShellFolders, name, REG_EXPAND_SZ, path.c_str(),
                    static_cast<DWORD>(path.size() + 1));
}

} // namespace

std::string shellFolder(int csidl) {
    char path[MAX_PATH];
    if (SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) {
        return "";
    }
    // The backslash is added so that kGroup or kDesktopLink can be appended directly.
    return std::string(path) + "\\";
}

std::string knownFolder(const KNOWNFOLDERID& id) {
    PWSTR wide = nullptr;
    char path[MAX_PATH];
    // Passing -1 converts the terminating NUL too, so a result above zero means the whole path
    // fitted in MAX_PATH.
    const bool named =
        SHGetKnownFolderPath(id, 0, nullptr, &wide) == S_OK &&
        WideCharToMultiByte(CP_ACP, 0, wide, -1, path, MAX_PATH, nullptr, nullptr) > 0;
    // The shell's buffer is freed even when the lookup fails, when wide is still null.
    CoTaskMemFree(wide);
    return named ? std::string(path) + "\\" : "";
}

std::string windowsFolder(const char* sub) {
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    return std::string(windows) + "\\" + sub;
}

SystemFolders systemFolders() {
    // The buffers start empty, so a call that fails leaves "" in its field instead of garbage.
    char windows[MAX_PATH] = "";
    char system[MAX_PATH] = "";
    char profile[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, MAX_PATH);
    GetSystemDirectoryA(system, MAX_PATH);
    SHGetFolderPathA(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, profile);
    return {windows, system, profile};
}

std::string shellProgramGroup() {
    // kGroup ends with a backslash, so the result is a folder path, for example the common
    // programs folder followed by "Kelvane\SL Dark Tide\".
    return shellFolder(CSIDL_COMMON_PROGRAMS) + kGroup;
}

std::string shellDesktopLink() {
    return shellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + kDesktopLink;
}

std::string oldProgramGroup() {
    return windowsFolder("Start Menu\\Programs\\") + kGroup;
}

std::string oldDesktopLink() {
    return windowsFolder("Desktop\\") + kDesktopLink;
}

// The registered texts are read before anything is overwritten, so the destructor can write them
// back.
ShellFoldersAbsent::ShellFoldersAbsent()
    : registeredPrograms(registeredFolder(kProgramsValue)),
      registeredDesktop(registeredFolder(kDesktopValue)) {
    registerFolder(kProgramsValue, kNowhere);
    registerFolder(kDesktopValue, kNowhere);
}

ShellFoldersAbsent::~ShellFoldersAbsent() {
    // Writes back the texts read at construction, in the same REG_EXPAND_SZ form.
    registerFolder(kProgramsValue, registeredPrograms);
    registerFolder(kDesktopValue, registeredDesktop);
}

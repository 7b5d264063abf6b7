// Uninstaller: removes the installation it was started from. A running program cannot delete its
// own file, so the copy in the installation starts a temporary copy of itself and ends; the
// temporary copy does the work and is deleted by the system once it ends.
#include "Game.h"
#include "HwndStck.h"
#include "MemTrack.h"
#include "Misc.h"
#include "RegGame.h"
#include "Scoped.h"
#include "TextIds.h"
#include "Translate.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Uninstaller\\Uninstaller";

constexpr std::int32_t kUninstallMutex = 4;
constexpr std::int32_t kDirectXInstallerMutex = 0;
constexpr const char* kCopySwitch = "/copy";
constexpr DWORD kParentExitWaitMs = 30000;
constexpr int kExitDone = 0;
constexpr int kExitFailed = 2;

HeldMutex takeUninstallLock() {
    const std::int32_t excluded[] = {kDirectXInstallerMutex};
    return HeldMutex(acquireSingleInstance(kUninstallMutex, 1, excluded, false));
}

// The folder of path without its trailing backslash, so that it survives command-line quoting.
void folderOf(const char* path, char* folder, std::size_t capacity) {
    std::snprintf(folder, capacity, "%s", path);
    if (char* lastBackslash = std::strrchr(folder, '\\')) {
        *lastBackslash = '\0';
    }
}

// Copies this program to the temporary folder and starts the copy, which receives an inherited
// delete-on-close handle to its own file: the file goes when the copy ends.
int startTemporaryCopy() {
    HeldMutex lock = takeUninstallLock();
    if (!lock) {
        return kExitDone;
    }
    // Only a probe: the temporary copy takes the lock for its work.
    lock.reset();

    char self[MAX_PATH];
    char temp[MAX_PATH];
    char copy[MAX_PATH + 32];
    char folder[MAX_PATH];
    const DWORD selfLength = GetModuleFileNameA(nullptr, self, MAX_PATH);
    const DWORD tempLength = GetTempPathA(MAX_PATH, temp);
    if (selfLength == 0 || selfLength >= MAX_PATH || tempLength == 0 || tempLength >= MAX_PATH) {
        return kExitFailed;
    }
    std::snprintf(copy, sizeof copy, "%suninstal-%lu.exe", temp,
                  static_cast<unsigned long>(GetCurrentProcessId()));
    folderOf(self, folder, sizeof folder);
    if (!CopyFileA(self, copy, FALSE)) {
        return kExitFailed;
    }
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    KernelHandle ownFile(CreateFileA(copy, 0, FILE_SHARE_READ | FILE_SHARE_DELETE, &inheritable,
                                     OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));

    const std::size_t commandSize = std::strlen(copy) + std::strlen(folder) + 64;
    const Tracked<char> commandLine(NEW char[commandSize]);
    std::snprintf(commandLine.get(), commandSize, "\"%s\" %s %lu \"%s\"", copy, kCopySwitch,
                  static_cast<unsigned long>(GetCurrentProcessId()), folder);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(copy, commandLine.get(), nullptr, nullptr, TRUE, 0, nullptr,
                                        temp, &startup, &process);
    // The copy runs on its own; its handles are not needed here.
    const KernelHandle thread(process.hThread);
    const KernelHandle child(process.hProcess);
    // Only the copy's handle keeps its file now: the file goes when the copy ends, or at once
    // when it did not start.
    ownFile.reset();
    if (!started) {
        DeleteFileA(copy);
        return kExitFailed;
    }
    return kExitDone;
}

void waitForProcessEnd(DWORD processId) {
    const KernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    if (process) {
        WaitForSingleObject(process.get(), kParentExitWaitMs);
    }
}

void removeEmptiedInstallation(const char* installFolder) {
    char uninstaller[MAX_PATH + 16];
    std::snprintf(uninstaller, sizeof uninstaller, "%s\\%s", installFolder, kUninstallerName);
    DeleteFileA(uninstaller);
    RemoveDirectoryA(installFolder); // only when nothing is left in it
}

bool sameFolder(const char* folder, const char* recorded) {
    char withBackslash[MAX_PATH + 2];
    std::snprintf(withBackslash, sizeof withBackslash, "%s\\", recorded);
    return lstrcmpiA(folder, recorded) == 0 || lstrcmpiA(folder, withBackslash) == 0;
}

// This copy may remove folder when it is a folder of its own and no record names another one.
bool mayUninstall(const char* folder) {
    if (!Game::checkUninstallDirectory(folder)) {
        return false;
    }
    char recorded[MAX_PATH + 1];
    // Read as it stands: loading the record would delete one that fails its check.
    if (!RegGame::recordedInstallDir(recorded, sizeof recorded) || sameFolder(folder, recorded)) {
        return true;
    }
    messageTextArgs(translate(TEXT_UNINSTALL_DECLINED_CAPTION), MB_OK | MB_ICONEXCLAMATION,
                    "%s\r\n%s\r\n%s\r\n\r\n%s", translate(TEXT_RECORDED_ELSEWHERE), recorded,
                    translate(TEXT_RECORDED_ELSEWHERE_ADVICE), translate(TEXT_UNINSTALL_DECLINED));
    return false;
}

// The installation in folder, whatever the record says or lacks: without a record, the script
// of the one type the install makes names the files.
void uninstallFolder(const char* folder, const char* installFolder) {
    RegGame::setDefaults();
    if (!RegGame::load()) {
        RegGame::setInstallSize(kInstallTypeMaximum);
    }
    RegGame::setInstallDir(folder);
    if (Game::uninstall(true)) {
        removeEmptiedInstallation(installFolder);
    }
}

// The work of the temporary copy: the installation's texts and record, then the uninstall.
int uninstallFrom(const char* installFolder, DWORD launcherProcess) {
    waitForProcessEnd(launcherProcess);
    const HeldMutex lock = takeUninstallLock();
    if (!lock) {
        return kExitDone;
    }
    char temp[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, temp);
    SetCurrentDirectoryA(installFolder);
    const bool texts = loadTranslations();
    // Leave the installation folder so that it can be removed.
    SetCurrentDirectoryA(temp);
    if (!texts) {
        return kExitDone;
    }
    char folder[MAX_PATH + 2];
    std::snprintf(folder, sizeof folder, "%s\\", installFolder);
    if (mayUninstall(folder)) {
        uninstallFolder(folder, installFolder);
    }
    RegGame::release();
    freeTranslations();
    return kExitDone;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    MemTrack::init();
    HwndStack::create();
    HwndStack::push(nullptr);
    int result;
    if (__argc == 4 && std::strcmp(__argv[1], kCopySwitch) == 0) {
        result = uninstallFrom(__argv[3], std::strtoul(__argv[2], nullptr, 10));
    } else {
        result = startTemporaryCopy();
    }
    HwndStack::pop();
    HwndStack::destroy();
    return result;
}

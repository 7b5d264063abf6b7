// Uninstaller: removes the installation it was started from. A running program cannot delete its
// own file, so the copy in the installation starts a temporary copy of itself, waits for the
// outcome and ends with it; the temporary copy does the work, deletes the uninstaller once the
// starter has ended, and is deleted by the system once it ends itself.
#include "FileXFer.h"
#include "Game.h"
#include "HwndStck.h"
#include "InstallFolder.h"
#include "MemTrack.h"
#include "Misc.h"
#include "PathText.h"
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

// The copy's outcome, one byte through the pipe; a copy that ended without one failed.
int awaitOutcome(HANDLE pipe) {
    unsigned char outcome = 0;
    DWORD read = 0;
    return ReadFile(pipe, &outcome, 1, &read, nullptr) && read == 1 ? outcome : kExitFailed;
}

// The texts of the installation in folder; false when they cannot be read.
bool loadTextsIn(const char* folder) {
    char current[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, current);
    SetCurrentDirectoryA(folder);
    const bool loaded = loadTranslations();
    // Leave the installation folder so that it can be removed.
    if (length > 0 && length < MAX_PATH) {
        SetCurrentDirectoryA(current);
    }
    return loaded;
}

// Nothing was done: tell says why, in the words of the installation's texts when they are there
// (not worth asking for the disc). The outcome is a failure.
template <class Tell> int refuse(const char* folder, Tell tell) {
    char texts[MAX_PATH + 16];
    std::snprintf(texts, sizeof texts, "%s\\%s", folder, kTextTableFile);
    if (GetFileAttributesA(texts) != INVALID_FILE_ATTRIBUTES && loadTextsIn(folder)) {
        tell();
        freeTranslations();
    }
    return kExitFailed;
}

// Another program of the game runs: the player closes it first.
int refuseWhileRunning(const char* folder) {
    return refuse(folder, [] {
        messageBox(translate(TEXT_PRODUCT_RUNNING), translate(TEXT_UNINSTALL_DECLINED_CAPTION),
                   MB_OK | MB_ICONEXCLAMATION);
    });
}

// Copies this program to the temporary folder and starts the copy, which receives an inherited
// delete-on-close handle to its own file (the file goes when the copy ends) and the pipe that
// brings back its outcome.
int startTemporaryCopy() {
    char self[MAX_PATH];
    char temp[MAX_PATH];
    char copy[MAX_PATH + 32];
    char folder[MAX_PATH];
    const DWORD selfLength = GetModuleFileNameA(nullptr, self, MAX_PATH);
    const DWORD tempLength = GetTempPathA(MAX_PATH, temp);
    if (selfLength == 0 || selfLength >= MAX_PATH || tempLength == 0 || tempLength >= MAX_PATH) {
        return kExitFailed;
    }
    folderOf(self, folder, sizeof folder);
    HeldMutex lock = takeUninstallLock();
    if (!lock) {
        return refuseWhileRunning(folder);
    }
    // Only a probe: the temporary copy takes the lock for its work.
    lock.reset();

    std::snprintf(copy, sizeof copy, "%suninstal-%lu.exe", temp,
                  static_cast<unsigned long>(GetCurrentProcessId()));
    if (!CopyFileA(self, copy, FALSE)) {
        // A copy cut short by a full drive is no program.
        DeleteFileA(copy);
        return refuse(folder, [&temp] {
            messageTextArgs(translate(TEXT_UNINSTALL_DECLINED_CAPTION), MB_OK | MB_ICONEXCLAMATION,
                            "%s\r\n%s\r\n\r\n%s", translate(TEXT_NO_TEMPORARY_COPY), temp,
                            translate(TEXT_NO_TEMPORARY_COPY_ADVICE));
        });
    }
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    KernelHandle ownFile(CreateFileA(copy, 0, FILE_SHARE_READ | FILE_SHARE_DELETE, &inheritable,
                                     OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    HANDLE outcomeRead = nullptr;
    HANDLE outcomeWrite = nullptr;
    if (!CreatePipe(&outcomeRead, &outcomeWrite, &inheritable, 0)) {
        return kExitFailed;
    }
    const KernelHandle outcome(outcomeRead);
    KernelHandle outcomeForCopy(outcomeWrite);
    SetHandleInformation(outcome.get(), HANDLE_FLAG_INHERIT, 0);

    const std::size_t commandSize = std::strlen(copy) + std::strlen(folder) + 96;
    const Tracked<char> commandLine(NEW char[commandSize]);
    std::snprintf(commandLine.get(), commandSize, "\"%s\" %s %lu \"%s\" %lu", copy, kCopySwitch,
                  static_cast<unsigned long>(GetCurrentProcessId()), folder,
                  static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(outcomeWrite)));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(copy, commandLine.get(), nullptr, nullptr, TRUE, 0, nullptr,
                                        temp, &startup, &process);
    // The copy runs on its own; its handles are not needed here.
    const KernelHandle thread(process.hThread);
    const KernelHandle child(process.hProcess);
    // Only the copy's handles keep its file and the pipe's end now: the file goes when the copy
    // ends, or at once when it did not start, and so does the pipe.
    ownFile.reset();
    outcomeForCopy.reset();
    if (!started) {
        DeleteFileA(copy);
        return kExitFailed;
    }
    return awaitOutcome(outcome.get());
}

void waitForProcessEnd(DWORD processId) {
    const KernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    if (process) {
        WaitForSingleObject(process.get(), kParentExitWaitMs);
    }
}

// The process that started this copy: it waits for the outcome, and its file is the uninstaller
// in the installation, which can go only once it has ended.
class Starter {
public:
    Starter(DWORD processId, HANDLE outcomePipe) : processId(processId), pipe(outcomePipe) {}

    // Hands the outcome over (once) and waits for the starter to end with it.
    void release(int exitCode) {
        if (!pipe) {
            return;
        }
        const unsigned char outcome = static_cast<unsigned char>(exitCode);
        DWORD written = 0;
        WriteFile(pipe.get(), &outcome, 1, &written, nullptr);
        pipe.reset();
        waitForProcessEnd(processId);
    }

private:
    DWORD processId;
    KernelHandle pipe;
};

// The uninstaller is the last file of the installation to go, once the record is gone, and with
// it the folder and the parents it empties below kept; false when it stayed.
bool removeEmptiedInstallation(const char* installFolder, const char* kept) {
    char uninstaller[MAX_PATH + 16];
    std::snprintf(uninstaller, sizeof uninstaller, "%s\\%s", installFolder, kUninstallerName);
    const bool removed =
        DeleteFileA(uninstaller) || GetFileAttributesA(uninstaller) == INVALID_FILE_ATTRIBUTES;
    FileTransfer::deleteDirectoryPath(installFolder, kept, false);
    return removed;
}

bool sameFolder(const char* folder, const char* recorded) {
    char withBackslash[MAX_PATH + 2];
    std::snprintf(withBackslash, sizeof withBackslash, "%s\\", recorded);
    return lstrcmpiA(folder, recorded) == 0 || lstrcmpiA(folder, withBackslash) == 0;
}

// This copy may remove folder when it is a folder of its own and the record names it: what
// lies in a folder nothing records is not known to be the game's.
bool mayUninstall(const char* folder) {
    if (!Game::checkUninstallDirectory(folder)) {
        return false;
    }
    char recorded[MAX_PATH + 1];
    // Read as it stands: loading the record would delete one that fails its check.
    if (!RegGame::recordedInstallDir(recorded, sizeof recorded)) {
        messageTextArgs(translate(TEXT_UNINSTALL_DECLINED_CAPTION), MB_OK | MB_ICONEXCLAMATION,
                        "%s\r\n%s\r\n\r\n%s", translate(TEXT_NOT_RECORDED_HERE), folder,
                        translate(TEXT_UNINSTALL_DECLINED));
        return false;
    }
    if (sameFolder(folder, recorded)) {
        return true;
    }
    messageTextArgs(translate(TEXT_UNINSTALL_DECLINED_CAPTION), MB_OK | MB_ICONEXCLAMATION,
                    "%s\r\n%s\r\n%s\r\n\r\n%s", translate(TEXT_RECORDED_ELSEWHERE), recorded,
                    translate(TEXT_RECORDED_ELSEWHERE_ADVICE), translate(TEXT_UNINSTALL_DECLINED));
    return false;
}

// The installation the record names in folder: a record that load refuses (its setup.exe
// gone) still gave the folder, and the script of the one type the install makes names the
// files. The exit code tells whether everything went.
int uninstallFolder(const char* folder, const char* installFolder, Starter& starter) {
    RegGame::setDefaults();
    const bool loaded = RegGame::load();
    if (!loaded) {
        RegGame::setInstallSize(kInstallTypeMaximum);
    }
    RegGame::setInstallDir(folder);
    // Files of an install cut short may be the only copies (archives moved off the source):
    // only Install, which finds them, may take them on.
    if (loaded && !RegGame::isInstalled()) {
        messageTextArgs(translate(TEXT_UNINSTALL_DECLINED_CAPTION), MB_OK | MB_ICONEXCLAMATION,
                        "%s\r\n%s\r\n\r\n%s\r\n\r\n%s", translate(TEXT_INSTALL_NOT_FINISHED),
                        folder, translate(TEXT_INSTALL_NOT_FINISHED_ADVICE),
                        translate(TEXT_UNINSTALL_DECLINED));
        return kExitFailed;
    }
    char kept[MAX_PATH];
    if (!RegGame::keptFolder(kept, sizeof kept)) {
        kept[0] = '\0';
    }
    switch (Game::uninstall(true)) {
    case UninstallResult::Completed:
        starter.release(kExitDone);
        return removeEmptiedInstallation(installFolder, kept) ? kExitDone : kExitFailed;
    case UninstallResult::Incomplete:
        return kExitFailed;
    default:
        return kExitDone;
    }
}

// What an uninstall cut short after the record went leaves: the uninstaller, its texts, and the
// saved games the player chose to keep (in the folder or below).
bool isUninstallLeftover(const WIN32_FIND_DATAA& found, bool top) {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return false;
    }
    return isSavedGame(found.cFileName) ||
           (top && (lstrcmpiA(found.cFileName, kUninstallerName) == 0 ||
                    lstrcmpiA(found.cFileName, kTextTableFile) == 0));
}

// Whether folder (without its trailing backslash) and its sub-folders hold nothing but
// leftovers of a cut-short uninstall.
bool holdsOnlyUninstallLeftovers(const char* folder, bool top) {
    char pattern[MAX_PATH + 4];
    if (std::snprintf(pattern, sizeof pattern, "%s\\*", folder) >= int(sizeof pattern)) {
        return false;
    }
    WIN32_FIND_DATAA found;
    const FindHandle find(FindFirstFileA(pattern, &found));
    if (!find) {
        return false;
    }
    do {
        const bool dots =
            std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0;
        const bool subfolder =
            (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
            FILE_ATTRIBUTE_DIRECTORY;
        char child[MAX_PATH];
        if (dots) {
            continue;
        }
        if (subfolder ? std::snprintf(child, sizeof child, "%s\\%s", folder, found.cFileName) >=
                                int(sizeof child) ||
                            !holdsOnlyUninstallLeftovers(child, false)
                      : !isUninstallLeftover(found, top)) {
            return false;
        }
    } while (FindNextFileA(find.get(), &found));
    return true;
}

// An uninstall cut short once nothing named the installation any more left only the uninstaller,
// its texts and the saved games the player kept: this run finishes it without a word (the
// player confirmed it before). A record of any folder has its own checks and messages.
bool finishesCutShortUninstall(const char* installFolder, Starter& starter, int& result) {
    char folder[MAX_PATH + 2];
    char recorded[MAX_PATH + 1];
    std::snprintf(folder, sizeof folder, "%s\\", installFolder);
    if (!isInstallDirectoryAllowed(folder) ||
        RegGame::recordedInstallDir(recorded, sizeof recorded) ||
        !holdsOnlyUninstallLeftovers(installFolder, true)) {
        return false;
    }
    char texts[MAX_PATH + 16];
    std::snprintf(texts, sizeof texts, "%s\\%s", installFolder, kTextTableFile);
    DeleteFileA(texts);
    starter.release(kExitDone);
    // Which folders the install made went with the record: the folder alone is taken.
    char kept[MAX_PATH + 2];
    std::snprintf(kept, sizeof kept, "%s", folder);
    cutToParent(kept);
    result = removeEmptiedInstallation(installFolder, kept) ? kExitDone : kExitFailed;
    return true;
}

// The work of the temporary copy: the installation's texts and record, then the uninstall.
int uninstallFrom(const char* installFolder, Starter& starter) {
    const HeldMutex lock = takeUninstallLock();
    if (!lock) {
        return refuseWhileRunning(installFolder);
    }
    int finished = kExitDone;
    if (finishesCutShortUninstall(installFolder, starter, finished)) {
        return finished;
    }
    if (!loadTextsIn(installFolder)) {
        return kExitFailed;
    }
    char folder[MAX_PATH + 2];
    std::snprintf(folder, sizeof folder, "%s\\", installFolder);
    const int result =
        mayUninstall(folder) ? uninstallFolder(folder, installFolder, starter) : kExitFailed;
    RegGame::release();
    freeTranslations();
    return result;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    MemTrack::init();
    HwndStack::create();
    HwndStack::push(nullptr);
    int result;
    if (__argc == 5 && std::strcmp(__argv[1], kCopySwitch) == 0) {
        Starter starter(std::strtoul(__argv[2], nullptr, 10),
                        reinterpret_cast<HANDLE>(ULONG_PTR(std::strtoul(__argv[4], nullptr, 10))));
        result = uninstallFrom(__argv[3], starter);
        starter.release(result);
    } else {
        result = startTemporaryCopy();
    }
    HwndStack::pop();
    HwndStack::destroy();
    return result;
}

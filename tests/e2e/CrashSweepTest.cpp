// A power cut at any moment of an install or an uninstall: the real launcher or uninstaller is
// ended right after one of its changes to files or the registry (kill_after.dll, loaded into the
// running program), one change per run, every change in turn. Whatever it leaves, the player can
// complete or undo it with the product's own programs.
// Runs inside tests/e2e/with-fault-drives, in a prefix of its own.
#include "CfgParsr.h"
#include "KillAfter.h"
#include "RegGame.h"
#include "Registry.h"
#include "Scenario.h"
#include "ShellFolders.h"
#include "TempTree.h"
#include "TextIds.h"
#include "resource.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

constexpr DWORD kProgramLimitMs = 180000;
constexpr DWORD kPollMs = 20;
constexpr const char* kInstallFolder = "C:\\Games\\Dark Tide\\";
constexpr const char* kOutside = "C:\\OtherGame\\";
constexpr const char* kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Starlance Dark Tide";

using Contents = std::map<std::string, std::string>;

// Every file and folder below folder (ending with a backslash) with its bytes.
Contents contentsOf(const std::string& folder) {
    Contents contents;
    forEachBelow(folder, [&](const std::string& path, const WIN32_FIND_DATAA&) {
        contents[path] = path.back() == '\\' ? std::string() : readBytes(folder + path);
    });
    return contents;
}

std::string templateFile(const std::string& name) {
    return std::string(STARLANCE_SAMPLE_PRODUCT) + "/" + name;
}

// The destinations the product's install script lists, relative to the installation.
std::vector<std::string> listedFiles() {
    ConfigParser script;
    EXPECT_TRUE(script.load(templateFile("maximum.cfg").c_str(), false, true));
    std::vector<std::string> files;
    char name[MAX_PATH];
    for (std::int32_t n = 0; script.getRecord(n, nullptr, 0, name, sizeof name, nullptr); ++n) {
        files.push_back(name);
    }
    return files;
}

bool sameAsProduct(const std::string& path, const std::string& name) {
    return pathPresent(path) && readBytes(path) == readBytes(templateFile(name));
}

std::string withBackslashes(std::string path) {
    for (char& c : path) {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

// Loads kill_after.dll into the process through a thread of its own; false when it did not load.
bool loadKillLibrary(HANDLE process) {
    const std::string dll = withBackslashes(STARLANCE_KILL_AFTER_DLL);
    void* remoteName =
        VirtualAllocEx(process, nullptr, dll.size() + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    DWORD loaded = 0;
    if (remoteName != nullptr &&
        WriteProcessMemory(process, remoteName, dll.c_str(), dll.size() + 1, nullptr)) {
        auto* loadLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryA")));
        HANDLE thread =
            CreateRemoteThread(process, nullptr, 0, loadLibrary, remoteName, 0, nullptr);
        if (thread != nullptr) {
            WaitForSingleObject(thread, driver::kDefaultWaitMs);
            GetExitCodeThread(thread, &loaded);
            CloseHandle(thread);
        }
    }
    return loaded != 0;
}

// A program with kill_after.dll in it, which the sweep ends from outside when the library asks.
class KillableProgram {
public:
    explicit KillableProgram(DWORD processId)
        : process(OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId)),
          killRequest(CreateEventA(nullptr, TRUE, FALSE, killRequestName(processId).c_str())) {}
    KillableProgram(const KillableProgram&) = delete;
    KillableProgram& operator=(const KillableProgram&) = delete;
    ~KillableProgram() {
        for (HANDLE handle : {process, killRequest}) {
            if (handle != nullptr) {
                CloseHandle(handle);
            }
        }
    }

    // Loads the library once the thread of window waits for messages. Wine runs another process's
    // request to make a thread (and to map memory) in a thread of the target that waits, or else
    // in a signal handler of a running one, which breaks the target's heap when it stops in
    // mid-allocation: a window just shown is still painting.
    bool loadLibrary(HWND window) const {
        return process != nullptr && killRequest != nullptr && driver::waitForIdle(window) &&
               loadKillLibrary(process);
    }
    // Ends the program once the library asked for it; true when it did.
    bool killWhenAsked() const {
        if (WaitForSingleObject(killRequest, 0) != WAIT_OBJECT_0) {
            return false;
        }
        TerminateProcess(process, kKilledExitCode);
        return true;
    }

private:
    HANDLE process;
    HANDLE killRequest;
};

// One change the program made, as kill_after.dll logged it: "number call name".
struct Change {
    std::string call;
    std::string name;
};

std::vector<Change> readChanges(const std::string& log) {
    std::vector<Change> changes;
    std::istringstream lines(readBytes(log));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream fields(line);
        std::string number;
        Change change;
        fields >> number >> change.call;
        std::getline(fields >> std::ws, change.name);
        changes.push_back(change);
    }
    return changes;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return lstrcmpiA(text.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0;
}

std::string describe(const Change& change) {
    return change.call + " " + change.name;
}

// Counts of kill points by what they were and what they left.
class Tally {
public:
    void add(std::size_t killPoint, const Change& change, const std::string& phase,
             const std::string& outcome) {
        std::printf("%3zu  %-16s %-60s %s\n", killPoint, phase.c_str(), describe(change).c_str(),
                    outcome.c_str());
        ++counts[phase + ": " + outcome];
    }
    void print(const char* title, std::size_t killPoints, DWORD startedAt) const {
        std::printf("%s: %zu kill points in %lu s\n", title, killPoints,
                    static_cast<unsigned long>((GetTickCount() - startedAt) / 1000));
        for (const auto& [what, count] : counts) {
            std::printf("  %3d  %s\n", count, what.c_str());
        }
    }

private:
    std::map<std::string, int> counts;
};

class CrashSweep : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        logPath = scratchFolder() + "changes.log";
        removeTree(kOutside);
        CreateDirectoryA(kOutside, nullptr);
        std::ofstream(std::string(kOutside) + "slot1.wsg", std::ios::binary)
            << "another game's saved game";
        std::ofstream(std::string(kOutside) + "scores.dkt", std::ios::binary)
            << "another game's scores";
        outsideBefore = contentsOf(kOutside);
    }
    void TearDown() override {
        removeEverythingInstalled();
        removeTree(kOutside);
        Scenario::TearDown();
    }

    static void removeEverythingInstalled() {
        removeTree("C:\\Games\\");
        removeTree(shellFolder(CSIDL_COMMON_PROGRAMS) + "Kelvane\\");
        DeleteFileA(shellDesktopLink().c_str());
        RegGame::setDefaults();
        RegGame::remove();
    }

    void freshProduct() {
        removeEverythingInstalled();
        removeTree(productFolder());
        ASSERT_TRUE(copyTree(STARLANCE_SAMPLE_PRODUCT,
                             productFolder().substr(0, productFolder().size() - 1)));
        DeleteFileA(logPath.c_str());
    }

    // The phase of the install each change belongs to. The record is written three times:
    // begun (not installed), installed, and with the renderer chosen afterwards.
    std::vector<std::string> installPhases(const std::vector<Change>& changes) const {
        static const char* const kRecordWrites[] = {"record begun", "record", "renderer saved"};
        const std::string programs = shellFolder(CSIDL_COMMON_PROGRAMS) + "Kelvane";
        std::vector<std::string> phases;
        std::size_t recordWrites = 0;
        for (const Change& change : changes) {
            const bool registry = startsWith(change.call, "Reg");
            const bool entry = registry && uninstallEntryValue(change.name);
            std::string phase = change.call == "MoveFileExA"      ? "archive renamed"
                                : change.call == "CoUninitialize" ? "shortcut"
                                : entry                           ? "uninstall entry"
                                : registry ? kRecordWrites[std::min<std::size_t>(recordWrites, 2)]
                                : startsWith(change.name, productFolder()) ? "source deleted"
                                : startsWith(change.name, programs)        ? "program group"
                                                                           : "copy";
            recordWrites += change.name == "Dark Tide Installed" ? 1 : 0;
            phases.push_back(phase);
        }
        return phases;
    }

    static bool uninstallEntryValue(const std::string& name) {
        static const char* const kNames[] = {
            "DisplayName",     "UninstallString", "DisplayIcon",   "DisplayVersion", "Publisher",
            "InstallLocation", "URLInfoAbout",    "EstimatedSize", "NoModify",       "NoRepair"};
        for (const char* entryName : kNames) {
            if (name == entryName) {
                return true;
            }
        }
        return startsWith(name, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    }

    // The main window's Install/Play button text once the launcher shows it; "" with a failure
    // naming what came instead.
    std::string offeredAction(Program& launcher) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < driver::kDefaultWaitMs) {
            HWND main = driver::waitForWindow(launcher.id(), driver::kDialogClass,
                                              text(TEXT_LAUNCHER_TITLE).c_str(), 0);
            if (main != nullptr) {
                return driver::controlText(main, IDC_INSTALL_PLAY);
            }
            HWND other = driver::enabledDialog(launcher.id());
            if (other != nullptr && driver::storedText(other) != text(TEXT_LAUNCHER_TITLE)) {
                ADD_FAILURE() << "before the main window: '" << driver::storedText(other) << "' "
                              << driver::storedText(GetDlgItem(other, driver::kMessageBoxTextId));
                return "";
            }
            Sleep(kPollMs);
        }
        ADD_FAILURE() << "the launcher's main window did not appear";
        return "";
    }

    // Answers every box as a player who wants the game (Yes, else OK) until the process ends,
    // ending it when kill_after.dll in it asks; its exit code, or STILL_ACTIVE when it did not
    // end within the limit.
    DWORD answerUntilExit(DWORD processId, const KillableProgram* killable = nullptr) const {
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId);
        if (process == nullptr) {
            ADD_FAILURE() << "process " << processId << " cannot be watched";
            return STILL_ACTIVE;
        }
        const DWORD start = GetTickCount();
        while (WaitForSingleObject(process, 0) == WAIT_TIMEOUT &&
               GetTickCount() - start < kProgramLimitMs) {
            if (killable != nullptr && killable->killWhenAsked()) {
                WaitForSingleObject(process, kProgramLimitMs);
                break;
            }
            HWND box = driver::waitForMessageBox(processId, 100);
            if (box != nullptr) {
                driver::clickControl(box, answerTo(box));
                driver::waitForWindowGone(box);
            }
        }
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process, &code);
        CloseHandle(process);
        EXPECT_NE(code, STILL_ACTIVE) << "process " << processId << " did not end";
        return code;
    }

    // Yes, else OK; No to deleting the saved games while the player keeps them.
    int answerTo(HWND box) const {
        if (keepSavedGames && driver::storedText(box) == text(TEXT_SAVED_GAMES_CAPTION)) {
            return IDNO;
        }
        return GetDlgItem(box, IDYES) != nullptr ? IDYES : IDOK;
    }

    // From the main window: Install, the proposed folder, every box answered; the exit code.
    DWORD installFromMainWindow(Program& launcher, HWND main,
                                const KillableProgram* killable = nullptr) {
        driver::clickControl(main, IDC_INSTALL_PLAY);
        HWND installGame = driver::waitForWindow(launcher.id(), driver::kDialogClass,
                                                 text(TEXT_INSTALL_GAME_TITLE).c_str());
        EXPECT_NE(installGame, nullptr) << "no Install Game dialog";
        if (installGame == nullptr) {
            return STILL_ACTIVE;
        }
        driver::clickControl(installGame, IDC_INSTALL);
        return answerUntilExit(launcher.id(), killable);
    }

    // A whole install from a fresh product folder, without a kill.
    void installWhole() {
        freshProduct();
        Program launcher;
        startLauncher(launcher);
        HWND main = mainWindow(launcher);
        ASSERT_NE(main, nullptr);
        ASSERT_EQ(installFromMainWindow(launcher, main), 0u);
        ASSERT_TRUE(recordedAsInstalled());
        if (keepSavedGames) {
            CreateDirectoryA((std::string(kInstallFolder) + "saves").c_str(), nullptr);
            for (const auto& [name, content] : savedGames()) {
                std::ofstream(kInstallFolder + name, std::ios::binary) << content;
            }
        }
    }

    // The saved games the player plays into the installation and keeps when uninstalling.
    static Contents savedGames() {
        return {{"saves\\", ""},
                {"saves\\slot2.gsw", "the player's second slot"},
                {"slot1.wsg", "the player's first slot"}};
    }

    // uninstal.exe started from the installation and confirmed; the temporary copy that does the
    // work gets kill_after.dll, which cuts it short after change killAfter (0: never). Its exit
    // code.
    DWORD uninstallKilledAfter(std::size_t killAfter) {
        const ScopedEnvironment kill(kKillAfterVariable, std::to_string(killAfter));
        const ScopedEnvironment log(kChangeLogVariable, logPath);
        Program uninstaller;
        EXPECT_TRUE(
            uninstaller.start(std::string(kInstallFolder) + "uninstal.exe", "", kInstallFolder));
        driver::MessageBoxSeen confirmation;
        if (!driver::readMessageBox(0, text(TEXT_UNINSTALL_CONFIRM_CAPTION).c_str(),
                                    confirmation)) {
            ADD_FAILURE() << "no confirmation of the uninstall";
            return STILL_ACTIVE;
        }
        DWORD copyId = 0;
        GetWindowThreadProcessId(confirmation.window, &copyId);
        const KillableProgram copy(copyId);
        EXPECT_TRUE(copy.loadLibrary(confirmation.window)) << "kill_after.dll did not load";
        driver::clickControl(confirmation.window, IDYES);
        return answerUntilExit(copyId, &copy);
    }

    // Nothing of the game is left: files, program group, desktop icon, record, uninstall entry;
    // only the saved games the player kept stay.
    void expectAllGone(const std::string& where) {
        if (keepSavedGames) {
            EXPECT_EQ(contentsOf(kInstallFolder), savedGames()) << where;
        } else {
            EXPECT_FALSE(pathPresent(kInstallFolder)) << where;
        }
        EXPECT_FALSE(pathPresent(shellProgramGroup())) << where;
        EXPECT_FALSE(pathPresent(shellDesktopLink())) << where;
        char folder[MAX_PATH];
        EXPECT_FALSE(RegGame::recordedInstallDir(folder, sizeof folder)) << where;
        EXPECT_FALSE(uninstallEntryPresent()) << where;
    }

    // uninstal.exe started where an uninstall cut short left only itself and its texts: it
    // finishes without a box. Its exit code.
    DWORD uninstallLeftovers() {
        Program uninstaller;
        EXPECT_TRUE(
            uninstaller.start(std::string(kInstallFolder) + "uninstal.exe", "", kInstallFolder));
        const DWORD code = uninstaller.waitForExit();
        EXPECT_TRUE(uninstaller.waitForAllToEnd()) << driver::missedEvent();
        EXPECT_EQ(driver::waitForMessageBox(0, 0), nullptr) << "a box for what was left";
        return code;
    }

    // What a kill of the uninstall left. While the record or the uninstall entry names the
    // installation, uninstal.exe is there and a second uninstall finishes the job; once neither
    // does, nothing but the uninstaller and its texts is left, and starting it removes them.
    std::string finishAfterKill(const std::string& where) {
        char folder[MAX_PATH];
        const bool named =
            RegGame::recordedInstallDir(folder, sizeof folder) || uninstallEntryPresent();
        const bool uninstaller = pathPresent(std::string(kInstallFolder) + "uninstal.exe");
        if (named && !uninstaller) {
            ADD_FAILURE() << where << ": recorded, and nothing left to remove it with";
            return "recorded, uninstal.exe gone";
        }
        if (named) {
            EXPECT_EQ(uninstallKilledAfter(0), 0u) << where << ": the second uninstall";
            expectAllGone(where + ", then uninstalled again");
            return "a second uninstall finished it";
        }
        Contents left = contentsOf(kInstallFolder);
        left.erase("uninstal.exe");
        left.erase("install.iff");
        if (keepSavedGames) {
            for (const auto& [name, content] : savedGames()) {
                left.erase(name);
            }
        }
        EXPECT_TRUE(left.empty()) << where << ": files left that nothing names";
        EXPECT_FALSE(pathPresent(shellProgramGroup())) << where;
        EXPECT_FALSE(pathPresent(shellDesktopLink())) << where;
        if (!uninstaller) {
            return "everything gone";
        }
        EXPECT_EQ(uninstallLeftovers(), 0u) << where << ": the uninstaller started again";
        expectAllGone(where + ", then the uninstaller started again");
        return "the uninstaller started again removed the rest";
    }

    // An install from the product folder on the hard disk, ended after change killAfter (0:
    // never); its exit code.
    DWORD installKilledAfter(std::size_t killAfter) {
        const ScopedEnvironment kill(kKillAfterVariable, std::to_string(killAfter));
        const ScopedEnvironment log(kChangeLogVariable, logPath);
        Program launcher;
        startLauncher(launcher);
        HWND main = mainWindow(launcher);
        if (main == nullptr) {
            return STILL_ACTIVE;
        }
        const KillableProgram killable(launcher.id());
        EXPECT_TRUE(killable.loadLibrary(main)) << "kill_after.dll did not load";
        return installFromMainWindow(launcher, main, &killable);
    }

    // Every listed file is whole where the player's next step takes it from: in the
    // installation, or at the source while the installation is not recorded.
    void expectEveryFileWhole(bool recorded, const std::string& where) {
        for (const std::string& name : listedFiles()) {
            if (recorded) {
                EXPECT_TRUE(sameAsProduct(kInstallFolder + name, name))
                    << where << ": " << name << " not whole in the recorded installation";
            } else {
                EXPECT_TRUE(sameAsProduct(productFolder() + name, name) ||
                            sameAsProduct(kInstallFolder + name, name))
                    << where << ": " << name << " whole neither at the source nor installed";
            }
        }
    }

    static bool recordedAsInstalled() {
        RegGame::setDefaults();
        Registry key;
        char path[MAX_PATH];
        RegGame::keyPath(path, sizeof path);
        unsigned char installed = 0;
        DWORD size = sizeof installed;
        const bool read = key.open(HKEY_LOCAL_MACHINE, path, KEY_READ) &&
                          key.queryValue("Dark Tide Installed", REG_BINARY, &installed, &size);
        if (read) {
            key.close();
        }
        return read && installed != 0;
    }

    static bool uninstallEntryPresent() {
        Registry key;
        const bool open = key.open(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_READ);
        if (open) {
            key.close();
        }
        return open;
    }

    // The player's other way out of an install cut short: its uninstaller, from the install
    // folder, confirmed. While the install is not recorded as finished, files there may be the
    // only copies (archives moved off the source): it gives up nothing and says to run Install.
    // "" when there is no such uninstaller to start: without its texts beside it, it asks for
    // the disc before anything else, and texts cut short mid-copy are unreadable data, which it
    // reports as such (the same for the uninstaller cut short itself).
    std::string uninstallUnfinished(const std::string& where) {
        if (recordedAsInstalled() ||
            !sameAsProduct(std::string(kInstallFolder) + "uninstal.exe", "uninstal.exe") ||
            !sameAsProduct(std::string(kInstallFolder) + "install.iff", "install.iff")) {
            return "";
        }
        const std::string uninstaller = std::string(kInstallFolder) + "uninstal.exe";
        const Contents installed = contentsOf(kInstallFolder);
        const Contents product = contentsOf(productFolder());
        Program program;
        EXPECT_TRUE(program.start(uninstaller, "", kInstallFolder));
        driver::MessageBoxSeen refusal;
        if (!driver::readMessageBox(0, text(TEXT_UNINSTALL_DECLINED_CAPTION).c_str(), refusal)) {
            ADD_FAILURE() << where << ": the uninstaller of an unfinished install said nothing";
            return "its uninstaller said nothing";
        }
        EXPECT_EQ(refusal.text.rfind(text(TEXT_INSTALL_NOT_FINISHED), 0), 0u)
            << where << ": " << refusal.text;
        driver::clickControl(refusal.window, IDOK);
        EXPECT_EQ(program.waitForExit(), 2u) << where;
        EXPECT_TRUE(program.waitForAllToEnd()) << driver::missedEvent();
        EXPECT_EQ(contentsOf(kInstallFolder), installed) << where << ": the uninstaller took files";
        EXPECT_EQ(contentsOf(productFolder()), product) << where;
        return "its uninstaller refused, ";
    }

    // What a kill left, seen by the player starting the launcher from the product folder:
    // Play only for a whole recorded installation, else Install, which completes.
    std::string completeAfterKill(const std::string& where) {
        const bool recorded = recordedAsInstalled();
        expectEveryFileWhole(recorded, where);
        Program launcher;
        startLauncher(launcher);
        const std::string offered = offeredAction(launcher);
        if (recorded) {
            EXPECT_EQ(offered, text(TEXT_PLAY)) << where;
            playAndQuit(launcher, where);
            return "Play offered, the game plays";
        }
        EXPECT_EQ(offered, text(TEXT_INSTALL)) << where;
        if (offered != text(TEXT_INSTALL)) {
            return "no Install offered";
        }
        EXPECT_EQ(installFromMainWindow(launcher, mainWindow(launcher)), 0u) << where;
        EXPECT_TRUE(recordedAsInstalled()) << where << ": the second install did not record it";
        EXPECT_TRUE(uninstallEntryPresent()) << where;
        expectEveryFileWhole(true, where);
        return "Install offered, the second install completed";
    }

    // Play, the game's window, closed; the launcher back, then closed.
    void playAndQuit(Program& launcher, const std::string& where) {
        HWND main = mainWindow(launcher);
        if (main == nullptr) {
            return;
        }
        driver::clickControl(main, IDC_INSTALL_PLAY);
        HWND game = gameWindowOf();
        EXPECT_NE(game, nullptr) << where << ": the game did not start";
        if (game != nullptr) {
            PostMessageA(game, WM_CLOSE, 0, 0);
            EXPECT_TRUE(driver::waitForWindowGone(game)) << where;
        }
        EXPECT_TRUE(driver::waitForWindowVisible(main)) << where;
        driver::clickControl(main, IDCANCEL);
        EXPECT_EQ(launcher.waitForExit(), 0u) << where;
    }

    // Cuts the uninstall short after each of its changes in turn, each time in a fresh
    // installation, and finishes what the cut left.
    void sweepTheUninstall(const char* title) {
        const DWORD startedAt = GetTickCount();
        installWhole();
        const Contents productLeft = contentsOf(productFolder());
        ASSERT_EQ(uninstallKilledAfter(0), 0u) << "the uninstall without a kill";
        const std::vector<Change> changes = readChanges(logPath);
        ASSERT_FALSE(changes.empty()) << "kill_after.dll saw no change";
        expectAllGone("the uninstall without a kill");
        Tally tally;
        for (std::size_t n = 1; n <= changes.size(); ++n) {
            installWhole();
            DeleteFileA(logPath.c_str());
            const std::string where =
                "killed after change " + std::to_string(n) + " (" + describe(changes[n - 1]) + ")";
            ASSERT_EQ(uninstallKilledAfter(n), kKilledExitCode) << where;
            tally.add(n, changes[n - 1], changes[n - 1].call, finishAfterKill(where));
            EXPECT_EQ(contentsOf(kOutside), outsideBefore) << where << ": outside the installation";
            EXPECT_EQ(contentsOf(productFolder()), productLeft) << where << ": the product folder";
        }
        tally.print(title, changes.size(), startedAt);
    }

    std::string logPath;
    Contents outsideBefore;
    bool keepSavedGames = false;
};

TEST_F(CrashSweep, AnInstallCutShortAfterAnyChangeIsCompletedByTheNext) {
    const DWORD startedAt = GetTickCount();
    freshProduct();
    ASSERT_EQ(installKilledAfter(0), 0u) << "the install without a kill";
    const std::vector<Change> changes = readChanges(logPath);
    ASSERT_FALSE(changes.empty()) << "kill_after.dll saw no change";
    ASSERT_TRUE(recordedAsInstalled());
    const std::vector<std::string> phases = installPhases(changes);
    Tally tally;
    for (std::size_t n = 1; n <= changes.size(); ++n) {
        freshProduct();
        const std::string where =
            "killed after change " + std::to_string(n) + " (" + describe(changes[n - 1]) + ")";
        ASSERT_EQ(installKilledAfter(n), kKilledExitCode) << where;
        const std::string refused = uninstallUnfinished(where);
        tally.add(n, changes[n - 1], phases[n - 1], refused + completeAfterKill(where));
        // What was completed can be undone, and the uninstall leaves the product folder alone.
        const Contents productLeft = contentsOf(productFolder());
        EXPECT_EQ(uninstallKilledAfter(0), 0u) << where << ": the uninstall";
        expectAllGone(where + ", then uninstalled");
        EXPECT_EQ(contentsOf(productFolder()), productLeft) << where << ": the product folder";
        EXPECT_EQ(contentsOf(kOutside), outsideBefore) << where << ": outside the installation";
    }
    tally.print("install", changes.size(), startedAt);
}

TEST_F(CrashSweep, AnUninstallCutShortAfterAnyDeletionIsFinishedByTheNext) {
    sweepTheUninstall("uninstall");
}

// The player keeps the saved games: whatever the cut left, the next run leaves exactly them.
TEST_F(CrashSweep, AnUninstallCutShortBesideKeptSavedGamesLeavesExactlyThem) {
    keepSavedGames = true;
    sweepTheUninstall("uninstall, saved games kept");
}

} // namespace

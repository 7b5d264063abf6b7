// Installs and uninstalls off the happy path, played through the real launcher: whatever goes
// wrong, the player is told in words of the text table, nothing outside the install directory
// changes, the source keeps its files and the registry never claims an incomplete install.
// Runs inside tests/e2e/with-fault-drives (D: a read-only CD, T: a small drive, R: read-only).
#include "FileXFer.h"
#include "FolderBoxes.h"
#include "RegGame.h"
#include "Scenario.h"
#include "ShellFolders.h"
#include "TempTree.h"
#include "TextIds.h"
#include "Translate.h"
#include "TranslateTable.h"
#include "resource.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr DWORD kInstallLimitMs = 180000;
constexpr const char* kOutside = "C:\\OtherGame\\";
constexpr const char* kCd = "D:\\";
constexpr const char* kSmallDrive = "T:\\";
constexpr const char* kReadOnlyDrive = "R:\\";

using Listing = std::map<std::string, std::uint64_t>;

// Every file and folder below folder (a path ending with a backslash) with its size.
Listing listTree(const std::string& folder) {
    Listing listing;
    forEachBelow(folder, [&](const std::string& path, const WIN32_FIND_DATAA& found) {
        const bool descended = !path.empty() && path.back() == '\\';
        listing[path] =
            descended ? 0 : (std::uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    });
    return listing;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Fills the drive with one file, "filler" at its root, until no byte more fits; its size.
std::uint64_t fillDrive(const std::string& root) {
    HANDLE file = CreateFileA((root + "filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << root;
    std::uint64_t size = 0;
    const std::string block(64 * 1024, 'f');
    for (DWORD chunk = DWORD(block.size()); chunk > 0; chunk /= 2) {
        DWORD written = 0;
        while (WriteFile(file, block.data(), chunk, &written, nullptr) && written == chunk) {
            size += written;
        }
        size += written;
    }
    CloseHandle(file);
    return size;
}

// Waits for a message box of the process and answers it as a player who wants the game would
// (Yes, else OK; No to the box captioned declined); false when none came within timeoutMs.
bool answerNextBox(DWORD processId, std::vector<driver::MessageBoxSeen>& boxes, DWORD timeoutMs,
                   const std::string& declined = "") {
    driver::MessageBoxSeen seen;
    seen.window = driver::waitForMessageBox(processId, timeoutMs);
    if (seen.window == nullptr) {
        return false;
    }
    seen.caption = driver::storedText(seen.window);
    seen.text = driver::storedText(GetDlgItem(seen.window, driver::kMessageBoxTextId));
    boxes.push_back(seen);
    const bool yesNo = GetDlgItem(seen.window, IDYES) != nullptr;
    driver::clickControl(seen.window, !yesNo ? IDOK : seen.caption == declined ? IDNO : IDYES);
    driver::waitForWindowGone(seen.window);
    return true;
}

// Whether the dialog waits for the player: shown, taking input, and done with every click
// posted to it before (its thread pumps messages again, and no box of its process is open).
bool waitsForThePlayer(HWND dialog, DWORD processId) {
    return driver::waitForIdle(dialog) && IsWindowVisible(dialog) && IsWindowEnabled(dialog) &&
           driver::waitForMessageBox(processId, 0) == nullptr;
}

// Answers every box of the program and the processes it started (any process: the uninstaller
// works from a temporary copy of itself) until all of them have ended.
void answerUntilAllEnded(const Program& program, std::vector<driver::MessageBoxSeen>& boxes) {
    EXPECT_TRUE(driver::waitUntil(
        [&] {
            answerNextBox(0, boxes, 100);
            return program.allEnded();
        },
        "every process started by process " + std::to_string(program.id()) + " ended"))
        << driver::missedEvent();
}

// Whether the text holds a text of the table (the messages quote them whole).
bool holdsATableText(const std::string& text) {
    for (int id = 0; id < textTableCount(); ++id) {
        const std::string entry = translate(id);
        if (entry.size() > 8 && text.find(entry) != std::string::npos) {
            return true;
        }
    }
    return false;
}

struct Played {
    std::vector<driver::MessageBoxSeen> boxes;
    DWORD exitCode = STILL_ACTIVE;

    std::string shown() const {
        std::string all;
        for (const driver::MessageBoxSeen& box : boxes) {
            all += "[" + box.caption + ": " + box.text + "] ";
        }
        return all;
    }
    bool toldInTableWords() const {
        for (const driver::MessageBoxSeen& box : boxes) {
            if (holdsATableText(box.caption) || holdsATableText(box.text)) {
                return true;
            }
        }
        return false;
    }
};

// One run of the uninstaller played to its end: the temporary copy that does the work is the
// process that shows the confirmation; every box is answered (Yes, else OK; No to the box
// captioned declined) until it ends, and then the uninstaller started ends with the copy's
// outcome.
struct Uninstalled {
    std::vector<driver::MessageBoxSeen> boxes;
    DWORD copyExitCode = STILL_ACTIVE;
    DWORD exitCode = STILL_ACTIVE;

    const driver::MessageBoxSeen* boxCaptioned(const std::string& caption) const {
        for (const driver::MessageBoxSeen& box : boxes) {
            if (box.caption == caption) {
                return &box;
            }
        }
        return nullptr;
    }
};

Uninstalled uninstall(const std::string& folder, const std::string& declined = "") {
    Uninstalled run;
    Program uninstaller;
    if (!uninstaller.start(folder + "uninstal.exe", "", folder)) {
        ADD_FAILURE() << "uninstal.exe did not start in " << folder;
        return run;
    }
    HWND first = driver::waitForMessageBox(0);
    if (first == nullptr) {
        ADD_FAILURE() << "the uninstaller showed no box";
        return run;
    }
    DWORD copyId = 0;
    GetWindowThreadProcessId(first, &copyId);
    HANDLE copy = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, copyId);
    const DWORD start = GetTickCount();
    while (WaitForSingleObject(copy, 0) == WAIT_TIMEOUT &&
           GetTickCount() - start < kInstallLimitMs) {
        answerNextBox(copyId, run.boxes, 300, declined);
    }
    if (!GetExitCodeProcess(copy, &run.copyExitCode) || run.copyExitCode == STILL_ACTIVE) {
        ADD_FAILURE() << "the uninstaller's copy never ended";
    }
    CloseHandle(copy);
    run.exitCode = uninstaller.waitForExit();
    EXPECT_EQ(run.exitCode, run.copyExitCode) << "the uninstaller's outcome is its copy's";
    return run;
}

bool uninstallEntryExists() {
    HKEY key;
    if (RegOpenKeyExA(
            HKEY_LOCAL_MACHINE,
            "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Starlance Dark Tide", 0,
            KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

class FaultScenario : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        removeTree(kOutside);
        CreateDirectoryA(kOutside, nullptr);
        CreateDirectoryA((std::string(kOutside) + "saves").c_str(), nullptr);
        writeFile(std::string(kOutside) + "saves\\slot1.wsg", "another game's saved game");
        writeFile(std::string(kOutside) + "scores.dkt", "another game's scores");
        otherGameBefore = listTree(kOutside);
        productBefore = listTree(productFolder());
    }
    void TearDown() override {
        removeTree(kOutside);
        removeTree("C:\\Games\\");
        Scenario::TearDown();
    }

    // Answers every box the way a player who wants the game would (Yes, else OK) until the
    // program ends; a dialog left waiting is cancelled.
    void playUntilExit(Program& program, Played& played, DWORD limitMs = kInstallLimitMs) {
        const DWORD start = GetTickCount();
        while (played.exitCode == STILL_ACTIVE && GetTickCount() - start < limitMs) {
            if (!answerNextBox(program.id(), played.boxes, 300)) {
                // An install dialog or the main window that stays: the player gives up.
                HWND dialog = driver::enabledDialog(program.id());
                if (dialog != nullptr &&
                    driver::storedText(dialog) != text(TEXT_PROGRESS_INSTALLING) &&
                    waitsForThePlayer(dialog, program.id())) {
                    driver::clickControl(dialog, IDCANCEL);
                    driver::waitForIdle(dialog);
                }
            }
            played.exitCode = program.waitForExit(0);
        }
    }

    // Install with the folder typed into the Change the Install Directory dialog; beforeCopy
    // runs once the Install Game dialog has measured the product.
    Played install(Program& launcher, const std::string& folder,
                   const std::function<void()>& beforeCopy = {}) {
        Played played;
        HWND main = mainWindow(launcher);
        if (main == nullptr) {
            return played;
        }
        driver::clickControl(main, IDC_INSTALL_PLAY);
        HWND installGame = driver::waitForWindow(launcher.id(), driver::kDialogClass,
                                                 text(TEXT_INSTALL_GAME_TITLE).c_str());
        EXPECT_NE(installGame, nullptr) << "no Install Game dialog";
        if (installGame == nullptr) {
            return played;
        }
        if (!folder.empty() && !typeFolder(launcher, installGame, folder, played)) {
            playUntilExit(launcher, played);
            return played;
        }
        if (beforeCopy) {
            beforeCopy();
        }
        driver::clickControl(installGame, IDC_INSTALL);
        playUntilExit(launcher, played);
        return played;
    }

    // False when the dialog refused the folder (and was cancelled).
    bool typeFolder(Program& launcher, HWND installGame, const std::string& folder,
                    Played& played) {
        driver::clickControl(installGame, IDC_CHANGE_DIRECTORY);
        HWND change = driver::waitForWindow(launcher.id(), driver::kDialogClass,
                                            text(TEXT_CHANGE_DIRECTORY_TITLE).c_str());
        EXPECT_NE(change, nullptr) << "no Change the Install Directory dialog";
        if (change == nullptr) {
            return false;
        }
        driver::setControlText(change, IDC_PATH_EDIT, folder);
        driver::clickControl(change, IDOK);
        // Each click brings a box or closes the dialog; a refusal leaves it waiting.
        for (;;) {
            EXPECT_TRUE(driver::waitUntil(
                [&] {
                    return !IsWindowVisible(change) ||
                           driver::waitForMessageBox(launcher.id(), 0) != nullptr;
                },
                "a box or the Change the Install Directory dialog closed"))
                << driver::missedEvent();
            if (!IsWindowVisible(change) ||
                !answerNextBox(launcher.id(), played.boxes, driver::kDefaultWaitMs)) {
                return !IsWindowVisible(change);
            }
            if (waitsForThePlayer(change, launcher.id())) {
                driver::clickControl(change, IDCANCEL);
                driver::waitForWindowGone(change);
                return false;
            }
        }
    }

    // What every fault scenario must leave: nothing outside changed, the source whole.
    void expectNothingLost(const std::string& source, const Listing& sourceBefore) {
        EXPECT_EQ(listTree(kOutside), otherGameBefore) << "outside the install directory";
        EXPECT_EQ(listTree(source), sourceBefore) << source;
    }
    void expectNothingLost() { expectNothingLost(productFolder(), productBefore); }

    static void expectNotInstalled() {
        RegGame::setDefaults();
        EXPECT_FALSE(RegGame::load() && RegGame::isInstalled()) << "recorded as installed";
    }

    static void expectGone(const std::string& folder) {
        EXPECT_EQ(listTree(folder), Listing{}) << folder << " keeps what a failed install copied";
    }

    Listing otherGameBefore;
    Listing productBefore;
};

TEST_F(FaultScenario, AReadOnlyCdInstallsAndUninstallsCompletely) {
    const Listing cdBefore = listTree(kCd);
    ASSERT_FALSE(cdBefore.empty()) << "run through with-fault-drives";
    Program launcher;
    ASSERT_TRUE(launcher.start(std::string(kCd) + "setup.exe", "", kCd));
    const std::string folder = "C:\\Games\\Dark Tide\\";
    const Played played = install(launcher, folder);
    EXPECT_EQ(played.exitCode, 0u) << played.shown();
    for (const driver::MessageBoxSeen& box : played.boxes) {
        EXPECT_TRUE(box.text == askedAbout(text(TEXT_CONFIRM_PATH), folder) ||
                    box.text == askedAbout(text(TEXT_CREATE_DIRECTORY), folder))
            << "only the chosen folder's questions: " << played.shown();
    }
    RegGame::setDefaults();
    ASSERT_TRUE(RegGame::load());
    EXPECT_TRUE(RegGame::isInstalled());
    for (const auto& [name, size] : listTree(folder)) {
        const DWORD attributes = GetFileAttributesA((folder + name).c_str());
        EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u) << name << " stays read-only";
    }
    expectNothingLost(kCd, cdBefore);

    // Everything it installed can go again: the uninstaller works from a copy of itself, a
    // process of its own, whose boxes are answered until the folder is gone.
    Program uninstaller;
    ASSERT_TRUE(uninstaller.start(folder + "uninstal.exe", "", folder));
    std::vector<driver::MessageBoxSeen> removal;
    answerUntilAllEnded(uninstaller, removal);
    EXPECT_FALSE(pathPresent(folder)) << removal.size() << " boxes";
}

TEST_F(FaultScenario, ASourceFileThatVanishesStopsTheInstallAndUndoesIt) {
    const std::string folder = "C:\\Games\\Dark Tide\\";
    Program launcher;
    startLauncher(launcher);
    Listing sourceLeft;
    const Played played = install(launcher, folder, [&] {
        ASSERT_TRUE(DeleteFileA((productFolder() + "readme.txt").c_str()));
        sourceLeft = listTree(productFolder());
    });
    EXPECT_NE(played.exitCode, STILL_ACTIVE);
    EXPECT_TRUE(played.toldInTableWords()) << played.shown();
    expectNotInstalled();
    expectGone(folder);
    expectNothingLost(productFolder(), sourceLeft);
}

TEST_F(FaultScenario, ADriveThatFillsUpMidCopyStopsTheInstallAndUndoesIt) {
    // The product is measured first; then one file grows past the room the drive has.
    const std::string folder = std::string(kSmallDrive) + "Dark Tide\\";
    Program launcher;
    startLauncher(launcher);
    Listing sourceGrown;
    const Played played = install(launcher, folder, [&] {
        std::ofstream(productFolder() + "readme.txt", std::ios::app | std::ios::binary)
            << std::string(2 * 1024 * 1024, 'x');
        sourceGrown = listTree(productFolder());
    });
    EXPECT_NE(played.exitCode, STILL_ACTIVE);
    EXPECT_TRUE(played.toldInTableWords()) << played.shown();
    expectNotInstalled();
    expectGone(kSmallDrive);
    expectNothingLost(productFolder(), sourceGrown);
}

TEST_F(FaultScenario, ALauncherKilledMidCopyInstallsWhenStartedAgain) {
    // A big file keeps the copy going long enough to be interrupted.
    const std::string big = productFolder() + "zz_big.dat";
    {
        std::ofstream file(big, std::ios::binary);
        file.seekp(600LL * 1024 * 1024 - 1);
        file.put('\0');
    }
    std::ofstream(productFolder() + "maximum.cfg", std::ios::app | std::ios::binary)
        << "zz_big.dat \"\"\r\n";
    const Listing source = listTree(productFolder());
    const std::string folder = "C:\\Games\\Dark Tide\\";
    {
        Program launcher;
        startLauncher(launcher);
        HWND main = mainWindow(launcher);
        ASSERT_NE(main, nullptr);
        driver::clickControl(main, IDC_INSTALL_PLAY);
        HWND installGame = driver::waitForWindow(launcher.id(), driver::kDialogClass,
                                                 text(TEXT_INSTALL_GAME_TITLE).c_str());
        ASSERT_NE(installGame, nullptr);
        driver::clickControl(installGame, IDC_INSTALL);
        // The default folder is new: the question whether to make it.
        std::vector<driver::MessageBoxSeen> question;
        ASSERT_TRUE(answerNextBox(launcher.id(), question, driver::kDefaultWaitMs))
            << driver::missedEvent();
        // The big file is the last of the script: once its copy has begun, the kill comes.
        ASSERT_TRUE(driver::waitUntil([&] { return pathPresent(folder + "zz_big.dat"); },
                                      "the copy reaching the big file"))
            << driver::missedEvent();
        EXPECT_EQ(launcher.waitForExit(0), STILL_ACTIVE) << "the copy ended before the kill";
    } // the kill
    expectNotInstalled();
    EXPECT_EQ(listTree(productFolder()), source) << "the source lost files to the killed copy";

    Program again;
    startLauncher(again);
    const Played played = install(again, "");
    EXPECT_EQ(played.exitCode, 0u) << played.shown();
    RegGame::setDefaults();
    EXPECT_TRUE(RegGame::load() && RegGame::isInstalled());
    EXPECT_TRUE(pathPresent(folder + "zz_big.dat"));
    EXPECT_EQ(listTree(kOutside), otherGameBefore);
}

TEST_F(FaultScenario, AnInstallDirectoryThatCannotBeMadeIsReported) {
    for (const std::string& folder : {std::string(kOutside) + "scores.dkt\\Dark Tide\\",
                                      std::string(kReadOnlyDrive) + "Dark Tide\\"}) {
        Program launcher;
        startLauncher(launcher);
        const Played played = install(launcher, folder);
        EXPECT_NE(played.exitCode, STILL_ACTIVE) << folder;
        EXPECT_TRUE(played.toldInTableWords()) << folder << ": " << played.shown();
        expectNotInstalled();
        expectNothingLost();
    }
}

TEST_F(FaultScenario, TheUninstallerNeitherFollowsLinksNorTakesLookAlikes) {
    // X:\linked\Saves is a link to X:\outside, made by with-fault-drives.
    const std::string folder = "X:\\linked\\";
    const std::string outside = "X:\\outside\\";
    ASSERT_TRUE(pathPresent(folder + "Saves")) << "run through with-fault-drives";
    writeFile(outside + "slot1.wsg", "a saved game behind a link");
    writeFile(outside + "scores.dkt", "scores behind a link");
    writeFile(outside + "readme.txt", "the player's read-me behind a link");
    writeFile(outside + "letter.bin", "the player's letter behind a link");
    const Listing outsideBefore = listTree(outside);
    recordInstallation(folder, {"uninstal.exe", "maximum.cfg"});
    writeFile(folder + "scores.dkt", "the game's scores");
    // An edited script and an extra file that reach the player's files through the link.
    std::ofstream(folder + "maximum.cfg", std::ios::app | std::ios::binary)
        << "readme.txt Saves\r\n";
    RegGame::loadExtraFiles();
    RegGame::addExtraFile((folder + "Saves\\letter.bin").c_str());
    for (const char* lookAlike : {"keep.dktx", "keep2.dkt_backup", "letter.wsgold"}) {
        writeFile(folder + lookAlike, "not the game's");
    }
    Program uninstaller;
    ASSERT_TRUE(uninstaller.start(folder + "uninstal.exe", "", folder));
    std::vector<driver::MessageBoxSeen> boxes;
    answerUntilAllEnded(uninstaller, boxes);
    EXPECT_FALSE(pathPresent(folder + "scores.dkt"));
    for (const char* lookAlike : {"keep.dktx", "keep2.dkt_backup", "letter.wsgold"}) {
        EXPECT_TRUE(pathPresent(folder + lookAlike)) << lookAlike;
    }
    EXPECT_EQ(listTree(outside), outsideBefore) << "behind the link";
    expectNothingLost();
}

TEST_F(FaultScenario, AnEmptyOrRelativeRecordedDirectoryIsLeftAlone) {
    const std::string folder = scratchFolder();
    for (const char* recorded : {"", "Games\\Dark Tide\\"}) {
        recordInstallation(folder, {"uninstal.exe", "maximum.cfg"});
        RegGame::setInstallDir(recorded);
        ASSERT_TRUE(RegGame::save());
        writeFile(folder + "scores.dkt", "the game's scores");
        const Listing installed = listTree(folder);
        Program uninstaller;
        ASSERT_TRUE(uninstaller.start(folder + "uninstal.exe", "", folder));
        std::vector<driver::MessageBoxSeen> boxes;
        answerUntilAllEnded(uninstaller, boxes);
        EXPECT_EQ(listTree(folder), installed) << "recorded '" << recorded << "'";
        ASSERT_FALSE(boxes.empty()) << recorded;
        EXPECT_TRUE(holdsATableText(boxes[0].text)) << boxes[0].text;
        expectNothingLost();
    }
}

// A script entry that leaves the folder it is copied from or into is unreadable data: the install
// ends in the script's fatal report before anything is copied or moved.
TEST_F(FaultScenario, AnInstallScriptEntryLeavingTheInstallationEndsInTheFatalReport) {
    const std::string docs = "C:\\Games\\Docs\\";
    CreateDirectoryA("C:\\Games", nullptr);
    CreateDirectoryA(docs.c_str(), nullptr);
    writeFile(docs + "readme.txt", "the player's own read-me");
    const std::string beside = productFolder() + "..\\PlayerStuff\\";
    CreateDirectoryA(beside.c_str(), nullptr);
    writeFile(beside + "letter.txt", "the player's letter");
    const std::string script = readFile(productFolder() + "maximum.cfg");
    const struct {
        std::string entry;
        std::string token;
    } cases[] = {
        {"readme.txt \"..\\Docs\"", "..\\Docs"},
        {"\"..\\PlayerStuff\\letter.txt\" \"\"", "..\\PlayerStuff\\letter.txt"},
        {"readme.txt \"C:\\Games\\Docs\"", "C:\\Games\\Docs"},
    };
    for (const auto& [entry, token] : cases) {
        writeFile(productFolder() + "maximum.cfg", script + entry + "\r\n");
        const Listing source = listTree(productFolder());
        Program launcher;
        startLauncher(launcher);
        HWND main = mainWindow(launcher);
        ASSERT_NE(main, nullptr) << entry;
        driver::clickControl(main, IDC_INSTALL_PLAY);
        Played played;
        playUntilExit(launcher, played);
        EXPECT_EQ(played.exitCode, 3u) << entry << ": " << played.shown();
        ASSERT_EQ(played.boxes.size(), 1u) << entry << ": " << played.shown();
        EXPECT_EQ(played.boxes[0].caption, "Fatal");
        EXPECT_EQ(played.boxes[0].text.rfind("(CFGP (5)) ConfigParser::load file '", 0), 0u)
            << played.boxes[0].text;
        EXPECT_NE(played.boxes[0].text.find("'" + token + "' is no path inside the folder"),
                  std::string::npos)
            << played.boxes[0].text;
        expectNotInstalled();
        EXPECT_EQ(readFile(docs + "readme.txt"), "the player's own read-me") << entry;
        EXPECT_EQ(readFile(beside + "letter.txt"), "the player's letter") << entry;
        EXPECT_EQ(listTree(productFolder()), source) << entry;
        EXPECT_FALSE(pathPresent("C:\\Games\\Dark Tide\\")) << entry;
    }
    removeTree(beside);
}

// The uninstall reads its script and its extra files from places anyone can edit: entries that
// reach outside the installation are passed over, and the rest of it goes.
TEST_F(FaultScenario, AnUninstallDeletesNothingOutsideTheInstallationWhateverItsListsSay) {
    const std::string folder = "C:\\Games\\Dark Tide\\";
    const std::string docs = "C:\\Games\\Docs\\";
    const std::string thesis = "C:\\users\\Public\\Documents\\thesis.txt";
    CreateDirectoryA("C:\\Games", nullptr);
    CreateDirectoryA(docs.c_str(), nullptr);
    writeFile(docs + "readme.txt", "the player's own read-me");
    writeFile(thesis, "the player's thesis");
    recordInstallation(folder, {"uninstal.exe", "install.iff", "readme.txt", "DarkTide.exe"});
    writeFile(folder + "maximum.cfg",
              "setup.exe \"\"\r\nuninstal.exe \"\"\r\ninstall.iff \"\"\r\nDarkTide.exe \"\"\r\n"
              "readme.txt \"\"\r\nmaximum.cfg \"\"\r\nreadme.txt \"..\\Docs\"\r\n"
              "\"..\\Docs\\readme.txt\" \"\"\r\n\"C:\\Games\\Docs\\readme.txt\" \"\"\r\n"
              "readme.txt \"C:\\Games\\Docs\"\r\n");
    RegGame::loadExtraFiles();
    for (const std::string& extra :
         {thesis, docs + "readme.txt", folder + "..\\Docs\\readme.txt",
          std::string(kOutside) + "saves", std::string(kOutside) + "scores.dkt",
          folder + "register.bin"}) {
        RegGame::addExtraFile(extra.c_str());
    }
    writeFile(folder + "register.bin", "the game's registration");
    const Uninstalled run = uninstall(folder);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_FALSE(pathPresent(folder));
    EXPECT_EQ(readFile(docs + "readme.txt"), "the player's own read-me");
    EXPECT_EQ(readFile(thesis), "the player's thesis");
    DeleteFileA(thesis.c_str());
    expectNotInstalled();
    expectNothingLost();
}

// A file the uninstall cannot delete (held open as a running game holds its archive) is named;
// the record, the uninstall entry and what a second run needs stay, and the run ends with its
// failure code. Once the file is let go, a second run removes the rest.
TEST_F(FaultScenario, AnUninstallThatCannotDeleteAFileSaysSoAndASecondRunFinishes) {
    const std::string folder = "C:\\Games\\Dark Tide\\";
    CreateDirectoryA("C:\\Games", nullptr);
    recordInstallation(folder, {"Launcher.exe", "uninstal.exe", "install.iff", "DarkTide.exe",
                                "gl_6.dll", "readme.txt", "data.tre", "music.tre", "speech.tre",
                                "maximum.cfg", "programs.cfg"});
    ASSERT_TRUE(RegGame::createUninstallEntry());
    HANDLE held = CreateFileA((folder + "data.tre").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const Uninstalled first = uninstall(folder);
    CloseHandle(held);
    EXPECT_EQ(first.exitCode, 2u);
    const driver::MessageBoxSeen* told =
        first.boxCaptioned(text(TEXT_UNINSTALL_INCOMPLETE_CAPTION));
    ASSERT_NE(told, nullptr) << "nothing told the player";
    EXPECT_EQ(told->text, text(TEXT_UNINSTALL_INCOMPLETE) + "\r\n\r\n" + folder +
                              "data.tre\r\n\r\n" + text(TEXT_UNINSTALL_INCOMPLETE_ADVICE));
    for (const char* file :
         {"data.tre", "uninstal.exe", "setup.exe", "install.iff", "maximum.cfg", "programs.cfg"}) {
        EXPECT_TRUE(pathPresent(folder + file)) << file;
    }
    for (const char* file : {"Launcher.exe", "DarkTide.exe", "music.tre", "readme.txt"}) {
        EXPECT_FALSE(pathPresent(folder + file)) << file;
    }
    RegGame::setDefaults();
    EXPECT_TRUE(RegGame::load() && RegGame::isInstalled());
    EXPECT_TRUE(uninstallEntryExists());

    const Uninstalled second = uninstall(folder);
    EXPECT_EQ(second.exitCode, 0u);
    EXPECT_EQ(second.boxCaptioned(text(TEXT_UNINSTALL_INCOMPLETE_CAPTION)), nullptr);
    EXPECT_FALSE(pathPresent(folder));
    expectNotInstalled();
    EXPECT_FALSE(uninstallEntryExists());
    expectNothingLost();
}

// The player's own folder, typed into the chooser, is refused and nothing in it changes.
TEST_F(FaultScenario, ThePlayersOwnFolderIsRefusedAndKeptAsItWas) {
    const std::string play = "C:\\Play\\";
    CreateDirectoryA(play.c_str(), nullptr);
    CreateDirectoryA((play + "Other").c_str(), nullptr);
    for (const char* file :
         {"readme.txt", "apps.cfg", "notes.dkt", "scores.sim", "Other\\slot.wsg"}) {
        writeFile(play + file, std::string("the player's ") + file);
    }
    const Listing before = listTree(play);
    Program launcher;
    startLauncher(launcher);
    const Played played = install(launcher, "C:\\Play");
    EXPECT_NE(played.exitCode, STILL_ACTIVE);
    bool refused = false;
    for (const driver::MessageBoxSeen& box : played.boxes) {
        refused = refused || box.text == text(TEXT_BAD_PATH_1) + "\r\n" + play + "\r\n" +
                                             text(TEXT_FOLDER_NOT_OURS);
    }
    EXPECT_TRUE(refused) << played.shown();
    EXPECT_EQ(listTree(play), before);
    for (const char* file :
         {"readme.txt", "apps.cfg", "notes.dkt", "scores.sim", "Other\\slot.wsg"}) {
        EXPECT_EQ(readFile(play + file), std::string("the player's ") + file);
    }
    expectNotInstalled();
    expectNothingLost();
    removeTree("C:\\Play");
}

// An install cut short leaves the only copies of the archives in the installation, which is
// recorded as begun: its uninstaller gives up nothing, and Install finishes it.
TEST_F(FaultScenario, AnInstallThatNeverFinishedIsLeftToInstallNotToTheUninstall) {
    const std::string folder = "C:\\Games\\Dark Tide\\";
    CreateDirectoryA("C:\\Games", nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const char* file : {"uninstal.exe", "install.iff"}) {
        ASSERT_TRUE(CopyFileA((productFolder() + file).c_str(), (folder + file).c_str(), FALSE));
    }
    for (const char* archive : {"data.tre", "music.tre", "speech.tre"}) {
        ASSERT_TRUE(MoveFileA((productFolder() + archive).c_str(), (folder + archive).c_str()));
    }
    RegGame::setDefaults();
    RegGame::setInstallDir(folder.c_str());
    std::snprintf(RegGame::sourcePath(), kRegGamePathCapacity, "%s", productFolder().c_str());
    RegGame::setInstalled(false);
    RegGame::setInstallSize(2);
    ASSERT_TRUE(RegGame::save());
    const Uninstalled run = uninstall(folder);
    EXPECT_EQ(run.exitCode, 2u);
    const driver::MessageBoxSeen* told = run.boxCaptioned(text(TEXT_UNINSTALL_DECLINED_CAPTION));
    ASSERT_NE(told, nullptr) << "nothing told the player";
    EXPECT_EQ(told->text.rfind(text(TEXT_INSTALL_NOT_FINISHED) + "\r\n" + folder, 0), 0u)
        << told->text;
    EXPECT_EQ(run.boxCaptioned(text(TEXT_UNINSTALL_CONFIRM_CAPTION)), nullptr);

    Program launcher;
    startLauncher(launcher);
    const Played played = install(launcher, "");
    EXPECT_EQ(played.exitCode, 0u) << played.shown();
    RegGame::setDefaults();
    EXPECT_TRUE(RegGame::load() && RegGame::isInstalled());
    for (const char* file : {"data.tre", "music.tre", "speech.tre", "DarkTide.exe", "readme.txt"}) {
        EXPECT_TRUE(readBytes(folder + file) ==
                    readBytes(std::string(STARLANCE_SAMPLE_PRODUCT) + "/" + file))
            << file << " not whole in the installation";
    }
    EXPECT_EQ(listTree(kOutside), otherGameBefore);
}

// A script held open and read-only files: the player is told what stayed, the launcher still
// finds the game recorded in between, and a second run finishes once the script is let go.
TEST_F(FaultScenario, HeldAndReadOnlyFilesLeaveAnUninstallThatASecondRunFinishes) {
    const std::string folder = "C:\\Games\\Dark Tide\\";
    CreateDirectoryA("C:\\Games", nullptr);
    recordInstallation(folder, {"Launcher.exe", "uninstal.exe", "install.iff", "DarkTide.exe",
                                "maximum.cfg", "programs.cfg"});
    for (const char* file : {"scores.dkt", "slot1.wsg", "DarkTide.exe"}) {
        writeFile(folder + file, "the game's");
        ASSERT_TRUE(SetFileAttributesA((folder + file).c_str(), FILE_ATTRIBUTE_READONLY)) << file;
    }
    HANDLE held = CreateFileA((folder + "maximum.cfg").c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const Uninstalled first = uninstall(folder);
    EXPECT_EQ(first.exitCode, 2u);
    const driver::MessageBoxSeen* told =
        first.boxCaptioned(text(TEXT_UNINSTALL_INCOMPLETE_CAPTION));
    ASSERT_NE(told, nullptr) << "nothing told the player";
    EXPECT_NE(told->text.find(folder + "maximum.cfg"), std::string::npos) << told->text;
    EXPECT_EQ(first.boxCaptioned(text(TEXT_SAVED_GAMES_RESULT_CAPTION)), nullptr)
        << "a notice claimed the saved games and the game removed";
    for (const char* file : {"scores.dkt", "slot1.wsg", "DarkTide.exe"}) {
        EXPECT_FALSE(pathPresent(folder + file)) << file;
    }
    for (const char* file : {"setup.exe", "maximum.cfg", "uninstal.exe"}) {
        EXPECT_TRUE(pathPresent(folder + file)) << file;
    }
    {
        Program launcher;
        HWND main = startWithMainWindow(launcher);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(driver::controlText(main, IDC_INSTALL_PLAY), text(TEXT_PLAY));
        driver::clickControl(main, IDCANCEL);
        EXPECT_EQ(launcher.waitForExit(), 0u);
    }
    CloseHandle(held);
    const Uninstalled second = uninstall(folder);
    EXPECT_EQ(second.exitCode, 0u);
    EXPECT_FALSE(pathPresent(folder));
    expectNotInstalled();
    expectNothingLost();
}

// A damaged install type is read as the one the install writes; without its script the uninstall
// names what stayed and keeps the record until the player has dealt with it.
TEST_F(FaultScenario, AnUninstallThatCannotReadItsScriptNamesWhatStayed) {
    const std::string folder = "C:\\Games\\Dark Tide\\";
    CreateDirectoryA("C:\\Games", nullptr);
    for (const bool scriptMissing : {false, true}) {
        recordInstallation(
            folder, {"uninstal.exe", "install.iff", "DarkTide.exe", "readme.txt", "maximum.cfg"});
        if (scriptMissing) {
            ASSERT_TRUE(DeleteFileA((folder + "maximum.cfg").c_str()));
        } else {
            RegGame::setInstallSize(7);
            ASSERT_TRUE(RegGame::save());
        }
        const Uninstalled run = uninstall(folder);
        if (!scriptMissing) {
            EXPECT_EQ(run.exitCode, 0u);
            EXPECT_FALSE(pathPresent(folder)) << "a damaged install type";
            continue;
        }
        EXPECT_EQ(run.exitCode, 2u);
        const driver::MessageBoxSeen* told =
            run.boxCaptioned(text(TEXT_UNINSTALL_INCOMPLETE_CAPTION));
        ASSERT_NE(told, nullptr) << "nothing told the player";
        EXPECT_EQ(told->text, text(TEXT_UNLISTED_FILES_LEFT) + "\r\n\r\n" + folder +
                                  "DarkTide.exe\r\n" + folder + "readme.txt\r\n\r\n" +
                                  text(TEXT_UNLISTED_FILES_ADVICE));
        RegGame::setDefaults();
        EXPECT_TRUE(RegGame::load() && RegGame::isInstalled());
        for (const char* file : {"DarkTide.exe", "readme.txt"}) {
            ASSERT_TRUE(DeleteFileA((folder + file).c_str())) << file;
        }
        EXPECT_EQ(uninstall(folder).exitCode, 0u);
        EXPECT_FALSE(pathPresent(folder)) << "once the player deleted what stayed";
    }
    expectNotInstalled();
    expectNothingLost();
}

// Keys that other tools keep below the game's go with the record.
TEST_F(FaultScenario, AnUninstallTakesTheRecordWithTheKeysBelowIt) {
    const std::string folder = "C:\\Games\\Dark Tide\\";
    CreateDirectoryA("C:\\Games", nullptr);
    recordInstallation(folder, {"uninstal.exe", "install.iff"});
    char key[MAX_PATH];
    RegGame::keyPath(key, sizeof key);
    HKEY below;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(key) + "\\Patches").c_str(), 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &below, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(below);
    EXPECT_EQ(uninstall(folder).exitCode, 0u);
    char recorded[MAX_PATH];
    EXPECT_FALSE(RegGame::recordedInstallDir(recorded, sizeof recorded));
    EXPECT_FALSE(pathPresent(folder));
}

// Folders that were there before the install are the player's, however empty: the uninstall
// takes only the folders the install made.
TEST_F(FaultScenario, AnUninstallRemovesOnlyTheFoldersTheInstallMade) {
    const struct {
        const char* existing;
        const char* folder;
        const char* made;
    } cases[] = {
        {"C:\\users\\Public\\Music\\", "C:\\users\\Public\\Music\\Dark Tide\\", ""},
        {"C:\\Games\\", "C:\\Games\\New\\Dark Tide\\", "C:\\Games\\New\\"},
        {"C:\\Games\\Dark Tide\\", "C:\\Games\\Dark Tide\\", ""},
    };
    for (const auto& [existing, folder, made] : cases) {
        CreateDirectoryA("C:\\Games", nullptr);
        CreateDirectoryA(existing, nullptr);
        Program launcher;
        startLauncher(launcher);
        const Played played = install(launcher, folder);
        EXPECT_EQ(played.exitCode, 0u) << folder << ": " << played.shown();
        EXPECT_EQ(uninstall(folder).exitCode, 0u) << folder;
        EXPECT_TRUE(pathPresent(existing)) << existing << " was there before the install";
        EXPECT_TRUE(std::string(existing) == folder || !pathPresent(folder)) << folder;
        EXPECT_TRUE(made[0] == '\0' || !pathPresent(made)) << made << " was made by the install";
        // A fresh CD and no folder of the player's for the next case.
        removeTree(productFolder());
        ASSERT_TRUE(copyTree(STARLANCE_SAMPLE_PRODUCT,
                             productFolder().substr(0, productFolder().size() - 1)));
        removeTree("C:\\Games\\");
    }
    expectNotInstalled();
}

// A shortcut of the game's name on the desktop that the install did not make stays.
TEST_F(FaultScenario, ThePlayersOwnDesktopShortcutOfTheGamesNameStays) {
    char desktop[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT,
                               desktop),
              S_OK);
    const std::string link = std::string(desktop) + "\\Dark Tide.lnk";
    ASSERT_TRUE(FileTransfer::createShortcut("C:\\OtherGame\\DarkTide.exe", link.c_str(), "mine"));
    const std::string before = readBytes(link);
    const std::string folder = "C:\\Games\\Dark Tide\\";
    Program launcher;
    startLauncher(launcher);
    const Played played = install(launcher, folder, [&] {
        HWND installGame = driver::waitForWindow(launcher.id(), driver::kDialogClass,
                                                 text(TEXT_INSTALL_GAME_TITLE).c_str());
        SendDlgItemMessageA(installGame, IDC_DESKTOP_ICON, BM_SETCHECK, BST_UNCHECKED, 0);
    });
    EXPECT_EQ(played.exitCode, 0u) << played.shown();
    EXPECT_EQ(readBytes(link), before) << "the install made no desktop icon";
    EXPECT_EQ(uninstall(folder).exitCode, 0u);
    EXPECT_EQ(readBytes(link), before) << "the player's shortcut";
    DeleteFileA(link.c_str());
}

// A CD gives nothing up, archives included, even on a drive of CD-ROM type whose files could be
// renamed (a copied disc mapped as a CD-ROM drive).
TEST_F(FaultScenario, AWritableCdRomDriveKeepsItsArchives) {
    const std::string cd = "V:\\";
    const Listing cdBefore = listTree(cd);
    ASSERT_FALSE(cdBefore.empty()) << "run through with-fault-drives";
    ASSERT_EQ(GetDriveTypeA(cd.c_str()), UINT(DRIVE_CDROM));
    const std::string folder = "C:\\Games\\Dark Tide\\";
    Program launcher;
    ASSERT_TRUE(launcher.start(cd + "setup.exe", "", cd));
    const Played played = install(launcher, folder);
    EXPECT_EQ(played.exitCode, 0u) << played.shown();
    EXPECT_EQ(listTree(cd), cdBefore) << "the disc gave up files";
    EXPECT_EQ(uninstall(folder).exitCode, 0u);
    EXPECT_FALSE(pathPresent(folder));
    EXPECT_EQ(listTree(cd), cdBefore);
}

// Where the uninstaller cannot go on it says why, removes nothing and ends with its failure code:
// a program of the game running, no room for its temporary copy, a record of another folder.
TEST_F(FaultScenario, AnUninstallerThatCannotGoOnSaysWhyAndRemovesNothing) {
    const std::string folder = "C:\\Games\\Dark Tide\\";
    const std::string leftover = "C:\\Games\\Leftover\\";
    CreateDirectoryA("C:\\Games", nullptr);
    recordInstallation(folder, {"uninstal.exe", "install.iff", "DarkTide.exe", "maximum.cfg"});
    CreateDirectoryA(leftover.c_str(), nullptr);
    for (const char* file : {"uninstal.exe", "install.iff"}) {
        ASSERT_TRUE(CopyFileA((folder + file).c_str(), (leftover + file).c_str(), FALSE));
    }
    const Listing installed = listTree(folder);
    const Listing left = listTree(leftover);
    const struct {
        const char* what;
        std::string from;
        int told;
    } cases[] = {
        {"the launcher open", folder, TEXT_PRODUCT_RUNNING},
        {"a full temporary folder", folder, TEXT_NO_TEMPORARY_COPY},
        {"a record of another folder", leftover, TEXT_RECORDED_ELSEWHERE},
    };
    for (const auto& [what, from, told] : cases) {
        Program launcher;
        std::unique_ptr<ScopedEnvironment> temp;
        std::unique_ptr<ScopedEnvironment> tmp;
        if (told == TEXT_PRODUCT_RUNNING) {
            ASSERT_NE(startWithMainWindow(launcher), nullptr);
        }
        std::uint64_t fillerSize = 0;
        if (told == TEXT_NO_TEMPORARY_COPY) {
            fillerSize = fillDrive(kSmallDrive);
            temp = std::make_unique<ScopedEnvironment>("TEMP", kSmallDrive);
            tmp = std::make_unique<ScopedEnvironment>("TMP", kSmallDrive);
        }
        const Uninstalled run = uninstall(from);
        temp.reset();
        tmp.reset();
        EXPECT_EQ(run.exitCode, 2u) << what;
        ASSERT_EQ(run.boxes.size(), 1u) << what;
        EXPECT_NE(run.boxes[0].text.find(text(told)), std::string::npos)
            << what << ": " << run.boxes[0].text;
        EXPECT_EQ(listTree(folder), installed) << what;
        EXPECT_EQ(listTree(leftover), left) << what;
        RegGame::setDefaults();
        EXPECT_TRUE(RegGame::load() && RegGame::isInstalled()) << what;
        if (told == TEXT_PRODUCT_RUNNING) {
            driver::clickControl(mainWindow(launcher), IDCANCEL);
            EXPECT_EQ(launcher.waitForExit(), 0u);
        }
        if (told == TEXT_NO_TEMPORARY_COPY) {
            EXPECT_EQ(listTree(kSmallDrive), (Listing{{"filler", fillerSize}}))
                << "a cut-short copy left behind";
            DeleteFileA((std::string(kSmallDrive) + "filler").c_str());
        }
    }
    expectNothingLost();
}

TEST_F(FaultScenario, FiftyLaunchersStartedAtOnceShowOneMainWindow) {
    constexpr int kCount = 50;
    std::vector<Program> launchers(kCount);
    for (Program& launcher : launchers) {
        ASSERT_TRUE(launcher.start(productFolder() + "setup.exe", "", productFolder()));
    }
    int ended = 0;
    int withMainWindow = 0;
    Program* survivor = nullptr;
    for (Program& launcher : launchers) {
        const DWORD code = launcher.waitForExit(kInstallLimitMs / kCount);
        if (code == 0u) {
            ++ended;
        } else if (code == STILL_ACTIVE &&
                   driver::waitForWindow(launcher.id(), driver::kDialogClass,
                                         text(TEXT_LAUNCHER_TITLE).c_str(), 0) != nullptr) {
            ++withMainWindow;
            survivor = &launcher;
        } else {
            ADD_FAILURE() << "a launcher ended with " << code << " or runs without a window";
        }
    }
    EXPECT_EQ(withMainWindow, 1);
    EXPECT_EQ(ended, kCount - 1);
    if (survivor != nullptr) {
        driver::clickControl(mainWindow(*survivor), IDCANCEL);
        EXPECT_EQ(survivor->waitForExit(), 0u);
    }
}

TEST_F(FaultScenario, OverLongInstallDirectoriesAreRefusedOrInstalledWhole) {
    for (const std::size_t length : {200u, 259u, 260u, 261u, 1000u}) {
        // "C:\Games\" then a name of x that makes the whole path length characters long.
        std::string folder = "C:\\Games\\" + std::string(length - 10, 'x') + "\\";
        Program launcher;
        startLauncher(launcher);
        const Played played = install(launcher, folder);
        EXPECT_NE(played.exitCode, STILL_ACTIVE) << length;
        RegGame::setDefaults();
        if (RegGame::load() && RegGame::isInstalled()) {
            EXPECT_EQ(played.exitCode, 0u) << length << ": " << played.shown();
            EXPECT_TRUE(pathPresent(std::string(RegGame::installDir()) + "setup.exe")) << length;
            RegGame::remove();
            // The install took the product's files: a fresh CD for the next length.
            removeTree(productFolder());
            ASSERT_TRUE(copyTree(STARLANCE_SAMPLE_PRODUCT,
                                 productFolder().substr(0, productFolder().size() - 1)));
        } else {
            EXPECT_TRUE(played.toldInTableWords()) << length << ": " << played.shown();
            EXPECT_EQ(listTree(productFolder()), productBefore) << length;
        }
        removeTree("C:\\Games\\");
        EXPECT_EQ(listTree(kOutside), otherGameBefore) << length;
    }
}

TEST_F(FaultScenario, ASourceListedTwiceIsInstalledOnceAndDeletedOnce) {
    // The same file, and the same archive, on a second line of the script each.
    std::ofstream(productFolder() + "maximum.cfg", std::ios::app | std::ios::binary)
        << "readme.txt \"\"\r\ndata.tre \"\"\r\n";
    const std::string folder = "C:\\Games\\Dark Tide\\";
    Program launcher;
    startLauncher(launcher);
    const Played played = install(launcher, "");
    EXPECT_EQ(played.exitCode, 0u) << played.shown();
    for (const driver::MessageBoxSeen& box : played.boxes) {
        EXPECT_EQ(box.text.rfind(text(TEXT_CREATE_DIRECTORY) + "\r\n", 0), 0u) << played.shown();
    }
    RegGame::setDefaults();
    EXPECT_TRUE(RegGame::load() && RegGame::isInstalled());
    for (const std::string name : {"readme.txt", "data.tre"}) {
        EXPECT_EQ(readBytes(folder + name),
                  readBytes(std::string(STARLANCE_SAMPLE_PRODUCT) + "/" + name))
            << name;
        EXPECT_FALSE(pathPresent(productFolder() + name)) << name << " stays at the source";
    }
    EXPECT_EQ(listTree(kOutside), otherGameBefore);
}

// However the player types the folder, the install goes into its one canonical spelling and
// records that: the installed uninstaller finds itself in the record and removes everything, and
// a ".." leaves no folder behind that it climbed out of.
TEST_F(FaultScenario, EverySpellingOfAFolderInstallsIntoItAndItsUninstallerRemovesIt) {
    const Listing cdBefore = listTree(kCd);
    ASSERT_FALSE(cdBefore.empty()) << "run through with-fault-drives";
    const std::string parent = "C:\\Long Name Games\\";
    CreateDirectoryA(parent.c_str(), nullptr);
    writeFile(parent + "keep.txt", "the player's");
    char shortParent[MAX_PATH] = "";
    ASSERT_GT(GetShortPathNameA(parent.c_str(), shortParent, MAX_PATH), 0u);
    ASSERT_NE(parent, shortParent) << "the system made no short name";
    removeTree("C:\\Games\\");
    const struct {
        std::string typed;
        std::string folder;
    } cases[] = {
        {"C:\\Games\\..\\DT", "C:\\DT\\"},
        {"C:\\DT\\.", "C:\\DT\\"},
        {"C:\\Games\\\\DT", "C:\\Games\\DT\\"},
        {"C:\\DT.", "C:\\DT\\"},
        {"C:\\DT ", "C:\\DT\\"},
        {std::string(shortParent) + "DT", parent + "DT\\"},
    };
    for (const auto& [typed, folder] : cases) {
        Program launcher;
        ASSERT_TRUE(launcher.start(std::string(kCd) + "setup.exe", "", kCd));
        const Played played = install(launcher, typed);
        EXPECT_EQ(played.exitCode, 0u) << typed << ": " << played.shown();
        ASSERT_EQ(played.boxes.size(), 2u) << typed << ": " << played.shown();
        EXPECT_EQ(played.boxes[0].text, askedAbout(text(TEXT_CONFIRM_PATH), folder)) << typed;
        EXPECT_EQ(played.boxes[1].text, askedAbout(text(TEXT_CREATE_DIRECTORY), folder)) << typed;
        for (const driver::MessageBoxSeen& box : played.boxes) {
            EXPECT_EQ(box.caption, text(TEXT_PRODUCT_NAME)) << typed;
        }
        RegGame::setDefaults();
        ASSERT_TRUE(RegGame::load() && RegGame::isInstalled()) << typed;
        EXPECT_STREQ(RegGame::installDir(), folder.c_str()) << typed;
        EXPECT_TRUE(pathPresent(folder + "DarkTide.exe")) << typed;
        EXPECT_EQ(pathPresent("C:\\Games"), folder == "C:\\Games\\DT\\") << typed;

        const Uninstalled run = uninstall(folder);
        EXPECT_EQ(run.exitCode, 0u) << typed;
        EXPECT_FALSE(pathPresent(folder)) << typed;
        EXPECT_FALSE(pathPresent("C:\\Games")) << typed;
        EXPECT_EQ(readFile(parent + "keep.txt"), "the player's") << typed;
        expectNotInstalled();
        expectNothingLost(kCd, cdBefore);
    }
    removeTree(parent);
}

// Folders the shell names (the empty ones pass every other check, and the uninstall would take
// them away), anything below the Windows folder and device names are refused in the table's
// words; nothing is made and nothing in them changes.
TEST_F(FaultScenario, TheShellsAndTheSystemsFoldersAndDeviceNamesAreRefused) {
    removeTree("C:\\Games\\");
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    const std::string windows = windowsFolder("");
    const struct {
        std::string typed;
        std::string shown;
    } cases[] = {
        {knownFolder(FOLDERID_Downloads), knownFolder(FOLDERID_Downloads)},
        {knownFolder(FOLDERID_SavedGames), knownFolder(FOLDERID_SavedGames)},
        {shellFolder(CSIDL_FONTS), shellFolder(CSIDL_FONTS)},
        {windows + "temp", windows + "temp\\"},
        {windows + "Dark Tide", windows + "Dark Tide\\"},
        {temp, temp},
        {shellFolder(CSIDL_COMMON_TEMPLATES), shellFolder(CSIDL_COMMON_TEMPLATES)},
        {shellFolder(CSIDL_COMMON_STARTMENU) + "..\\Start Menu.",
         shellFolder(CSIDL_COMMON_STARTMENU)},
        {"C:\\Games\\CON", "C:\\Games\\CON\\"},
        {"C:\\Games\\NUL.txt", "C:\\Games\\NUL.txt\\"},
        {"C:\\Games\\aux\\Dark Tide", "C:\\Games\\aux\\Dark Tide\\"},
        {"C:\\PRN", "C:\\PRN\\"},
        {"C:\\Games\\COM1", "C:\\Games\\COM1\\"},
        {"C:\\Games\\LPT9", "C:\\Games\\LPT9\\"},
    };
    for (const auto& [typed, shown] : cases) {
        ASSERT_GT(shown.size(), 3u) << "a folder the shell names is missing";
        const Listing before = listTree(shown);
        const bool there = pathPresent(shown);
        Program launcher;
        startLauncher(launcher);
        const Played played = install(launcher, typed);
        EXPECT_NE(played.exitCode, STILL_ACTIVE) << typed;
        // The refusal, then (the player giving up) that nothing was installed.
        ASSERT_EQ(played.boxes.size(), 2u) << typed << ": " << played.shown();
        EXPECT_EQ(played.boxes[0].caption, text(TEXT_BAD_PATH_CAPTION)) << typed;
        EXPECT_EQ(played.boxes[0].text,
                  text(TEXT_BAD_PATH_1) + "\r\n" + shown + "\r\n" + text(TEXT_UNUSABLE_DIRECTORY))
            << typed;
        EXPECT_EQ(played.boxes[1].caption, text(TEXT_INSTALL_NOT_STARTED_CAPTION)) << typed;
        EXPECT_EQ(pathPresent(shown), there) << typed;
        EXPECT_EQ(listTree(shown), before) << typed;
        EXPECT_FALSE(pathPresent("C:\\Games")) << typed;
        expectNotInstalled();
        expectNothingLost();
    }
}

// An uninstall that kept the player's saved games leaves them in the folder; the next install
// is proposed that folder, takes it and leaves the saved games as they were.
TEST_F(FaultScenario, SavedGamesKeptByAnUninstallStayThroughTheNextInstall) {
    const Listing cdBefore = listTree(kCd);
    const std::string folder = "C:\\Games\\Dark Tide\\";
    {
        Program launcher;
        ASSERT_TRUE(launcher.start(std::string(kCd) + "setup.exe", "", kCd));
        const Played played = install(launcher, folder);
        ASSERT_EQ(played.exitCode, 0u) << played.shown();
    }
    CreateDirectoryA((folder + "Campaign").c_str(), nullptr);
    const std::map<std::string, std::string> saved = {
        {"pilot.wsg", "a saved game"},
        {"Campaign\\act2.gsw", "a campaign's saved game"},
    };
    for (const auto& [name, content] : saved) {
        writeFile(folder + name, content);
    }
    for (const char* written : {"scores.sim", "apps.cfg", "pilot.dkt"}) {
        writeFile(folder + written, "what the game wrote");
    }
    const Uninstalled removal = uninstall(folder, text(TEXT_SAVED_GAMES_CAPTION));
    EXPECT_EQ(removal.exitCode, 0u);
    ASSERT_NE(removal.boxCaptioned(text(TEXT_SAVED_GAMES_CAPTION)), nullptr)
        << "the saved games were not asked about";
    const Listing kept = listTree(folder);
    EXPECT_EQ(kept, (Listing{{"Campaign\\", 0},
                             {"Campaign\\act2.gsw", saved.at("Campaign\\act2.gsw").size()},
                             {"pilot.wsg", saved.at("pilot.wsg").size()}}));

    Program again;
    ASSERT_TRUE(again.start(std::string(kCd) + "setup.exe", "", kCd));
    const Played played = install(again, "");
    EXPECT_EQ(played.exitCode, 0u) << played.shown();
    for (const driver::MessageBoxSeen& box : played.boxes) {
        EXPECT_NE(box.caption, text(TEXT_BAD_PATH_CAPTION)) << played.shown();
    }
    RegGame::setDefaults();
    ASSERT_TRUE(RegGame::load() && RegGame::isInstalled());
    EXPECT_EQ(lstrcmpiA(RegGame::installDir(), folder.c_str()), 0) << RegGame::installDir();
    EXPECT_TRUE(pathPresent(folder + "DarkTide.exe"));
    for (const auto& [name, content] : saved) {
        EXPECT_EQ(readFile(folder + name), content) << name;
    }
    expectNothingLost(kCd, cdBefore);
}

} // namespace

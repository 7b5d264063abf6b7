// Game::install played through its dialogs by a user thread: a full install with its files,
// shortcuts and registry records, and every way it ends early without registering anything.
#include "FolderBoxes.h"
#include "Game.h"
#include "HwndStck.h"
#include "Iff.h"
#include "InstallerTest.h"
#include "RegGame.h"
#include "Screenshot.h"
#include "ShellFolders.h"
#include "ShellLink.h"
#include "StoredValues.h"
#include "TempTree.h"
#include "TextIds.h"
#include "TextTables.h"
#include "Translate.h"
#include "TranslateTable.h"
#include "WindowDriver.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Registry key for the game's own record; the full install reads "Dark Tide Installed", "Install
// Size:", "Installed To:" and "Installed From:" from it, and every early end must leave it absent.
constexpr const char* kGameKey = "Software\\Kelvane\\Starlance Dark Tide";
// Add/Remove Programs entry, checked for DisplayName, UninstallString, DisplayIcon,
// InstallLocation and EstimatedSize after a full install and for absence otherwise.
constexpr const char* kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Starlance Dark Tide";

// Namespace-scope constants are computed once, before any SetUp runs, so every test compares
// against the same group folder and desktop link path.
const std::string kGroup = shellProgramGroup();
const std::string kDesktopLink = shellDesktopLink();

// Lowercases ASCII letters only; each char goes through unsigned char because std::tolower is
// undefined for negative values, which high-bit bytes in a signed char would give.
std::string lower(std::string text) {
    for (char& c : text) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Whether path lies in the shell's folder csidl.
bool isBelow(const std::string& path, int csidl) {
    // A case-insensitive prefix test; the empty check matters because an empty prefix would match
    // every path, so an unknown shell folder never counts as containing anything.
    const std::string folder = lower(shellFolder(csidl));
    return !folder.empty() && lower(path).compare(0, folder.size(), folder) == 0;
}

// The sum of the lengths of the files named, as the Install Game dialog shows it.
std::string totalLength(const std::string& folder, const std::vector<std::string>& names) {
    // Files that cannot be found add nothing rather than failing the sum.
    std::uint64_t total = 0;
    for (const std::string& name : names) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExA((folder + name).c_str(), GetFileExInfoStandard, &data)) {
            // Only the low 32 bits of each length are added; the files written here are a few
            // bytes each.
            total += data.nFileSizeLow;
        }
    }
    // Plain decimal with no separators, which the test compares with the dialog's field minus its
    // suffix.
    return std::to_string(total);
}

// The user's side of one install: what was seen, in order.
struct Seen {
    // The install path field as Install Game first showed it, before any Change Directory.
    std::string defaultPath;
    // The required-bytes field, suffix included.
    std::string requiredBytes;
    // Every box answered through User::answer, in answer order; tests address them by index, and
    // the index keeps counting across several installs in one test unless cleared.
    std::vector<driver::MessageBoxSeen> boxes;
    // Set only by watchProgress, and only when a copy failure was seen.
    bool mainWindowHiddenDuringCopy = false;
    // Empty unless watchProgress saw the progress window held open by a copy failure.
    std::string progressTitle;
    // Adds whatever saveScreenshot returns for each picture taken.
    int screenshots = 0;
};

// Drives the dialogs from a second thread while Game::install runs them on the test thread,
// recording what it sees into the fixture's Seen.
class User {
public:
    // Holds a reference, so the Seen must outlive the User; install joins the thread before
    // returning, which keeps that so.
    explicit User(Seen& seen) : observed(seen) {}

    // Waits for the Install Game dialog and reads what it proposes.
    HWND installGame() {
        // When no dialog is found, the fields stay empty and null goes back to the caller.
        HWND dialog = waitFor(TEXT_INSTALL_GAME_TITLE);
        if (dialog != nullptr) {
            observed.defaultPath = driver::controlText(dialog, IDC_INSTALL_PATH);
            observed.requiredBytes = driver::controlText(dialog, IDC_REQUIRED_BYTES);
        }
        return dialog;
    }
    HWND waitFor(TextId caption) {
        // Matches by dialog class and translated caption within this process, so the same play
        // works whatever language the text table holds.
        return driver::waitForWindow(GetCurrentProcessId(), driver::kDialogClass,
                                     translate(caption));
    }
    void answer(TextId caption, int button) { answer(translate(caption), button); }
    void answer(const char* caption, int button) {
        // The result of answerMessageBox is not checked, so each call pushes an entry, and indices
        // in expectBox follow the order of calls.
        driver::MessageBoxSeen box;
        driver::answerMessageBox(GetCurrentProcessId(), caption, button, box);
        observed.boxes.push_back(box);
    }
    // Types path into the Change Directory dialog and confirms it.
    void changeDirectory(HWND installGame, const std::string& path) {
        // Order matters: open Change Directory, wait for it, fill the path, take the picture,
        // confirm, answer the Yes/No box about the path, then wait until the dialog is gone so the
        // next click reaches Install Game again.
        driver::clickControl(installGame, IDC_CHANGE_DIRECTORY);
        HWND dialog = waitFor(TEXT_CHANGE_DIRECTORY_TITLE);
        // The edit is filled by WM_SETTEXT sent straight to the control rather than by typed keys.
        SendDlgItemMessageA(dialog, IDC_PATH_EDIT, WM_SETTEXT, 0, LPARAM(path.c_str()));
        observed.screenshots += driver::saveScreenshot(dialog, "dialog-115-change-directory.png");
        driver::clickControl(dialog, IDOK);
        answer(TEXT_PRODUCT_NAME, IDYES);
        driver::waitForWindowGone(dialog);
    }
    // While a copy failure holds the progress window open; the failure's box is moved aside
    // for the picture.
    void watchProgress(HWND mainWindow) {
        // readMessageBox only reads the box, leaving the caller to answer it; if either window is
        // missing, nothing is recorded and the test's later checks fail.
        HWND progress = waitFor(TEXT_PROGRESS_INSTALLING);
        driver::MessageBoxSeen box;
        if (progress == nullptr ||
            !driver::readMessageBox(GetCurrentProcessId(), translate(TEXT_COPY_FAILED_CAPTION),
                                    box)) {
            return;
        }
        // Both are read while the failure box still holds the progress window open, the only
        // moment the copy's state can be seen.
        observed.progressTitle = driver::windowText(progress);
        observed.mainWindowHiddenDuringCopy = !IsWindowVisible(mainWindow);
        // Moves the box to the screen's top-left corner without resizing it or changing its
        // z-order, so it does not cover the progress window in the picture.
        SetWindowPos(box.window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        observed.screenshots += driver::saveScreenshot(progress, "dialog-108-progress.png");
    }

private:
    Seen& observed;
};

class GameInstallTest : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        // A small visible popup pushed on HwndStack as the installer's main window; the tests
        // check that it is hidden while copying, and visible and back on top of the stack
        // afterwards.
        mainWindow = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 80, 60,
                                     nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        HwndStack::push(mainWindow);
        // Clears what an earlier run may have left, so every absence check starts from nothing.
        removeInstallTraces();
        RegGame::remove();
        // The "CD" is the tree's cd folder: it becomes the current directory and RegGame's source
        // path, and "Installed From:" must equal it with its trailing backslash.
        tree.makeFolder("cd");
        SetCurrentDirectoryA(cd.c_str());
        std::strcpy(RegGame::sourcePath(), cd.c_str());
    }
    void TearDown() override {
        // The cd folder stops being the current directory before the tree is removed, because
        // Windows will not remove a folder that a process has as its current directory.
        SetCurrentDirectoryA("C:\\");
        RegGame::remove();
        removeInstallTraces();
        InstallerTest::TearDown();
        // The main window is destroyed only after the base TearDown has run.
        DestroyWindow(mainWindow);
    }
    // Both shortcut locations are cleared, the shell's all-users folders and the Windows-directory
    // folders used without them, along with the default install root C:\Games.
    static void removeInstallTraces() {
        removeTree(shellFolder(CSIDL_COMMON_PROGRAMS) + "Kelvane");
        DeleteFileA(kDesktopLink.c_str());
        removeTree(windowsFolder("Start Menu"));
        removeTree(windowsFolder("Desktop"));
        removeTree("C:\\Games");
    }

    // The product on the "CD": the game's files and its two scripts.
    void writeProduct() {
        // setup.exe and Launcher.exe hold the same text; the full install expects setup.exe to
        // stay on the CD while Launcher.exe goes.
        tree.write("cd\\setup.exe", "the launcher");
        tree.write("cd\\Launcher.exe", "the launcher");
        tree.write("cd\\DarkTide.exe", "the game");
        tree.write("cd\\Data.TRE", "data");
        tree.write("cd\\Music.tre", "music");
        tree.write("cd\\speech.tre", "speech");
        tree.write("cd\\readme.txt", "read me");
        tree.write("cd\\Dark Tide Manual.txt", "manual");
        tree.write("cd\\movies\\Intro.MPG", "intro");
        // Each script line names a source file and, in quotes or bare, the folder below the
        // install path to put it in, "" meaning the top; names with spaces are quoted, and a line
        // starting with // is also present in the script.
        tree.write("cd\\maximum.cfg", "// What the maximum install copies\r\n"
                                      "setup.exe \"\"\r\nLauncher.exe \"\"\r\nDarkTide.exe \"\"\r\n"
                                      "maximum.cfg \"\"\r\nprograms.cfg \"\"\r\n"
                                      "Data.TRE \"\"\r\nMusic.tre \"\"\r\nspeech.tre \"\"\r\n"
                                      "readme.txt \"\"\r\n\"Dark Tide Manual.txt\" \"\"\r\n"
                                      "movies\\Intro.MPG movies\r\n");
        // The files listed here turn up in the program group after a full install.
        tree.write("cd\\programs.cfg", "readme.txt \"\"\r\n\"Dark Tide Manual.txt\" \"\"\r\n");
    }

    // Runs the install while play acts as the user.
    bool install(const std::function<void(User&)>& play) {
        // The user thread must start before Game::install, whose modal dialogs hold this thread
        // until they close; play is captured by reference and outlives the thread because of the
        // join.
        std::thread userThread([this, &play] {
            User user(seen);
            play(user);
        });
        // Runs on the test thread, which owns mainWindow.
        const bool installed = Game::install();
        userThread.join();
        return installed;
    }

    // Checks both registry keys, RegGame's installed flag, the group shortcut and the desktop
    // link.
    void expectNothingRegistered() {
        EXPECT_FALSE(keyExists(kGameKey));
        EXPECT_FALSE(keyExists(kUninstallKey));
        EXPECT_FALSE(RegGame::isInstalled());
        EXPECT_EQ(GetFileAttributesA((kGroup + "Starlance Dark Tide.lnk").c_str()),
                  INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetFileAttributesA(kDesktopLink.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    void expectBox(std::size_t index, TextId caption, const std::string& text) {
        // A failed ASSERT here returns only from this helper, so the test goes on with its
        // remaining checks.
        ASSERT_LT(index, seen.boxes.size());
        EXPECT_EQ(seen.boxes[index].caption, translate(caption)) << "box " << index;
        EXPECT_EQ(seen.boxes[index].text, text) << "box " << index;
    }

    // Member order matters: cd is built from tree, so tree must be declared first.
    TempTree tree{"game"};
    const std::string cd = tree.path("cd\\");
    HWND mainWindow = nullptr;
    Seen seen;
};

TEST_F(GameInstallTest, FullInstallCopiesRegistersAndMakesTheShortcuts) {
    writeProduct();
    // The required size covers every maximum.cfg entry, the two scripts included.
    const std::string required = totalLength(
        cd, {"setup.exe", "Launcher.exe", "DarkTide.exe", "maximum.cfg", "programs.cfg", "Data.TRE",
             "Music.tre", "speech.tre", "readme.txt", "Dark Tide Manual.txt", "movies\\Intro.MPG"});
    const std::string target = tree.path("Dark Tide\\");
    const bool installed = install([&](User& user) {
        HWND dialog = user.installGame();
        // The first of the two pictures the test expects; Change Directory takes the second.
        seen.screenshots += driver::saveScreenshot(dialog, "dialog-105-install-game.png");
        user.changeDirectory(dialog, target);
        driver::clickControl(dialog, IDC_INSTALL);
        // Answers the question whether to create the new folder, the second box recorded; the
        // first is the path confirmation inside changeDirectory.
        user.answer(TEXT_PRODUCT_NAME, IDYES);
    });
    ASSERT_TRUE(installed);
    EXPECT_EQ(seen.screenshots, 2);
    // SetUp removed C:\Games, so this is the proposal when the folder does not exist.
    EXPECT_EQ(seen.defaultPath, "C:\\Games\\Dark Tide\\");
    EXPECT_EQ(seen.requiredBytes, required + " " + translate(TEXT_BYTES_SUFFIX));
    ASSERT_EQ(seen.boxes.size(), 2u);
    expectBox(0, TEXT_PRODUCT_NAME, askedAbout(translate(TEXT_CONFIRM_PATH), target));
    expectBox(1, TEXT_PRODUCT_NAME, askedAbout(translate(TEXT_CREATE_DIRECTORY), target));

    for (const char* name :
         {"setup.exe", "launcher.exe", "darktide.exe", "maximum.cfg", "programs.cfg", "data.tre",
          "music.tre", "speech.tre", "readme.txt", "dark tide manual.txt", "movies\\intro.mpg"}) {
        const std::string relative = name;
        // For a name with no backslash, find returns npos and npos + 1 wraps to 0, so the whole
        // name is expected; for "movies\intro.mpg" the listing must show "intro.mpg".
        EXPECT_EQ(listedName(target + relative), relative.substr(relative.find('\\') + 1))
            << relative;
    }
    EXPECT_EQ(tree.read("Dark Tide\\data.tre"), "data");
    // The CD keeps only the running launcher.
    for (const char* name : {"Launcher.exe", "Data.TRE", "Music.tre", "speech.tre", "readme.txt",
                             "Dark Tide Manual.txt", "movies\\Intro.MPG"}) {
        EXPECT_FALSE(tree.exists(std::string("cd\\") + name)) << name;
    }
    EXPECT_TRUE(tree.exists("cd\\setup.exe"));

    // The two files from programs.cfg are copied into the group under lowercase names.
    EXPECT_EQ(listedName(kGroup + "readme.txt"), "readme.txt");
    EXPECT_EQ(listedName(kGroup + "dark tide manual.txt"), "dark tide manual.txt");
    ShortcutSeen group;
    ASSERT_TRUE(readShortcut(kGroup + "Starlance Dark Tide.lnk", group));
    // Paths compare without regard to case, while the working directory is the target without its
    // trailing backslash.
    EXPECT_EQ(lower(group.path), lower(target + "Launcher.exe"));
    EXPECT_EQ(group.workingDirectory, target.substr(0, target.size() - 1));
    EXPECT_EQ(group.description, translate(TEXT_LAUNCHER_SHORTCUT_DESCRIPTION));
    ShortcutSeen desktop;
    ASSERT_TRUE(readShortcut(kDesktopLink, desktop));
    EXPECT_EQ(lower(desktop.path), lower(target + "DarkTide.exe"));
    EXPECT_EQ(desktop.workingDirectory, target.substr(0, target.size() - 1));
    EXPECT_EQ(desktop.description, translate(TEXT_PRODUCT_NAME));

    EXPECT_EQ(storedFlag(kGameKey, "Dark Tide Installed"), 1);
    EXPECT_EQ(storedNumber(kGameKey, "Install Size:"), 2);
    EXPECT_EQ(storedText(kGameKey, "Installed To:"), target);
    EXPECT_EQ(storedText(kGameKey, "Installed From:"), cd);
    EXPECT_EQ(storedText(kUninstallKey, "DisplayName"), "Starlance Dark Tide");
    EXPECT_EQ(storedText(kUninstallKey, "UninstallString"), target + "uninstal.exe");
    EXPECT_EQ(storedText(kUninstallKey, "DisplayIcon"), target + "Launcher.exe,0");
    EXPECT_EQ(storedText(kUninstallKey, "InstallLocation"), target);
    // Add/Remove Programs counts whole KiB: a started one counts.
    EXPECT_EQ(storedNumber(kUninstallKey, "EstimatedSize"), (std::stoll(required) + 1023) / 1024);
    // The main window hidden for the copy is shown again and is back on top of HwndStack.
    EXPECT_TRUE(IsWindowVisible(mainWindow));
    EXPECT_EQ(HwndStack::top(), mainWindow);
}

TEST_F(GameInstallTest, DefaultPathIsAGamesFolderAndTheDesktopIconCanBeDeclined) {
    writeProduct();
    // With C:\Games present the proposal changes form: it is expected with a lowercase drive
    // letter, and the recorded "Installed To:" keeps that form.
    CreateDirectoryA("C:\\Games", nullptr);
    const bool installed = install([&](User& user) {
        HWND dialog = user.installGame();
        // BM_CLICK toggles the desktop-icon box, which the full install leaves ticked, so this run
        // makes no desktop link.
        SendDlgItemMessageA(dialog, IDC_DESKTOP_ICON, BM_CLICK, 0, 0);
        driver::clickControl(dialog, IDC_INSTALL);
        // The Dark Tide folder does not exist yet, so the create question still comes.
        user.answer(TEXT_PRODUCT_NAME, IDYES);
    });
    ASSERT_TRUE(installed);
    EXPECT_EQ(seen.defaultPath, "c:\\Games\\Dark Tide\\");
    EXPECT_EQ(storedText(kGameKey, "Installed To:"), "c:\\Games\\Dark Tide\\");
    EXPECT_NE(GetFileAttributesA("C:\\Games\\Dark Tide\\darktide.exe"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA((kGroup + "Starlance Dark Tide.lnk").c_str()),
              INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA(kDesktopLink.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(GameInstallTest, CancelOrNoSizeScriptEndsBeforeAnythingHappens) {
    writeProduct();
    EXPECT_FALSE(install([](User& user) {
        // Cancel on Install Game is followed by the not-started box.
        driver::clickControl(user.installGame(), IDCANCEL);
        user.answer(TEXT_INSTALL_NOT_STARTED_CAPTION, IDOK);
    }));
    // Without the size script on the CD no Install Game dialog appears; the not-started box is the
    // only thing the user sees.
    DeleteFileA((cd + "maximum.cfg").c_str());
    EXPECT_FALSE(install([](User& user) { user.answer(TEXT_INSTALL_NOT_STARTED_CAPTION, IDOK); }));
    ASSERT_EQ(seen.boxes.size(), 2u);
    for (std::size_t box = 0; box < 2; ++box) {
        expectBox(box, TEXT_INSTALL_NOT_STARTED_CAPTION, translate(TEXT_INSTALL_NOT_STARTED));
    }
    // Neither run created the default install root.
    EXPECT_EQ(GetFileAttributesA("C:\\Games"), INVALID_FILE_ATTRIBUTES);
    expectNothingRegistered();
}

// Install on the proposed folder, whose refusal is closed; then the player gives up.
void installRefusedThenCancelled(User& user) {
    HWND dialog = user.installGame();
    // Install on a refused path shows the bad-path box and leaves Install Game open, so Cancel can
    // still be clicked after OK.
    driver::clickControl(dialog, IDC_INSTALL);
    user.answer(TEXT_BAD_PATH_CAPTION, IDOK);
    driver::clickControl(dialog, IDCANCEL);
    user.answer(TEXT_INSTALL_NOT_STARTED_CAPTION, IDOK);
}

// A recorded drive root or system folder is proposed, but Install refuses it.
TEST_F(GameInstallTest, NoFolderOfItsOwnIsRefusedOnInstall) {
    writeProduct();
    char windows[MAX_PATH];
    // The Windows directory comes without a trailing backslash, so one is added to match the
    // proposed path's form.
    GetWindowsDirectoryA(windows, MAX_PATH);
    const std::string paths[] = {"X:\\", std::string(windows) + "\\"};
    for (const std::string& path : paths) {
        // The recorded install directory becomes the proposed path, as the next check shows.
        RegGame::setInstallDir(path.c_str());
        EXPECT_FALSE(install(installRefusedThenCancelled)) << path;
        EXPECT_EQ(seen.defaultPath, path);
    }
    // Each run records two boxes, the refusal then the not-started box, so refusals sit at indices
    // 0 and 2.
    ASSERT_EQ(seen.boxes.size(), 4u);
    for (std::size_t i = 0; i < 2; ++i) {
        expectBox(2 * i, TEXT_BAD_PATH_CAPTION,
                  std::string(translate(TEXT_BAD_PATH_1)) + "\r\n" + paths[i] + "\r\n" +
                      translate(TEXT_UNUSABLE_DIRECTORY));
    }
    // Nothing is copied onto the refused drive root.
    EXPECT_EQ(GetFileAttributesA("X:\\setup.exe"), INVALID_FILE_ATTRIBUTES);
    expectNothingRegistered();
}

// Proposed as the recorded directory, a folder of the player's is refused by Install too.
TEST_F(GameInstallTest, AFolderOfThePlayersIsRefusedOnInstall) {
    writeProduct();
    // Files written with one text, so that afterwards each can be checked unchanged.
    const char* files[] = {"readme.txt", "apps.cfg", "notes.dkt", "scores.sim", "Other\\slot.wsg"};
    for (const char* file : files) {
        tree.write(std::string("Play\\") + file, "the player's");
    }
    const std::string path = tree.path("Play\\");
    RegGame::setInstallDir(path.c_str());
    EXPECT_FALSE(install(installRefusedThenCancelled));
    EXPECT_EQ(seen.defaultPath, path);
    expectBox(0, TEXT_BAD_PATH_CAPTION,
              std::string(translate(TEXT_BAD_PATH_1)) + "\r\n" + path + "\r\n" +
                  translate(TEXT_FOLDER_NOT_OURS));
    for (const char* file : files) {
        EXPECT_EQ(tree.read(std::string("Play\\") + file), "the player's") << file;
    }
    EXPECT_FALSE(tree.exists("Play\\setup.exe"));
    expectNothingRegistered();
}

TEST_F(GameInstallTest, MissingSourceScriptOrUncreatableFolderEndsTheInstall) {
    // The size script of the current directory is there, the source directory lacks it.
    tree.write("cd\\maximum.cfg", "");
    tree.makeFolder("empty source");
    std::strcpy(RegGame::sourcePath(), tree.path("empty source\\").c_str());
    // The default folder already exists, so no create question comes before the missing-script
    // box.
    CreateDirectoryA("C:\\Games", nullptr);
    CreateDirectoryA("C:\\Games\\Dark Tide", nullptr);
    EXPECT_FALSE(install([](User& user) {
        driver::clickControl(user.installGame(), IDC_INSTALL);
        // The missing-script box is closed with OK.
        user.answer(TEXT_PRODUCT_NAME, IDOK);
    }));
    expectBox(0, TEXT_PRODUCT_NAME, translate(TEXT_SIZE_SCRIPT_MISSING));

    // A file stands where a folder of the install path must go; the record begun goes again.
    removeTree("C:\\Games");
    // Fresh empty scripts on the CD for the second run.
    tree.write("cd\\programs.cfg", "");
    std::strcpy(RegGame::sourcePath(), tree.path("cd\\").c_str());
    // tree.write returns the new file's path, so the install path needs a folder inside a file,
    // which cannot be made.
    const std::string blocked = tree.write("a file") + "\\Dark Tide\\";
    RegGame::setInstallDir(blocked.c_str());
    EXPECT_FALSE(install([](User& user) {
        driver::clickControl(user.installGame(), IDC_INSTALL);
        user.answer(TEXT_PRODUCT_NAME, IDYES);
        user.answer(TEXT_CREATE_FOLDER_FAILED_CAPTION, IDOK);
    }));
    // Box 0 is from the first run and box 1 the Yes to creating the folder, so the failure is box
    // 2.
    expectBox(2, TEXT_CREATE_FOLDER_FAILED_CAPTION,
              std::string(translate(TEXT_CREATE_FOLDER_FAILED_1)) + "\r\n\r\n" + blocked +
                  "\r\n\r\n" + translate(TEXT_CREATE_FOLDER_FAILED_2));
    expectNothingRegistered();
}

// A product that outgrows a drive: sparse copies of one file listed often enough.
std::string hugeScript(std::uint64_t free, std::uint64_t fileLength, std::uint64_t& total) {
    std::string text;
    // One copy more than the free space holds: with 5,000,000,000 free bytes and 2,147,483,647 per
    // copy, 5e9 / 2147483647 = 2, plus one gives 3 copies and 6,442,450,941 bytes.
    const std::uint64_t copies = free / fileLength + 1;
    for (std::uint64_t i = 0; i < copies; ++i) {
        // Every line copies the same file into its own copyN folder.
        text += "huge.dat copy" + std::to_string(i) + "\r\n";
    }
    total = copies * fileLength;
    return text;
}

// The box's first two lines; the comparison strips commas from the shown text first.
std::string spaceText(const char* drive, std::uint64_t required) {
    return std::string(translate(TEXT_NO_SPACE_DRIVE)) + " " + drive + "\r\n" +
           translate(TEXT_NO_SPACE_REQUIRED) + " " + std::to_string(required);
}

// "1,234" as 1234.
std::string withoutCommas(std::string text) {
    // Removes every comma, wherever it stands.
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text;
}

TEST_F(GameInstallTest, NotEnoughSpaceOnOneOrTwoDrivesIsReported) {
    const std::uint64_t fileLength = 0x7FFFFFFF;
    // A sparse file takes its length without filling the disk it is written to.
    tree.writeSparse("cd\\huge.dat", fileLength);
    tree.write("cd\\small.dat", "12345");
    std::uint64_t hugeTotal = 0;
    // Free space on C: is read once, before any case runs.
    const std::string huge = hugeScript(freeBytes('C'), fileLength, hugeTotal);

    struct Case {
        const char* name;
        // The first case installs to the default folder; the others to the tree on X:.
        const char* installDrive; // the install directory's root, "" for c:\Games
        std::string maximum;
        std::string programs;
        // The drive the box must name, in the case the box uses: lowercase for the default path,
        // uppercase for the group drive.
        const char* drive;
        // In the one-drive case both scripts land on c:, so small.dat's 5 bytes add to the huge
        // total.
        std::uint64_t required;
    };
    const Case cases[] = {
        {"one drive", "", huge, "small.dat \"\"\r\n", "c:\\", hugeTotal + 5},
        {"install drive", "X:\\", huge, "small.dat \"\"\r\n", "X:\\", hugeTotal},
        {"group drive", "X:\\", "small.dat \"\"\r\n", huge, "C:\\", hugeTotal},
    };
    // The default folder exists, so no create question comes before the space check.
    CreateDirectoryA("C:\\Games", nullptr);
    CreateDirectoryA("C:\\Games\\Dark Tide", nullptr);
    // X: is the prefix's scratch drive.
    TempTree onX("game", "X:\\");
    for (const Case& c : cases) {
        tree.write("cd\\maximum.cfg", c.maximum);
        tree.write("cd\\programs.cfg", c.programs);
        // Once switched to X:, C:\Games stays removed for the later cases.
        if (*c.installDrive != '\0') {
            removeTree("C:\\Games");
            RegGame::setInstallDir(onX.root().c_str());
        }
        // Cleared per case so the case's box is index 0.
        seen.boxes.clear();
        EXPECT_FALSE(install([](User& user) {
            driver::clickControl(user.installGame(), IDC_INSTALL);
            user.answer(TEXT_NO_SPACE_CAPTION, IDOK);
        })) << c.name;
        ASSERT_EQ(seen.boxes.size(), 1u) << c.name;
        const std::string text = withoutCommas(seen.boxes[0].text);
        // rfind from position 0 returning 0 means the box text starts with the expected lines.
        EXPECT_EQ(text.rfind(spaceText(c.drive, c.required), 0), 0u)
            << c.name << ": " << seen.boxes[0].text;
        // The advice may stand anywhere in the box.
        EXPECT_NE(seen.boxes[0].text.find(translate(TEXT_NO_SPACE_ADVICE)), std::string::npos)
            << c.name;
    }
    expectNothingRegistered();
}

// A missing drive is named in its box, No to the new folder keeps the dialog: either way the
// player is back in Install Game, which shows the drive's free bytes.
TEST_F(GameInstallTest, AMissingDriveOrNoToTheNewFolderKeepsInstallGameOpen) {
    writeProduct();
    struct Case {
        const char* path;
        int answer;
        std::string text;
    };
    const Case cases[] = {
        {"Q:\\Games\\Dark Tide\\", IDOK, askedAbout(translate(TEXT_DRIVE_NOT_AVAILABLE), "Q:\\")},
        {"C:\\Games\\Dark Tide\\", IDNO,
         askedAbout(translate(TEXT_CREATE_DIRECTORY), "C:\\Games\\Dark Tide\\")},
    };
    for (const Case& c : cases) {
        RegGame::setInstallDir(c.path);
        seen.boxes.clear();
        bool stillOpen = false;
        std::string freeField;
        EXPECT_FALSE(install([&](User& user) {
            HWND dialog = user.installGame();
            // Read before Install is clicked.
            freeField = driver::controlText(dialog, IDC_AVAILABLE_BYTES);
            driver::clickControl(dialog, IDC_INSTALL);
            user.answer(TEXT_PRODUCT_NAME, c.answer);
            // Once its thread is done with the answer, the dialog is closed or still open.
            EXPECT_TRUE(driver::waitForIdle(dialog)) << driver::missedEvent();
            // Taken before Cancel closes the dialog.
            stillOpen = IsWindowVisible(dialog) != FALSE;
            driver::clickControl(dialog, IDCANCEL);
            user.answer(TEXT_INSTALL_NOT_STARTED_CAPTION, IDOK);
        })) << c.path;
        EXPECT_TRUE(stillOpen) << c.path;
        expectBox(0, TEXT_PRODUCT_NAME, c.text);
        if (c.path[0] == 'C') {
            // The field holds the free bytes of the install drive, with thousands separators.
            const std::uint64_t shown = std::stoull(withoutCommas(freeField));
            const std::uint64_t now = freeBytes('C');
            // The absolute difference is computed without unsigned underflow, and it may be up to
            // 1% of the current free space because other processes can change it meanwhile: with
            // 50,000,000,000 free, the shown value may be off by less than 500,000,000.
            EXPECT_LT((shown > now ? shown - now : now - shown), now / 100) << freeField;
        }
    }
    // The No left the folder uncreated.
    EXPECT_EQ(GetFileAttributesA("C:\\Games\\Dark Tide"), INVALID_FILE_ATTRIBUTES);
    expectNothingRegistered();
}

TEST_F(GameInstallTest, AGameThatCannotBeCopiedWholeIsNotInstalled) {
    writeProduct();
    CreateDirectoryA("C:\\Games", nullptr);
    // A folder where readme.txt must go makes its copy fail.
    CreateDirectoryA("C:\\Games\\Dark Tide", nullptr);
    // A folder named like the file blocks that file's copy.
    CreateDirectoryA("C:\\Games\\Dark Tide\\readme.txt", nullptr);
    const bool installed = install([&](User& user) {
        driver::clickControl(user.installGame(), IDC_INSTALL);
        // The failure box is read first while it holds the progress window open; the answer that
        // follows closes it.
        user.watchProgress(mainWindow);
        user.answer(TEXT_COPY_FAILED_CAPTION, IDOK);
    });
    EXPECT_FALSE(installed);
    expectBox(0, TEXT_COPY_FAILED_CAPTION,
              std::string(translate(TEXT_COPY_FAILED)) + "\r\n\r\n(" + cd + "readme.txt)");
    EXPECT_EQ(seen.progressTitle, translate(TEXT_PROGRESS_INSTALLING));
    EXPECT_EQ(seen.screenshots, 1);
    EXPECT_TRUE(seen.mainWindowHiddenDuringCopy);
    EXPECT_TRUE(IsWindowVisible(mainWindow));
    // A timeout of 0 checks at once, so the progress window is closed by the time install returns.
    EXPECT_FALSE(driver::waitForWindow(GetCurrentProcessId(), driver::kDialogClass,
                                       translate(TEXT_PROGRESS_INSTALLING), 0));
    // What was copied before the failure is taken back, and the source keeps every file.
    EXPECT_EQ(GetFileAttributesA("C:\\Games\\Dark Tide\\data.tre"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA("C:\\Games\\Dark Tide\\darktide.exe"), INVALID_FILE_ATTRIBUTES);
    for (const char* name :
         {"setup.exe", "Launcher.exe", "DarkTide.exe", "Data.TRE", "Music.tre", "speech.tre",
          "readme.txt", "Dark Tide Manual.txt", "movies\\Intro.MPG"}) {
        // Unlike the full install, every file is still on the CD after the failure.
        EXPECT_TRUE(tree.exists(std::string("cd\\") + name)) << name;
    }
    expectNothingRegistered();
}

TEST_F(GameInstallTest, ShortcutsGoWhereTheShellShowsThemToEveryUser) {
    // Both functions write into a caller buffer of the given size and report whether the path fit.
    char path[kInstallWorkCapacity];
    ASSERT_TRUE(Game::programGroupPath(path, sizeof path));
    EXPECT_EQ(std::string(path), kGroup);
    ASSERT_TRUE(Game::desktopLinkPath(path, sizeof path));
    EXPECT_EQ(std::string(path), kDesktopLink);
    // Every user's folders, which Wine's menu integration reads, rather than this user's own.
    EXPECT_FALSE(isBelow(kGroup, CSIDL_PROGRAMS)) << kGroup;
    EXPECT_FALSE(isBelow(kDesktopLink, CSIDL_DESKTOPDIRECTORY)) << kDesktopLink;
}

// Without the shell's folders, the sub-paths of the text table join the Windows directory with
// one backslash each, whether or not they carry backslashes of their own.
TEST_F(GameInstallTest, WithoutTheShellsFoldersShortcutsGoBelowTheWindowsDirectory) {
    // absent lives until the test ends, across every case.
    ShellFoldersAbsent absent;
    // The expected paths append sub-paths to this directly, so it ends in a backslash.
    const std::string windows = windowsFolder("");
    struct Case {
        const char* programs;
        const char* desktop;
    };
    // Three spellings, bare, with a trailing backslash, and with leading and trailing ones, must
    // all give the same path.
    const Case cases[] = {
        {"Start Menu\\Programs", "Desktop"},
        {"Start Menu\\Programs\\", "Desktop\\"},
        {"\\Start Menu\\Programs\\", "\\Desktop\\"},
    };
    for (const Case& c : cases) {
        // A NUL-separated table with one empty entry per text id up to the desktop one; each
        // replace swaps an id's empty entry for its text.
        std::string texts(TEXT_DESKTOP_SUBFOLDER + 1, '\0');
        // The desktop entry is replaced first since it is the last one: replacing the programs
        // entry lengthens the string, which would move every later position.
        texts.replace(TEXT_DESKTOP_SUBFOLDER, 1, std::string(c.desktop) + '\0');
        texts.replace(TEXT_PROGRAMS_SUBFOLDER, 1, std::string(c.programs) + '\0');
        const std::string table = tree.path("texts.iff");
        writeTextTable(table, texts);
        Iff file(table.c_str());
        // Game reads the sub-paths from this loaded table.
        loadTextTable(file);
        char path[kInstallWorkCapacity];
        ASSERT_TRUE(Game::programGroupPath(path, sizeof path)) << c.programs;
        // Without the shell's folders, the group lives under the maker's folder as "SL Dark Tide".
        EXPECT_EQ(std::string(path), windows + "Start Menu\\Programs\\Kelvane\\SL Dark Tide\\")
            << c.programs;
        ASSERT_TRUE(Game::desktopLinkPath(path, sizeof path)) << c.desktop;
        EXPECT_EQ(std::string(path), windows + "Desktop\\Dark Tide.lnk") << c.desktop;
    }
    char small[16];
    // A 16-byte buffer cannot hold the Windows directory plus "Desktop\Dark Tide.lnk", so the call
    // reports failure.
    EXPECT_FALSE(Game::desktopLinkPath(small, sizeof small));
}

} // namespace

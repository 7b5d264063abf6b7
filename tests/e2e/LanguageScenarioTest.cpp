// Each language's product installed into a folder typed in its players' letters, with hyphens,
// apostrophes and brackets, played and uninstalled: every place that holds the folder's name holds
// it byte for byte. Runs only inside tests/e2e/language-scenario, which reads the shortcuts left
// here with lnkinfo.
#include "FolderBoxes.h"
#include "Iff.h"
#include "RegGame.h"
#include "Scenario.h"
#include "ShellFolders.h"
#include "ShellLink.h"
#include "StoredValues.h"
#include "TempTree.h"
#include "TextIds.h"
#include "Translate.h"
#include "TranslateTable.h"
#include "resource.h"

#include <fstream>
#include <ostream>
#include <string>

namespace {

constexpr const char* kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Starlance Dark Tide";
constexpr const char* kGameKey = "Software\\Kelvane\\Starlance Dark Tide";

struct LanguageCase {
    const char* language;
    const char* product;
    // The players' games folder (ASCII) and the install folder below it, in Windows-1252; the
    // install folder's name again as the system's wide characters must show it.
    const char* gamesFolder;
    const char* installFolder;
    const wchar_t* folderName;
};

void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.language;
}

// English goes below a folder of the system's whose name has brackets of its own.
const LanguageCase kCases[] = {
    {"en", STARLANCE_SAMPLE_PRODUCT, "C:\\Program Files (x86)",
     "C:\\Program Files (x86)\\Dark-Tide [Director's Cut]\\", L"Dark-Tide [Director's Cut]"},
    {"de", STARLANCE_SAMPLE_PRODUCT "-de", "C:\\Spiele",
     "C:\\Spiele\\Dunkle Flut \xE4\xF6\xFC\xDF (Sonder-Edition)\\",
     L"Dunkle Flut \u00E4\u00F6\u00FC\u00DF (Sonder-Edition)"},
    {"fr", STARLANCE_SAMPLE_PRODUCT "-fr", "C:\\Jeux",
     "C:\\Jeux\\Mar\xE9"
     "e noire \xE9 \xE8 \xE7 - l'\xC9pop\xE9"
     "e [v2]\\",
     L"Mar\u00E9e noire \u00E9 \u00E8 \u00E7 - l'\u00C9pop\u00E9e [v2]"},
    {"es", STARLANCE_SAMPLE_PRODUCT "-es", "C:\\Juegos",
     "C:\\Juegos\\Marea oscura \xF1 \xE1 \xFA - Edici\xF3n [Oro]\\",
     L"Marea oscura \u00F1 \u00E1 \u00FA - Edici\u00F3n [Oro]"},
    {"it", STARLANCE_SAMPLE_PRODUCT "-it", "C:\\Giochi",
     "C:\\Giochi\\Marea oscura - L'Et\xE0 (citt\xE0 \xEC \xF2 \xF9)\\",
     L"Marea oscura - L'Et\u00E0 (citt\u00E0 \u00EC \u00F2 \u00F9)"},
};

void loadTable(const std::string& path) {
    freeTranslations();
    Iff file(path.c_str());
    loadTextTable(file);
}

// Whether the folder lists an entry of exactly that wide name: the bytes stored are the
// letters meant, not only bytes that come back as they went in.
bool listsWideName(const std::string& folder, const wchar_t* name) {
    // The games folder's name is ASCII.
    const std::wstring pattern = std::wstring(folder.begin(), folder.end()) + L"\\*";
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    bool listed = false;
    while (find != INVALID_HANDLE_VALUE && !listed) {
        listed = std::wstring(found.cFileName) == name;
        if (!FindNextFileW(find, &found)) {
            break;
        }
    }
    if (find != INVALID_HANDLE_VALUE) {
        FindClose(find);
    }
    return listed;
}

class LanguageScenario : public Scenario, public ::testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override {
        Scenario::SetUp();
        ASSERT_EQ(GetACP(), 1252u) << "the folder names are written in Windows-1252";
        ASSERT_TRUE(
            copyTree(GetParam().product, productFolder().substr(0, productFolder().size() - 1)))
            << GetParam().product;
        loadTable(productFolder() + "install.iff");
    }
    void TearDown() override {
        removeTree(folder().substr(0, folder().size() - 1));
        // The players' games folder goes once empty; the system's Program Files stays.
        RemoveDirectoryA(GetParam().gamesFolder);
        loadTable(std::string(STARLANCE_SAMPLE_PRODUCT) + "\\install.iff");
        Scenario::TearDown();
    }

    const char* language() const { return GetParam().language; }
    std::string folder() const { return GetParam().installFolder; }

    // The Install button, the folder typed into Change the Install Directory, the copy.
    void install() {
        Program launcher;
        HWND main = startWithMainWindow(launcher);
        ASSERT_NE(main, nullptr);
        driver::clickControl(main, IDC_INSTALL_PLAY);
        HWND installGame = driver::waitForWindow(launcher.id(), driver::kDialogClass,
                                                 text(TEXT_INSTALL_GAME_TITLE).c_str());
        ASSERT_NE(installGame, nullptr) << "no Install Game dialog";
        driver::clickControl(installGame, IDC_CHANGE_DIRECTORY);
        HWND change = driver::waitForWindow(launcher.id(), driver::kDialogClass,
                                            text(TEXT_CHANGE_DIRECTORY_TITLE).c_str());
        ASSERT_NE(change, nullptr) << "no Change the Install Directory dialog";
        driver::setControlText(change, IDC_PATH_EDIT, folder().substr(0, folder().size() - 1));
        driver::clickControl(change, IDOK);
        driver::MessageBoxSeen confirm;
        ASSERT_TRUE(driver::answerMessageBox(launcher.id(), text(TEXT_PRODUCT_NAME).c_str(), IDYES,
                                             confirm))
            << "the typed folder was not offered for confirmation";
        EXPECT_EQ(confirm.text, askedAbout(text(TEXT_CONFIRM_PATH), folder()));
        ASSERT_TRUE(driver::waitForWindowGone(change));
        EXPECT_EQ(driver::controlText(installGame, IDC_INSTALL_PATH), folder());
        driver::clickControl(installGame, IDC_INSTALL);
        driver::MessageBoxSeen create;
        ASSERT_TRUE(driver::answerMessageBox(launcher.id(), text(TEXT_PRODUCT_NAME).c_str(), IDYES,
                                             create));
        EXPECT_EQ(create.text, askedAbout(text(TEXT_CREATE_DIRECTORY), folder()));
        EXPECT_EQ(launcher.waitForExit(60000), 0u)
            << "the launcher did not close after the install";
    }

    // The installed launcher, as the program group starts it: Play, back, Quit.
    void play() {
        Program launcher;
        ASSERT_TRUE(launcher.start(folder() + "Launcher.exe", "", folder()));
        HWND main = mainWindow(launcher);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(driver::controlText(main, IDC_INSTALL_PLAY), text(TEXT_PLAY));
        driver::clickControl(main, IDC_INSTALL_PLAY);
        HWND game = gameWindowOf();
        ASSERT_NE(game, nullptr) << "the game did not start";
        ASSERT_TRUE(driver::waitForWindowGone(game)) << "the game did not end";
        ASSERT_TRUE(driver::waitForWindowVisible(main)) << "the launcher did not come back";
        driver::clickControl(main, IDCANCEL);
        EXPECT_EQ(launcher.waitForExit(), 0u);
    }

    // The game program gone: Play says so in the player's words, and the launcher offers Play
    // again (the installation itself is whole).
    void playWithoutTheGameProgram() {
        const std::string game = folder() + "DarkTide.exe";
        ASSERT_TRUE(MoveFileA(game.c_str(), (game + ".away").c_str()));
        Program launcher;
        ASSERT_TRUE(launcher.start(folder() + "Launcher.exe", "", folder()));
        HWND main = mainWindow(launcher);
        ASSERT_NE(main, nullptr);
        driver::clickControl(main, IDC_INSTALL_PLAY);
        // The main window bears the product's name too: the box is told by its kind.
        HWND told = driver::waitForMessageBox(launcher.id());
        ASSERT_NE(told, nullptr) << "Play without the game program said nothing";
        EXPECT_EQ(driver::storedText(told), text(TEXT_PRODUCT_NAME));
        EXPECT_EQ(driver::storedText(GetDlgItem(told, driver::kMessageBoxTextId)),
                  text(TEXT_GAME_NOT_STARTED) + "\r\n" + game);
        driver::clickControl(told, IDOK);
        ASSERT_TRUE(driver::waitForWindowGone(told));
        ASSERT_TRUE(driver::waitForWindowVisible(main)) << "the launcher did not come back";
        EXPECT_EQ(driver::controlText(main, IDC_INSTALL_PLAY), text(TEXT_PLAY));
        driver::clickControl(main, IDCANCEL);
        EXPECT_EQ(launcher.waitForExit(), 0u);
        ASSERT_TRUE(MoveFileA((game + ".away").c_str(), game.c_str()));
    }

    // The Uninstall button of the launcher on the CD; the uninstaller it starts runs as a
    // temporary copy whose boxes are answered.
    void uninstall() {
        Program launcher;
        HWND main = startWithMainWindow(launcher);
        ASSERT_NE(main, nullptr);
        driver::clickControl(main, IDC_UNINSTALL);
        EXPECT_EQ(launcher.waitForExit(), 1u)
            << "the launcher did not hand over to the uninstaller";
        driver::MessageBoxSeen confirm;
        ASSERT_TRUE(driver::answerMessageBox(0, text(TEXT_UNINSTALL_CONFIRM_CAPTION).c_str(), IDYES,
                                             confirm))
            << "no uninstall question";
        EXPECT_EQ(confirm.text, text(TEXT_UNINSTALL_CONFIRM_1) + " " + text(TEXT_PRODUCT_NAME) +
                                    text(TEXT_UNINSTALL_CONFIRM_2));
        driver::MessageBoxSeen savedGames;
        ASSERT_TRUE(
            driver::answerMessageBox(0, text(TEXT_SAVED_GAMES_CAPTION).c_str(), IDYES, savedGames))
            << "no question about the saved games";
        driver::MessageBoxSeen done;
        ASSERT_TRUE(
            driver::answerMessageBox(0, text(TEXT_SAVED_GAMES_RESULT_CAPTION).c_str(), IDOK, done))
            << "no report of the uninstall";
        EXPECT_EQ(done.text, text(TEXT_SAVED_GAMES_REMOVED));
    }

    void expectShortcut(const std::string& link, const std::string& target, TextId description,
                        const char* name) {
        ShortcutSeen seen;
        ASSERT_TRUE(readShortcut(link, seen)) << link;
        EXPECT_EQ(seen.path, target);
        EXPECT_EQ(seen.workingDirectory, folder().substr(0, folder().size() - 1));
        EXPECT_EQ(seen.description, text(description));
        leaveForLnkinfo(link, name, target, text(description));
    }

    // A copy of the shortcut and, in Windows-1252, what lnkinfo must read in it.
    void leaveForLnkinfo(const std::string& link, const char* name, const std::string& target,
                         const std::string& description) {
        char left[MAX_PATH];
        const DWORD length = GetEnvironmentVariableA("STARLANCE_LEFT", left, MAX_PATH);
        ASSERT_TRUE(length > 0 && length < MAX_PATH) << "run through tests/e2e/language-scenario";
        const std::string base = std::string(left) + "\\" + language() + "-" + name;
        ASSERT_TRUE(CopyFileA(link.c_str(), (base + ".lnk").c_str(), FALSE)) << link;
        std::ofstream(base + ".expected", std::ios::binary)
            << "Local path: " << target << "\n"
            << "Working directory: " << folder().substr(0, folder().size() - 1) << "\n"
            << "Description: " << description << "\n";
    }

    // Gone by the time the temporary uninstaller has ended; each thing that stays is named.
    void expectEverythingRemoved() {
        const std::string group = shellProgramGroup() + "Starlance Dark Tide.lnk";
        const std::string desktop = shellDesktopLink();
        const DWORD start = GetTickCount();
        while ((pathPresent(folder()) || pathPresent(desktop)) &&
               GetTickCount() - start < driver::kDefaultWaitMs) {
            Sleep(20);
        }
        EXPECT_FALSE(pathPresent(folder())) << folder();
        EXPECT_FALSE(listsWideName(GetParam().gamesFolder, GetParam().folderName));
        EXPECT_FALSE(pathPresent(group));
        EXPECT_FALSE(pathPresent(desktop));
        EXPECT_FALSE(keyExists(kGameKey));
        EXPECT_FALSE(keyExists(kUninstallKey));
    }
};

TEST_P(LanguageScenario, InstallsPlaysAndUninstallsInAFolderOfItsPlayersLetters) {
    install();
    if (HasFatalFailure()) {
        return;
    }
    for (const char* file : {"setup.exe", "Launcher.exe", "uninstal.exe", "install.iff",
                             "DarkTide.exe", "gl_6.dll", "data.tre", "readme.txt"}) {
        EXPECT_TRUE(pathPresent(folder() + file)) << file;
    }
    EXPECT_TRUE(listsWideName(GetParam().gamesFolder, GetParam().folderName))
        << "the folder's name is not the letters typed";

    RegGame::setDefaults();
    ASSERT_TRUE(RegGame::load());
    EXPECT_EQ(std::string(RegGame::installDir()), folder());
    EXPECT_EQ(storedText(kGameKey, "Installed To:"), folder());
    EXPECT_EQ(storedText(kUninstallKey, "InstallLocation"), folder());
    EXPECT_EQ(storedText(kUninstallKey, "DisplayIcon"), folder() + "Launcher.exe,0");
    EXPECT_NE(storedText(kUninstallKey, "UninstallString").find(folder() + "uninstal.exe"),
              std::string::npos)
        << storedText(kUninstallKey, "UninstallString");

    expectShortcut(shellProgramGroup() + "Starlance Dark Tide.lnk", folder() + "Launcher.exe",
                   TEXT_LAUNCHER_SHORTCUT_DESCRIPTION, "group");
    expectShortcut(shellDesktopLink(), folder() + "DarkTide.exe", TEXT_PRODUCT_NAME, "desktop");

    play();
    playWithoutTheGameProgram();
    ASSERT_TRUE(
        CopyFileA((folder() + "readme.txt").c_str(), (folder() + "pilot1.wsg").c_str(), FALSE));
    uninstall();
    expectEverythingRemoved();
}

INSTANTIATE_TEST_SUITE_P(Localised, LanguageScenario, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                             return std::string(info.param.language);
                         });

} // namespace

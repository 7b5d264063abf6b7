// Installing from the CD, playing the installed game, and removing it again with the uninstaller.
#include "CommandOutput.h"
#include "RegGame.h"
#include "Scenario.h"
#include "TextIds.h"
#include "resource.h"

namespace {

constexpr const char* DIALOG = "#32770";
constexpr const char* GROUP_FOLDER = "C:\\windows\\Start Menu\\Programs\\Kelvane\\SL Dark Tide\\";
constexpr const char* KELVANE_FOLDER = "C:\\windows\\Start Menu\\Programs\\Kelvane\\";
constexpr const char* DESKTOP_LINK = "C:\\windows\\Desktop\\Dark Tide.lnk";
constexpr const char* VENDOR_KEY = "Software\\Kelvane";
constexpr const char* OTHER_PRODUCT_KEY = "Software\\Kelvane\\Other Game";
constexpr const char* OTHER_GROUP_FOLDER = "C:\\windows\\Start Menu\\Programs\\Kelvane\\Other Game";
constexpr const char* ENTRY_NAME = "Starlance Dark Tide";

std::string systemFolder() {
    char folder[MAX_PATH];
    GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\";
}

bool keyPresent(const char* path) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != 0) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// The temporary copies of the uninstaller left in the temporary folder.
int temporaryUninstallers() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((std::string(temp) + "uninstal-*.exe").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        return 0;
    }
    int count = 0;
    do {
        ++count;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return count;
}

// Another product of the same maker, with its program group and key, for one scope.
class OtherProduct {
public:
    OtherProduct() {
        HKEY key;
        made_ = CreateDirectoryA(OTHER_GROUP_FOLDER, nullptr) &&
                RegCreateKeyExA(HKEY_LOCAL_MACHINE, OTHER_PRODUCT_KEY, 0, nullptr, 0,
                                KEY_ALL_ACCESS, nullptr, &key, nullptr) == 0;
        if (made_) {
            RegCloseKey(key);
        }
    }
    OtherProduct(const OtherProduct&) = delete;
    OtherProduct& operator=(const OtherProduct&) = delete;
    ~OtherProduct() {
        RemoveDirectoryA(OTHER_GROUP_FOLDER);
        RemoveDirectoryA(KELVANE_FOLDER);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, OTHER_PRODUCT_KEY);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, VENDOR_KEY);
    }
    bool made() const { return made_; }

private:
    bool made_ = false;
};

class InstallScenario : public Scenario {
protected:
    std::string installFolder() const { return scratchFolder() + "Dark Tide\\"; }

    // Plays the Install button through to the end: the directory typed into the Change the
    // Install Directory dialog, its confirmation, the new-directory question, the copy.
    void installThroughTheDialogs(Program& launcher) {
        HWND window = mainWindow(launcher);
        ASSERT_NE(window, nullptr);
        driver::clickControl(window, IDC_INSTALL_PLAY);

        HWND installGame =
            driver::waitForWindow(launcher.id(), DIALOG, text(TEXT_INSTALL_GAME_TITLE).c_str());
        ASSERT_NE(installGame, nullptr) << "no Install Game dialog";
        screenshot(installGame, "install-game");
        driver::clickControl(installGame, IDC_CHANGE_DIRECTORY);
        HWND change =
            driver::waitForWindow(launcher.id(), DIALOG, text(TEXT_CHANGE_DIRECTORY_TITLE).c_str());
        ASSERT_NE(change, nullptr) << "no Change the Install Directory dialog";
        const std::string typed = installFolder().substr(0, installFolder().size() - 1);
        driver::setControlText(change, IDC_PATH_EDIT, typed);
        driver::clickControl(change, IDOK);
        driver::MessageBoxSeen confirm;
        ASSERT_TRUE(driver::answerMessageBox(launcher.id(), text(TEXT_CONFIRM_PATH_CAPTION).c_str(),
                                             IDYES, confirm));
        EXPECT_EQ(confirm.text, installFolder());
        ASSERT_TRUE(driver::waitForWindowGone(change));
        EXPECT_EQ(driver::controlText(installGame, IDC_INSTALL_PATH), installFolder());

        driver::clickControl(installGame, IDC_INSTALL);
        driver::MessageBoxSeen create;
        ASSERT_TRUE(driver::answerMessageBox(
            launcher.id(), text(TEXT_CREATE_DIRECTORY_CAPTION).c_str(), IDYES, create));
        // The launcher closes once the install is done.
        EXPECT_EQ(launcher.waitForExit(60000), 0u);
    }

    void install() {
        Program launcher;
        startLauncher(launcher);
        installThroughTheDialogs(launcher);
    }

    // Started again, the launcher's first button reads label; then it is quit.
    void expectTheLauncherOffers(TextId label) {
        Program again;
        HWND window = startWithMainWindow(again);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(driver::controlText(window, IDC_INSTALL_PLAY), text(label));
        screenshot(window, label == TEXT_PLAY ? "installed" : "removed");
        driver::clickControl(window, IDCANCEL);
        EXPECT_EQ(again.waitForExit(), 0u);
    }

    // Saved games, and files the game writes.
    void addSavedGameAndScores() {
        for (const char* file : {"pilot1.wsg", "scores.sim"}) {
            ASSERT_TRUE(CopyFileA((installFolder() + "readme.txt").c_str(),
                                  (installFolder() + file).c_str(), FALSE))
                << file;
        }
    }

    // The uninstaller runs as a temporary copy of itself: its boxes belong to another process.
    void answerTheUninstaller() {
        driver::MessageBoxSeen confirm;
        ASSERT_TRUE(
            driver::readMessageBox(0, text(TEXT_UNINSTALL_CONFIRM_CAPTION).c_str(), confirm));
        EXPECT_EQ(confirm.text, text(TEXT_UNINSTALL_CONFIRM_1) + " " + text(TEXT_PRODUCT_NAME) +
                                    text(TEXT_UNINSTALL_CONFIRM_2));
        screenshot(confirm.window, "uninstall-confirm");
        driver::clickControl(confirm.window, IDYES);
        driver::MessageBoxSeen savedGames;
        ASSERT_TRUE(
            driver::answerMessageBox(0, text(TEXT_SAVED_GAMES_CAPTION).c_str(), IDYES, savedGames));
        driver::MessageBoxSeen done;
        ASSERT_TRUE(
            driver::answerMessageBox(0, text(TEXT_SAVED_GAMES_RESULT_CAPTION).c_str(), IDOK, done));
        EXPECT_EQ(done.text, text(TEXT_SAVED_GAMES_REMOVED));
    }

    void expectEverythingRemoved() {
        // The temporary copy goes when it ends, and with it the last handle.
        bool gone = false;
        for (int i = 0; i < 1000 && !gone; ++i) {
            gone = !pathPresent(installFolder()) && !pathPresent(DESKTOP_LINK) &&
                   temporaryUninstallers() == 0;
            Sleep(10);
        }
        EXPECT_FALSE(pathPresent(installFolder()));
        EXPECT_FALSE(pathPresent(DESKTOP_LINK));
        EXPECT_EQ(temporaryUninstallers(), 0);
        EXPECT_FALSE(pathPresent(GROUP_FOLDER));
        EXPECT_FALSE(RegGame::load());
        RegGame::setDefaults();
        EXPECT_FALSE(RegGame::isInstalled());
        const std::string listing = commandOutput("uninstaller --list");
        EXPECT_EQ(listing.find(ENTRY_NAME), std::string::npos) << listing;
    }
};

TEST_F(InstallScenario, InstallCopiesRegistersAndLinksTheGame) {
    install();

    for (const char* file :
         {"setup.exe", "launcher.exe", "uninstal.exe", "install.iff", "darktide.exe", "gl_6.dll",
          "data.tre", "music.tre", "speech.tre", "maximum.cfg", "programs.cfg", "readme.txt"}) {
        EXPECT_TRUE(pathPresent(installFolder() + file)) << file;
    }
    // Copied files leave the source, the archives are moved; setup.exe stays.
    EXPECT_TRUE(pathPresent(productFolder() + "setup.exe"));
    EXPECT_FALSE(pathPresent(productFolder() + "data.tre"));
    EXPECT_FALSE(pathPresent(productFolder() + "Launcher.exe"));

    ASSERT_TRUE(RegGame::load());
    EXPECT_TRUE(RegGame::isInstalled());
    EXPECT_EQ(std::string(RegGame::installDir()), installFolder());
    EXPECT_EQ(RegGame::installSize(), 2);
    // The sample renderer was chosen right after the install.
    EXPECT_STREQ(RegGame::videoCardDescription(), "Software");
    EXPECT_EQ(RegGame::videoCardNumber(), 6);

    EXPECT_TRUE(pathPresent(std::string(GROUP_FOLDER) + "Starlance Dark Tide.lnk"));
    EXPECT_TRUE(pathPresent(std::string(GROUP_FOLDER) + "readme.txt"));
    EXPECT_TRUE(pathPresent(DESKTOP_LINK));

    expectTheLauncherOffers(TEXT_PLAY);
}

TEST_F(InstallScenario, TheLauncherUninstallRemovesEverythingAndItself) {
    install();
    addSavedGameAndScores();
    const std::string listing = commandOutput("uninstaller --list");
    EXPECT_NE(listing.find(ENTRY_NAME), std::string::npos) << listing;

    Program launcher;
    HWND window = startWithMainWindow(launcher);
    ASSERT_NE(window, nullptr);
    driver::clickControl(window, IDC_UNINSTALL);
    EXPECT_EQ(launcher.waitForExit(), 1u);
    answerTheUninstaller();
    expectEverythingRemoved();
    EXPECT_FALSE(pathPresent(KELVANE_FOLDER)) << "it held nothing else";
    EXPECT_FALSE(keyPresent(VENDOR_KEY)) << "it held nothing else";

    // From a CD whose archives the install did not move away.
    const std::string cd = productFolder().substr(0, productFolder().size() - 1);
    ASSERT_TRUE(copyTree(STARLANCE_SAMPLE_PRODUCT, cd));
    expectTheLauncherOffers(TEXT_INSTALL);
}

TEST_F(InstallScenario, WinesAddRemoveProgramsUninstallsAndKeepsAnotherProduct) {
    install();
    addSavedGameAndScores();
    OtherProduct other;
    ASSERT_TRUE(other.made());
    Program addRemove;
    ASSERT_TRUE(addRemove.start(systemFolder() + "uninstaller.exe",
                                std::string("--remove \"") + ENTRY_NAME + "\"", scratchFolder()));
    answerTheUninstaller();
    expectEverythingRemoved();
    EXPECT_EQ(addRemove.waitForExit(), 0u);
    EXPECT_TRUE(pathPresent(OTHER_GROUP_FOLDER));
    EXPECT_TRUE(keyPresent(VENDOR_KEY));
}

TEST_F(InstallScenario, AnUninstallerThatCannotCopyItselfFailsAndRemovesNothing) {
    recordInstallation(scratchFolder(), {"uninstal.exe"});
    const std::string missing = scratchFolder() + "no temp\\";
    ScopedEnvironment tmp("TMP", missing);
    ScopedEnvironment temp("TEMP", missing);
    Program uninstaller;
    ASSERT_TRUE(uninstaller.start(scratchFolder() + "uninstal.exe", "", scratchFolder()));
    EXPECT_EQ(uninstaller.waitForExit(), 2u);
    EXPECT_TRUE(pathPresent(scratchFolder() + "uninstal.exe"));
    RegGame::setDefaults();
    EXPECT_TRUE(RegGame::load());
}

TEST_F(InstallScenario, ACommandLineLetterMovesTheSourceDrive) {
    // On drive Q there is no game: measuring the files to copy fails on the first one.
    Program launcher;
    HWND window = startWithMainWindow(launcher, "Q");
    ASSERT_NE(window, nullptr);
    driver::clickControl(window, IDC_INSTALL_PLAY);
    driver::MessageBoxSeen box;
    ASSERT_TRUE(driver::answerMessageBox(launcher.id(), "Fatal", IDOK, box));
    EXPECT_EQ(box.text.rfind("(FIO (4)) FileIo::open !open 'Q:\\", 0), 0u) << box.text;
    EXPECT_EQ(launcher.waitForExit(), 3u);
}

TEST_F(InstallScenario, ACommandLineNotStartingWithALetterChangesNothing) {
    for (const char* arguments : {"7", "\"E:\\\""}) {
        Program launcher;
        HWND window = startWithMainWindow(launcher, arguments);
        ASSERT_NE(window, nullptr);
        driver::clickControl(window, IDC_INSTALL_PLAY);
        HWND installGame =
            driver::waitForWindow(launcher.id(), DIALOG, text(TEXT_INSTALL_GAME_TITLE).c_str());
        ASSERT_NE(installGame, nullptr) << arguments;
        driver::clickControl(installGame, IDCANCEL);
        driver::MessageBoxSeen box;
        ASSERT_TRUE(driver::answerMessageBox(
            launcher.id(), text(TEXT_INSTALL_NOT_STARTED_CAPTION).c_str(), IDOK, box));
        EXPECT_EQ(box.text, text(TEXT_INSTALL_NOT_STARTED));
        EXPECT_EQ(launcher.waitForExit(), 0u) << arguments;
    }
}

} // namespace

// Installing from the CD, playing the installed game, and removing it again with the uninstaller.
#include "RegGame.h"
#include "Scenario.h"
#include "TextIds.h"
#include "resource.h"

namespace {

constexpr const char* DIALOG = "#32770";
constexpr const char* GROUP_FOLDER = "C:\\windows\\Start Menu\\Programs\\Kelvane\\SL Dark Tide\\";
constexpr const char* DESKTOP_LINK = "C:\\windows\\Desktop\\Dark Tide.lnk";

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
        screenshot("install-game");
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
};

TEST_F(InstallScenario, InstallCopiesRegistersAndLinksTheGame) {
    Program launcher;
    startLauncher(launcher);
    installThroughTheDialogs(launcher);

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

    // Started again, the launcher offers Play.
    Program again;
    startLauncher(again);
    HWND window = mainWindow(again);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(driver::controlText(window, IDC_INSTALL_PLAY), text(TEXT_PLAY));
    screenshot("installed");
    driver::clickControl(window, IDCANCEL);
    EXPECT_EQ(again.waitForExit(), 0u);
}

TEST_F(InstallScenario, TheUninstallerRemovesEverythingAndItself) {
    {
        Program launcher;
        startLauncher(launcher);
        installThroughTheDialogs(launcher);
    }
    // Saved games, and files the game writes.
    ASSERT_TRUE(CopyFileA((installFolder() + "readme.txt").c_str(),
                          (installFolder() + "pilot1.wsg").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((installFolder() + "readme.txt").c_str(),
                          (installFolder() + "scores.sim").c_str(), FALSE));

    Program launcher;
    startLauncher(launcher);
    HWND window = mainWindow(launcher);
    ASSERT_NE(window, nullptr);
    driver::clickControl(window, IDC_UNINSTALL);
    EXPECT_EQ(launcher.waitForExit(), 1u);

    // The uninstaller runs as a temporary copy of itself: its boxes belong to another process.
    driver::MessageBoxSeen confirm;
    ASSERT_TRUE(driver::readMessageBox(0, text(TEXT_UNINSTALL_CONFIRM_CAPTION).c_str(), confirm));
    EXPECT_EQ(confirm.text, text(TEXT_UNINSTALL_CONFIRM_1) + " " + text(TEXT_PRODUCT_NAME) +
                                text(TEXT_UNINSTALL_CONFIRM_2));
    screenshot("uninstall-confirm");
    driver::clickControl(confirm.window, IDYES);
    driver::MessageBoxSeen savedGames;
    ASSERT_TRUE(
        driver::answerMessageBox(0, text(TEXT_SAVED_GAMES_CAPTION).c_str(), IDYES, savedGames));
    driver::MessageBoxSeen done;
    ASSERT_TRUE(
        driver::answerMessageBox(0, text(TEXT_SAVED_GAMES_RESULT_CAPTION).c_str(), IDOK, done));
    EXPECT_EQ(done.text, text(TEXT_SAVED_GAMES_REMOVED));

    // The uninstaller's temporary copy goes when it ends, and with it the last handle.
    bool gone = false;
    for (int i = 0; i < 1000 && !gone; ++i) {
        gone = !pathPresent(installFolder()) && !pathPresent(DESKTOP_LINK);
        Sleep(10);
    }
    EXPECT_TRUE(gone) << "the installation folder or the desktop link is still there";
    EXPECT_FALSE(pathPresent(GROUP_FOLDER));
    EXPECT_FALSE(RegGame::load());
    RegGame::setDefaults();
    EXPECT_FALSE(RegGame::isInstalled());
}

TEST_F(InstallScenario, ACommandLineLetterMovesTheSourceDrive) {
    // On drive Q there is no game: measuring the files to copy fails on the first one.
    Program launcher;
    startLauncher(launcher, "Q");
    HWND window = mainWindow(launcher);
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
        startLauncher(launcher, arguments);
        HWND window = mainWindow(launcher);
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

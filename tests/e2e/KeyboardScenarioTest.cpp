// A player who never touches the mouse: the whole path with real key presses, each step found by
// the window it opens and typed into only once that window is in front.
#include "Keyboard.h"
#include "RegGame.h"
#include "Scenario.h"
#include "ShellFolders.h"
#include "TextIds.h"
#include "resource.h"

namespace {

class KeyboardScenario : public Scenario {
protected:
    // The launcher's window with the title of text id, once the keyboard types into it.
    HWND dialogInFront(const Program& launcher, int title) {
        HWND dialog =
            driver::waitForWindow(launcher.id(), driver::kDialogClass, text(title).c_str());
        return dialog != nullptr && keyboard::waitForForeground(dialog) ? dialog : nullptr;
    }

    // The next message box of process (0: any), once in front; Enter presses its default button.
    static HWND boxInFront(DWORD process) {
        HWND box = driver::waitForMessageBox(process);
        return box != nullptr && keyboard::waitForForeground(box) ? box : nullptr;
    }

    void pressMnemonicOf(int label) { keyboard::pressWithAlt(keyboard::mnemonicKey(text(label))); }

    static bool focusIsOn(HWND dialog, int item) {
        return keyboard::focusOf(dialog) == GetDlgItem(dialog, item);
    }

    // The launcher started and in front, with the focus on Install or Play, which Enter presses.
    void enterOnTheFirstButton(Program& launcher, HWND& main) {
        main = startWithMainWindow(launcher);
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(keyboard::waitForForeground(main)) << driver::missedEvent();
        EXPECT_TRUE(focusIsOn(main, IDC_INSTALL_PLAY));
        keyboard::press(VK_RETURN);
    }

    // Install Game, the folder typed in Change Directory and confirmed, Install, the new folder's
    // question; the desktop icon turned off on the way.
    void installInto(const std::string& folder) {
        Program launcher;
        HWND main = nullptr;
        ASSERT_NO_FATAL_FAILURE(enterOnTheFirstButton(launcher, main));

        HWND installGame = dialogInFront(launcher, TEXT_INSTALL_GAME_TITLE);
        ASSERT_NE(installGame, nullptr) << "Enter did not press Install";
        EXPECT_TRUE(focusIsOn(installGame, IDC_INSTALL));
        keyboard::pressWithShift(VK_TAB);
        ASSERT_TRUE(driver::waitUntil([&] { return focusIsOn(installGame, IDC_DESKTOP_ICON); },
                                      "the desktop icon's check box reached by Shift+Tab"));
        keyboard::press(VK_SPACE);
        ASSERT_TRUE(driver::waitUntil(
            [&] { return IsDlgButtonChecked(installGame, IDC_DESKTOP_ICON) == BST_UNCHECKED; },
            "the desktop icon turned off"));
        screenshot(installGame, "desktop-icon-off");
        // Its mnemonic turns it on and off again.
        pressMnemonicOf(TEXT_DESKTOP_ICON);
        pressMnemonicOf(TEXT_DESKTOP_ICON);
        pressMnemonicOf(TEXT_CHANGE_DIRECTORY_BUTTON);

        HWND change = dialogInFront(launcher, TEXT_CHANGE_DIRECTORY_TITLE);
        ASSERT_NE(change, nullptr) << "no Change the Install Directory dialog";
        EXPECT_TRUE(focusIsOn(change, IDC_PATH_EDIT));
        keyboard::type(folder.substr(0, folder.size() - 1));
        keyboard::press(VK_RETURN);
        ASSERT_NE(boxInFront(launcher.id()), nullptr) << "no confirmation of the typed folder";
        keyboard::press(VK_RETURN);
        ASSERT_TRUE(driver::waitForWindowGone(change)) << driver::missedEvent();
        ASSERT_TRUE(keyboard::waitForForeground(installGame)) << driver::missedEvent();
        EXPECT_EQ(driver::controlText(installGame, IDC_INSTALL_PATH), folder);
        EXPECT_EQ(IsDlgButtonChecked(installGame, IDC_DESKTOP_ICON), BST_UNCHECKED);

        pressMnemonicOf(TEXT_INSTALL_BUTTON);
        ASSERT_NE(boxInFront(launcher.id()), nullptr) << "no question about the new folder";
        keyboard::press(VK_RETURN);
        EXPECT_EQ(launcher.waitForExit(60000), 0u);
    }

    // Play, the game left, the Video Card window opened and left with Escape, then Uninstall
    // and its boxes, each answered with Enter.
    void playThenUninstall() {
        Program launcher;
        HWND main = nullptr;
        ASSERT_NO_FATAL_FAILURE(enterOnTheFirstButton(launcher, main));
        HWND game = gameWindowOf();
        ASSERT_NE(game, nullptr) << "Enter did not press Play";
        ASSERT_TRUE(driver::waitForWindowGone(game)) << driver::missedEvent();
        ASSERT_TRUE(keyboard::waitForForeground(main)) << driver::missedEvent();

        pressMnemonicOf(TEXT_VIDEO_BUTTON);
        HWND video = dialogInFront(launcher, TEXT_VIDEO_TITLE);
        ASSERT_NE(video, nullptr) << "no Video Card Selection dialog";
        EXPECT_TRUE(focusIsOn(video, IDOK));
        keyboard::press(VK_ESCAPE);
        ASSERT_TRUE(driver::waitForWindowGone(video)) << driver::missedEvent();
        ASSERT_TRUE(keyboard::waitForForeground(main)) << driver::missedEvent();
        EXPECT_TRUE(focusIsOn(main, IDC_INSTALL_PLAY));

        pressMnemonicOf(TEXT_UNINSTALL_BUTTON);
        EXPECT_EQ(launcher.waitForExit(), 1u);
        // The uninstaller's temporary copy asks to be sure, about the saved game, and says so.
        for (int caption : {TEXT_UNINSTALL_CONFIRM_CAPTION, TEXT_SAVED_GAMES_CAPTION,
                            TEXT_SAVED_GAMES_RESULT_CAPTION}) {
            driver::MessageBoxSeen box;
            ASSERT_TRUE(driver::readMessageBox(0, text(caption).c_str(), box))
                << driver::missedEvent();
            ASSERT_TRUE(keyboard::waitForForeground(box.window))
                << box.caption << " not in front of " << driver::windowText(GetForegroundWindow());
            keyboard::press(VK_RETURN);
            ASSERT_TRUE(driver::waitForWindowGone(box.window)) << driver::missedEvent();
        }
        ASSERT_TRUE(launcher.waitForAllToEnd()) << driver::missedEvent();
    }
};

TEST_F(KeyboardScenario, InstallPlayVideoCardAndUninstallWithKeysOnly) {
    const std::string folder = scratchFolder() + "Keys Only\\Dark Tide\\";
    ASSERT_NO_FATAL_FAILURE(installInto(folder));
    ASSERT_TRUE(RegGame::load());
    EXPECT_TRUE(RegGame::isInstalled());
    EXPECT_EQ(std::string(RegGame::installDir()), folder);
    EXPECT_TRUE(pathPresent(folder + "DarkTide.exe"));
    EXPECT_FALSE(pathPresent(shellDesktopLink())) << "the icon was turned off";

    ASSERT_TRUE(CopyFileA((folder + "readme.txt").c_str(), (folder + "pilot1.wsg").c_str(), FALSE));
    ASSERT_NO_FATAL_FAILURE(playThenUninstall());
    // With the folder the install made for it.
    const std::string made = scratchFolder() + "Keys Only";
    EXPECT_TRUE(driver::waitUntil([&] { return !pathPresent(made); }, "the installation gone"))
        << driver::missedEvent();
    EXPECT_FALSE(RegGame::load());
}

} // namespace

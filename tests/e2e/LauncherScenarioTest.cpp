// The launcher as a player meets it: the main window, single instance, leaving, the DirectX gate,
// playing and uninstalling.
#include "Keyboard.h"
#include "Misc.h"
#include "RegGame.h"
#include "Scenario.h"
#include "StoredValues.h"
#include "TextIds.h"
#include "Translate.h"
#include "Version.h"
#include "resource.h"

#include <cstring>
#include <fstream>

namespace {

constexpr const char* kDirectXKey = "SOFTWARE\\Microsoft\\DirectX";

// Sets the DirectX "Version" value (none for null) for one scenario and puts the original back.
class DirectXVersion {
public:
    // Opens the DirectX key with full access; if that fails, key stays null and the object changes
    // nothing, and its destructor also leaves the registry alone.
    explicit DirectXVersion(const char* version) {
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDirectXKey, 0, KEY_ALL_ACCESS, &key) != 0) {
            key = nullptr;
            return;
        }
        // One byte less than the buffer, which starts zeroed, so the saved text ends in a
        // terminator even when the stored value has none. A value longer than 63 bytes fails the
        // query, which leaves hadVersion false.
        DWORD size = sizeof originalVersion - 1;
        hadVersion = RegQueryValueExA(key, "Version", nullptr, nullptr,
                                      reinterpret_cast<BYTE*>(originalVersion), &size) == 0;
        // A version writes REG_SZ with its terminator counted; null deletes the value, so the
        // launcher finds no version at all.
        if (version != nullptr) {
            RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                           DWORD(std::strlen(version) + 1));
        } else {
            RegDeleteValueA(key, "Version");
        }
    }
    // When the key had a Version value before, the saved text is written back.
    ~DirectXVersion() {
        if (key == nullptr) {
            return;
        }
        if (hadVersion) {
            RegSetValueExA(key, "Version", 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(originalVersion),
                           DWORD(std::strlen(originalVersion) + 1));
        }
        RegCloseKey(key);
    }

private:
    // Null when the key could not be opened; each member function tests it first.
    HKEY key = nullptr;
    char originalVersion[64] = "";
    // Set only when the constructor read an existing Version value.
    bool hadVersion = false;
};

// Adds nothing to Scenario; each test starts the launcher from the product folder that Scenario
// prepares.
class LauncherScenario : public Scenario {};

// With no installation recorded, the main window offers Install, leaves Uninstall and Select Video
// disabled, and hides the readme and manual buttons.
TEST_F(LauncherScenario, FirstStartOffersTheInstall) {
    Program launcher;
    HWND window = startWithMainWindow(launcher);
    ASSERT_NE(window, nullptr);
    screenshot(window, "main-window");
    EXPECT_EQ(driver::windowText(window), text(TEXT_LAUNCHER_TITLE));
    EXPECT_EQ(driver::controlText(window, IDC_INSTALL_PLAY), text(TEXT_INSTALL));
    EXPECT_FALSE(driver::controlEnabled(window, IDC_UNINSTALL));
    EXPECT_FALSE(driver::controlEnabled(window, IDC_SELECT_VIDEO));
    EXPECT_TRUE(driver::controlEnabled(window, IDC_CALIBRATE_JOYSTICK));
    EXPECT_FALSE(driver::controlVisible(window, IDC_VIEW_README));
    EXPECT_FALSE(driver::controlVisible(window, IDC_READ_MANUAL));
    // Pairs a control with the text id it must show; the loop prints the control id when a label
    // differs.
    struct Label {
        int item;
        int text;
    };
    for (const Label& label :
         {Label{IDC_UNINSTALL, TEXT_UNINSTALL_BUTTON},
          Label{IDC_CALIBRATE_JOYSTICK, TEXT_JOYSTICK_BUTTON},
          Label{IDC_SELECT_VIDEO, TEXT_VIDEO_BUTTON}, Label{IDC_OPENGL_SETUP, TEXT_OPENGL_BUTTON},
          Label{IDCANCEL, TEXT_QUIT_BUTTON}}) {
        EXPECT_EQ(driver::controlText(window, label.item), text(label.text)) << label.item;
    }
    driver::clickControl(window, IDCANCEL);
    EXPECT_EQ(launcher.waitForExit(), 0u);
}

// Each way ends a fresh launcher, and each must exit with 0; a failure names the way by its
// number, counting from 0 for Quit.
TEST_F(LauncherScenario, QuitCloseBoxAndEscapeEndTheLauncher) {
    enum Way { QuitButton, CloseBox, EscapeKey };
    for (Way way : {QuitButton, CloseBox, EscapeKey}) {
        Program launcher;
        HWND window = startWithMainWindow(launcher);
        ASSERT_NE(window, nullptr);
        if (way == QuitButton) {
            driver::clickControl(window, IDCANCEL);
        } else if (way == CloseBox) {
            // Posted like a click on the close box; no button is involved.
            PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else {
            // The dialog manager turns Escape on any control into the Quit command.
            HWND focused = GetDlgItem(window, IDC_INSTALL_PLAY);
            // Posted to the Install/Play button, not to the dialog, so it is the dialog manager's
            // handling that must turn it into IDCANCEL.
            PostMessageA(focused, WM_KEYDOWN, VK_ESCAPE, 0);
        }
        EXPECT_EQ(launcher.waitForExit(), 0u) << "way " << way;
    }
}

// The first launcher holds the single-instance place; the second must exit with 0 and show no
// window, and the first still closes normally afterwards.
TEST_F(LauncherScenario, ASecondLauncherEndsQuietly) {
    Program first;
    HWND window = startWithMainWindow(first);
    ASSERT_NE(window, nullptr);
    Program second;
    startLauncher(second);
    EXPECT_EQ(second.waitForExit(), 0u);
    driver::clickControl(window, IDCANCEL);
    EXPECT_EQ(first.waitForExit(), 0u);
}

// 4.05.00.0001 and 4.09.00.0904 reach the main window; 4.04.00.0068 and a missing value get the
// notice instead. The restore happens as each case's DirectXVersion goes out of scope.
TEST_F(LauncherScenario, TheDirectXGateComparesVersionNumbers) {
    struct Case {
        const char* version;
        bool mainWindow;
    };
    for (const Case& c : {Case{"4.05.00.0001", true}, Case{"4.09.00.0904", true},
                          Case{"4.04.00.0068", false}, Case{nullptr, false}}) {
        DirectXVersion installed(c.version);
        Program launcher;
        startLauncher(launcher);
        // No title is given, because either the main window or the notice may come; the title is
        // checked afterwards.
        HWND window = driver::waitForWindow(launcher.id(), driver::kDialogClass, nullptr);
        ASSERT_NE(window, nullptr) << (c.version ? c.version : "no version");
        const std::string title = driver::windowText(window);
        if (c.mainWindow) {
            EXPECT_EQ(title, text(TEXT_LAUNCHER_TITLE)) << c.version;
            driver::clickControl(window, IDCANCEL);
        } else {
            EXPECT_EQ(title, text(TEXT_NOTICE_TITLE)) << (c.version ? c.version : "no version");
            EXPECT_EQ(driver::controlText(window, IDC_NOTICE_TEXT),
                      text(TEXT_NOTICE_1) + " " + text(TEXT_NOTICE_2));
            // The notice must open with the keyboard focus on OK.
            EXPECT_EQ(keyboard::focusOf(window), GetDlgItem(window, IDOK)) << "not on its OK";
            if (c.version == nullptr) {
                screenshot(window, "notice");
            }
            // Cancel closes the notice and the launcher ends with 0; the OK path, which opens the
            // web site, is covered by the next test.
            driver::clickControl(window, IDCANCEL);
        }
        EXPECT_EQ(launcher.waitForExit(), 0u);
    }
}

// Makes the stand-in the handler of https addresses for one scope.
class WebBrowserStandIn {
public:
    WebBrowserStandIn() {
        LONG size = sizeof originalCommand;
        hadCommand = RegQueryValueA(HKEY_CLASSES_ROOT, kHandlerKey, originalCommand, &size) == 0;
        const std::string command = std::string("\"") + STARLANCE_STANDIN + "\" %1";
        standInRegistered =
            RegSetValueA(HKEY_CLASSES_ROOT, kHandlerKey, REG_SZ, command.c_str(), 0) == 0;
    }
    // Not copyable, so the saved command is restored exactly once.
    WebBrowserStandIn(const WebBrowserStandIn&) = delete;
    WebBrowserStandIn& operator=(const WebBrowserStandIn&) = delete;
    ~WebBrowserStandIn() {
        if (hadCommand) {
            RegSetValueA(HKEY_CLASSES_ROOT, kHandlerKey, REG_SZ, originalCommand, 0);
        }
    }
    bool registered() const { return standInRegistered; }

private:
    static constexpr const char* kHandlerKey = "https\\shell\\open\\command";
    char originalCommand[MAX_PATH] = "";
    bool hadCommand = false;
    bool standInRegistered = false;
};

TEST_F(LauncherScenario, TheNoticeOpensTheWebSiteAndEnds) {
    DirectXVersion tooOld("4.04.00.0068");
    WebBrowserStandIn browser;
    ASSERT_TRUE(browser.registered());
    const std::string record = scratchFolder() + "browser.txt";
    ScopedEnvironment recordTo("STARLANCE_RECORD", record);
    Program launcher;
    startLauncher(launcher);
    HWND notice =
        driver::waitForWindow(launcher.id(), driver::kDialogClass, text(TEXT_NOTICE_TITLE).c_str());
    ASSERT_NE(notice, nullptr);
    driver::clickControl(notice, IDOK);
    EXPECT_EQ(launcher.waitForExit(), 0u);
    const std::string recorded = waitForLines(record, 2);
    EXPECT_NE(recorded.find(" " STARLANCE_WEB_SITE "\n"), std::string::npos) << recorded;
}

// A recorded installation holding DarkTide.exe turns Install into Play and enables Uninstall and
// Select Video.
TEST_F(LauncherScenario, PlayHidesTheMainWindowWhileTheGameRuns) {
    const std::string installed = scratchFolder();
    recordInstallation(installed, {"DarkTide.exe"});
    Program launcher;
    HWND window = startWithMainWindow(launcher);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(driver::controlText(window, IDC_INSTALL_PLAY), text(TEXT_PLAY));
    EXPECT_TRUE(driver::controlEnabled(window, IDC_UNINSTALL));
    EXPECT_TRUE(driver::controlEnabled(window, IDC_SELECT_VIDEO));
    screenshot(window, "installed");

    driver::clickControl(window, IDC_INSTALL_PLAY);
    HWND gameWindow = gameWindowOf();
    ASSERT_NE(gameWindow, nullptr) << "the game did not start";
    // Checked as soon as the game window exists: the launcher must already have hidden itself.
    EXPECT_FALSE(IsWindowVisible(window));
    screenshot(gameWindow, "playing");
    // The game ends by itself; the launcher must show its main window again once it is gone.
    ASSERT_TRUE(driver::waitForWindowGone(gameWindow)) << driver::missedEvent();
    EXPECT_TRUE(driver::waitForWindowVisible(window)) << driver::missedEvent();
    EXPECT_EQ(driver::controlText(window, IDC_INSTALL_PLAY), text(TEXT_PLAY));
    driver::clickControl(window, IDCANCEL);
    EXPECT_EQ(launcher.waitForExit(), 0u);
}

// The installation is checked again when the game ends. Without setup.exe it counts as broken: a
// box owned by the main window says so, the button returns to Install, and the registry record is
// gone.
TEST_F(LauncherScenario, AnInstallationThatBreaksWhileRunningIsForgottenWithANotice) {
    const std::string installed = scratchFolder();
    recordInstallation(installed, {"DarkTide.exe"});
    Program launcher;
    HWND window = startWithMainWindow(launcher);
    ASSERT_NE(window, nullptr);
    driver::clickControl(window, IDC_INSTALL_PLAY);
    HWND gameWindow = gameWindowOf();
    ASSERT_NE(gameWindow, nullptr) << "the game did not start";
    // The installation loses its setup.exe while the game runs.
    DeleteFileA((installed + "setup.exe").c_str());
    // Ends the game the way a player closing its window would.
    PostMessageA(gameWindow, WM_CLOSE, 0, 0);

    driver::MessageBoxSeen box;
    ASSERT_TRUE(
        driver::readMessageBox(launcher.id(), text(TEXT_INSTALL_INVALID_CAPTION).c_str(), box))
        << driver::missedEvent();
    EXPECT_EQ(box.text, text(TEXT_INSTALL_INVALID));
    EXPECT_EQ(box.owner, window);
    driver::clickControl(box.window, IDOK);
    ASSERT_TRUE(driver::waitForWindowGone(box.window)) << driver::missedEvent();
    EXPECT_EQ(driver::controlText(window, IDC_INSTALL_PLAY), text(TEXT_INSTALL));
    // Still enabled for this refresh: the record was found installed.
    EXPECT_TRUE(driver::controlEnabled(window, IDC_UNINSTALL));
    driver::clickControl(window, IDCANCEL);
    EXPECT_EQ(launcher.waitForExit(), 0u);
    // The launcher has dropped the installation's record, so RegGame finds nothing to load.
    EXPECT_FALSE(RegGame::load());
}

TEST_F(LauncherScenario, UninstallStartsTheUninstallerWithTheLockFree) {
    const std::string installed = scratchFolder();
    recordInstallation(installed);
    ASSERT_TRUE(CopyFileA(STARLANCE_STANDIN, (installed + "uninstal.exe").c_str(), FALSE));
    const std::string record = installed + "uninstaller.txt";
    ScopedEnvironment recordTo("STARLANCE_RECORD", record);
    // The name at index 2 of kProgramMutexNames is the one the launcher must have released before
    // the uninstaller runs.
    ScopedEnvironment probe("STARLANCE_PROBE_MUTEX", kProgramMutexNames[2]);
    Program launcher;
    HWND window = startWithMainWindow(launcher);
    ASSERT_NE(window, nullptr);
    driver::clickControl(window, IDC_UNINSTALL);
    // Exit code 1 marks the hand-over to the uninstaller, as distinct from Quit, which exits with
    // 0.
    EXPECT_EQ(launcher.waitForExit(), 1u);
    // Started from the installation folder, in that folder, with no arguments: the platform
    // makes the command line of the quoted path.
    const std::string folder = installed.substr(0, installed.size() - 1);
    EXPECT_EQ(waitForLines(record, 3),
              "\"" + installed + "uninstal.exe\"\n" + folder + "\nmutex free\n");
}

// Without install.iff the launcher asks for the CD; cancelled, it ends without a window of its own.
TEST_F(LauncherScenario, WithoutTheTextTableTheCancelledCdPromptEndsTheLauncher) {
    // Removing the text table makes the launcher fall back to its CD prompt.
    ASSERT_TRUE(DeleteFileA((productFolder() + "install.iff").c_str()));
    Program launcher;
    startLauncher(launcher);
    HWND prompt = driver::waitForWindow(launcher.id(), driver::kDialogClass, nullptr);
    ASSERT_NE(prompt, nullptr) << "no window at all";
    // A fixed English title, because there is no text table to translate it from.
    EXPECT_EQ(driver::windowText(prompt), "SL: Farreach CD-ROM #1");
    // From the keyboard: the focus starts on OK, shown on its picture; Escape cancels.
    ASSERT_TRUE(keyboard::waitForForeground(prompt)) << driver::missedEvent();
    EXPECT_EQ(keyboard::focusOf(prompt), GetDlgItem(prompt, IDOK));
    // Tab moves the focus from OK to Cancel; waitUntil polls, because the move happens in the
    // launcher's own thread.
    keyboard::press(VK_TAB);
    ASSERT_TRUE(
        driver::waitUntil([&] { return keyboard::focusOf(prompt) == GetDlgItem(prompt, IDCANCEL); },
                          "Tab to Cancel"));
    screenshot(prompt, "focus-on-cancel");
    // Escape cancels the prompt, and the launcher must end with 0 rather than go on to a main
    // window.
    keyboard::press(VK_ESCAPE);
    EXPECT_EQ(launcher.waitForExit(), 0u) << "the launcher went on after the prompt";
}

// Select Video Card pressed in the main window; the window it opens, or null.
HWND openVideoCardWindow(const Program& launcher, HWND main) {
    driver::clickControl(main, IDC_SELECT_VIDEO);
    // Looked up by its translated title, since several dialogs of the same class can belong to the
    // process.
    return driver::waitForWindow(launcher.id(), driver::kDialogClass, translate(TEXT_VIDEO_TITLE));
}

// Enter from the keyboard, on whatever has the focus in window, which the player brings to the
// front first.
void pressEnter(HWND window) {
    SetForegroundWindow(window);
    // Waits until the window's thread is idle, so the key press is not lost while the window is
    // still activating.
    driver::waitForIdle(window);
    keyboard::press(VK_RETURN);
}

// A player who never touches the mouse, with real key presses: the focus starts on Install or
// Play, comes back there after the Video Card window, and Enter presses it; Escape cancels.
TEST_F(LauncherScenario, EnterPressesInstallOrPlayWhereTheFocusStartsAndReturns) {
    {
        // First part: nothing installed, so Enter on the starting focus presses Install, and
        // Escape in Install Game leads to the not-started box.
        Program launcher;
        HWND window = startWithMainWindow(launcher);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(driver::waitForIdle(window));
        EXPECT_EQ(keyboard::focusOf(window), GetDlgItem(window, IDC_INSTALL_PLAY));
        pressEnter(window);
        HWND installGame = driver::waitForWindow(launcher.id(), driver::kDialogClass,
                                                 text(TEXT_INSTALL_GAME_TITLE).c_str());
        ASSERT_NE(installGame, nullptr) << "Enter did not press Install";
        ASSERT_TRUE(driver::waitForIdle(installGame));
        EXPECT_EQ(keyboard::focusOf(installGame), GetDlgItem(installGame, IDC_INSTALL));
        keyboard::press(VK_ESCAPE);
        driver::MessageBoxSeen notStarted;
        EXPECT_TRUE(driver::answerMessageBox(
            launcher.id(), text(TEXT_INSTALL_NOT_STARTED_CAPTION).c_str(), IDOK, notStarted));
        EXPECT_EQ(launcher.waitForExit(), 0u);
    }
    const std::string installed = scratchFolder();
    // Second part: with an installation, the focus must come back to Play after the Video Card
    // window closes, and Enter then starts the game.
    recordInstallation(installed, {"DarkTide.exe", "gl_6.dll"});
    Program launcher;
    HWND window = startWithMainWindow(launcher);
    ASSERT_NE(window, nullptr);
    HWND video = openVideoCardWindow(launcher, window);
    ASSERT_NE(video, nullptr) << "no Video Card Selection dialog";
    driver::clickControl(video, IDCANCEL);
    ASSERT_TRUE(driver::waitForWindowGone(video));
    ASSERT_TRUE(driver::waitForIdle(window));
    EXPECT_EQ(keyboard::focusOf(window), GetDlgItem(window, IDC_INSTALL_PLAY));
    // The low word of DM_GETDEFID is the default button's id; Enter presses that button.
    EXPECT_EQ(LOWORD(SendMessageA(window, DM_GETDEFID, 0, 0)), IDC_INSTALL_PLAY);
    pressEnter(window);
    HWND game = gameWindowOf();
    ASSERT_NE(game, nullptr) << "Enter did not press Play";
    ASSERT_TRUE(driver::waitForWindowGone(game)) << driver::missedEvent();
    ASSERT_TRUE(driver::waitForWindowVisible(window)) << driver::missedEvent();
    driver::clickControl(window, IDCANCEL);
    EXPECT_EQ(launcher.waitForExit(), 0u);
}

TEST_F(LauncherScenario, SelectVideoCardStoresTheChosenRenderer) {
    const std::string installed = scratchFolder();
    // gl_6.dll is recorded with the installation and gl_9.dll is added next to it, with a gl_9.cfg
    // that supplies its description, version and preference.
    recordInstallation(installed, {"gl_6.dll"});
    ASSERT_TRUE(CopyFileA(STARLANCE_TEST_RENDERER, (installed + "gl_9.dll").c_str(), FALSE));
    {
        std::ofstream settings(installed + "gl_9.cfg");
        settings << "description=Test Accelerator\nmajor=3\nminor=2\npreference=5\n";
    }
    Program launcher;
    HWND window = startWithMainWindow(launcher);
    ASSERT_NE(window, nullptr);
    HWND dialog = openVideoCardWindow(launcher, window);
    ASSERT_NE(dialog, nullptr) << "no Video Card Selection dialog";
    screenshot(dialog, "video-card");
    HWND list = GetDlgItem(dialog, IDC_VIDEO_CARD);
    // Two entries, one each for gl_6.dll and gl_9.dll.
    EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 2);
    // The entry is chosen by its description text, as read from gl_9.cfg.
    driver::setControlText(dialog, IDC_VIDEO_CARD, "Test Accelerator");
    driver::clickControl(dialog, IDOK);
    ASSERT_TRUE(driver::waitForWindowGone(dialog)) << driver::missedEvent();
    driver::clickControl(window, IDCANCEL);
    EXPECT_EQ(launcher.waitForExit(), 0u);

    ASSERT_TRUE(RegGame::load());
    // The stored number is 9, the same as in gl_9.dll, and the major 3 and minor 2 come from the
    // .cfg lines.
    EXPECT_STREQ(RegGame::videoCardDescription(), "Test Accelerator");
    EXPECT_EQ(RegGame::videoCardNumber(), 9);
    char path[kRegGamePathCapacity];
    // The game's key path is read from RegGame, so storedNumber reads the same key the launcher
    // wrote to.
    RegGame::keyPath(path, sizeof path);
    EXPECT_EQ(storedNumber(path, "Video Card Major Version:"), 3);
    EXPECT_EQ(storedNumber(path, "Video Card Minor Version:"), 2);
}

} // namespace

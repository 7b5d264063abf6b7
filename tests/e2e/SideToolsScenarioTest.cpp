// The main window's side tools: what they start, with which command line and folder, and what
// they say when their file is missing.
#include "Scenario.h"
#include "TextIds.h"
#include "resource.h"

namespace {

constexpr DWORD kNoBoxWaitMs = 5000;
constexpr DWORD kSessionEndWaitMs = 60000;

std::string windowsDirectory() {
    char folder[MAX_PATH];
    GetWindowsDirectoryA(folder, MAX_PATH);
    return folder;
}

std::string systemDirectory() {
    char folder[MAX_PATH];
    GetSystemDirectoryA(folder, MAX_PATH);
    return folder;
}

// Puts a file of ours in place of a system file for one scope, then brings the original back.
class ReplacedFile {
public:
    ReplacedFile(const std::string& path, const std::string& replacement, const std::string& backup)
        : filePath(path), backupPath(backup) {
        hadOriginal = CopyFileA(path.c_str(), backup.c_str(), FALSE) != FALSE;
        fileReplaced = CopyFileA(replacement.c_str(), path.c_str(), FALSE) != FALSE;
    }
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;
    ~ReplacedFile() {
        // The program started from the file may still be ending.
        for (int i = 0; i < 500 && !restore(); ++i) {
            Sleep(10);
        }
    }
    bool replaced() const { return fileReplaced; }

private:
    bool restore() const {
        if (!hadOriginal) {
            return DeleteFileA(filePath.c_str()) != FALSE;
        }
        return CopyFileA(backupPath.c_str(), filePath.c_str(), FALSE) != FALSE &&
               DeleteFileA(backupPath.c_str()) != FALSE;
    }

    std::string filePath;
    std::string backupPath;
    bool hadOriginal = false;
    bool fileReplaced = false;
};

class SideToolsScenario : public Scenario {};

TEST_F(SideToolsScenario, MissingFilesAreReportedExceptTheReadme) {
    ASSERT_TRUE(DeleteFileA((productFolder() + "readme.txt").c_str()));
    ASSERT_TRUE(DeleteFileA((productFolder() + "DxSetup\\Setup.exe").c_str()));
    Program launcher;
    HWND window = startWithMainWindow(launcher);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(driver::controlEnabled(window, IDC_DIRECTX_SETUP));

    // Handled in full when the send returns: nothing opened, nothing said.
    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutA(window, WM_COMMAND, MAKEWPARAM(IDC_VIEW_README, BN_CLICKED), 0,
                                    SMTO_NORMAL, kNoBoxWaitMs, &ignored))
        << "the readme command did not return";
    EXPECT_EQ(visibleWindowCount(launcher.id()), 1);

    struct Case {
        int item;
        int caption;
        int text;
    };
    // The DirectX setup is disabled here; after an install without a usable renderer the
    // launcher runs it all the same.
    for (const Case& c :
         {Case{IDC_READ_MANUAL, TEXT_NOTICE_TITLE, TEXT_MANUAL_MISSING},
          Case{IDC_OPENGL_SETUP, TEXT_OPENGL_FAILED_CAPTION, TEXT_OPENGL_FAILED},
          Case{IDC_DIRECTX_SETUP, TEXT_DIRECTX_MISSING_CAPTION, TEXT_DIRECTX_MISSING}}) {
        driver::clickControl(window, c.item);
        // Some captions are the main window's own: look for the box by its owner.
        HWND box = driver::waitForOwnedDialog(window);
        ASSERT_NE(box, nullptr) << "no box for item " << c.item;
        EXPECT_EQ(driver::windowText(box), text(c.caption)) << "item " << c.item;
        EXPECT_EQ(driver::controlText(box, driver::kMessageBoxTextId), text(c.text))
            << "item " << c.item;
        driver::clickControl(box, IDOK);
        ASSERT_TRUE(driver::waitForWindowGone(box)) << "item " << c.item;
    }
    driver::clickControl(window, IDCANCEL);
    EXPECT_EQ(launcher.waitForExit(), 0u);
}

TEST_F(SideToolsScenario, TheDirectXSetupRunsInItsFolderAndItsEndLeavesTheLauncherRunning) {
    // Exit code 1 would ask for a restart, which ends every program of the test prefix.
    for (const char* exitCode : {"0", "2"}) {
        const std::string record = scratchFolder() + "dxsetup" + exitCode + ".txt";
        ScopedEnvironment recordTo("STARLANCE_RECORD", record);
        ScopedEnvironment code("STARLANCE_EXIT_CODE", exitCode);
        Program launcher;
        HWND window = startWithMainWindow(launcher);
        ASSERT_NE(window, nullptr);
        driver::clickControl(window, IDC_DIRECTX_SETUP);
        EXPECT_EQ(waitForLines(record, 2),
                  "DxSetup\\Setup.exe DirectX v5.0 Setup\n" + productFolder() + "DxSetup\n")
            << "exit code " << exitCode;
        EXPECT_TRUE(driver::waitForWindowVisible(window)) << "exit code " << exitCode;
        EXPECT_EQ(launcher.waitForExit(0), DWORD(STILL_ACTIVE)) << "exit code " << exitCode;
        driver::clickControl(window, IDCANCEL);
        EXPECT_EQ(launcher.waitForExit(), 0u) << "exit code " << exitCode;
    }
}

TEST_F(SideToolsScenario, TheJoystickCalibrationGetsTheAppletPathInTheWindowsFolder) {
    const std::string windows = windowsDirectory();
    const std::string record = scratchFolder() + "control.txt";
    ScopedEnvironment recordTo("STARLANCE_RECORD", record);
    {
        ReplacedFile control(windows + "\\Control.exe", STARLANCE_STANDIN,
                             scratchFolder() + "control.exe.original");
        ASSERT_TRUE(control.replaced());
        Program launcher;
        HWND window = startWithMainWindow(launcher);
        ASSERT_NE(window, nullptr);
        driver::clickControl(window, IDC_CALIBRATE_JOYSTICK);
        const std::string recorded = waitForLines(record, 2);
        driver::clickControl(window, IDCANCEL);
        EXPECT_EQ(launcher.waitForExit(), 0u);
        EXPECT_EQ(recorded,
                  windows + "\\Control.exe " + systemDirectory() + "\\joy.cpl\n" + windows + "\n");
    }
}

// Run only in a prefix of its own (restart-scenario): a restart ends the prefix's programs, and
// the script checks from outside that Wine was asked to end the session.
class RestartScenario : public Scenario {};

TEST_F(RestartScenario, TheDirectXSetupEndingWithOneEndsTheSession) {
    const std::string record = scratchFolder() + "dxsetup1.txt";
    ScopedEnvironment recordTo("STARLANCE_RECORD", record);
    ScopedEnvironment code("STARLANCE_EXIT_CODE", "1");
    Program launcher;
    HWND window = startWithMainWindow(launcher);
    ASSERT_NE(window, nullptr);
    driver::clickControl(window, IDC_DIRECTX_SETUP);
    EXPECT_EQ(waitForLines(record, 2),
              "DxSetup\\Setup.exe DirectX v5.0 Setup\n" + productFolder() + "DxSetup\n");
    // Wine ends the launcher only after its blocked window has had time to answer.
    EXPECT_NE(launcher.waitForExit(kSessionEndWaitMs), DWORD(STILL_ACTIVE));
}

} // namespace

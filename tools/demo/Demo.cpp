// The main job's player: starts setup.exe from the CD, installs the game through its dialogs,
// starts the installed launcher, plays, and quits, saving a screenshot of every window on the way.
// Usage: demo.exe CD-FOLDER   (screenshots go to STARLANCE_SCREENSHOT_DIR)
#include "MemTrack.h"
#include "RegGame.h"
#include "Screenshot.h"
#include "TextIds.h"
#include "Translate.h"
#include "WindowDriver.h"
#include "resource.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kDialogClass = "#32770";
constexpr DWORD kInstallWaitMs = 120000;

int shotNumber = 0;

void say(const std::string& text) {
    std::printf("demo: %s\n", text.c_str());
    std::fflush(stdout);
}

// A screenshot that fails or shows nothing fails the step that took it. The window is repainted
// first unless its thread is busy (a repaint would wait for it).
bool shot(HWND window, const std::string& name, bool repaint = true) {
    char file[64];
    std::snprintf(file, sizeof file, "%02d-%s.png", ++shotNumber, name.c_str());
    if (!driver::saveScreenshot(repaint ? window : nullptr, file)) {
        say(std::string("screenshot ") + file + " failed or shows nothing");
        return false;
    }
    say(std::string("  screenshot ") + file);
    return true;
}

struct Started {
    PROCESS_INFORMATION info{};
    ~Started() {
        if (info.hProcess != nullptr) {
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
        }
    }
};

bool start(const std::string& program, const std::string& folder, Started& started) {
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    return CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                          folder.c_str(), &startup, &started.info) != FALSE;
}

DWORD waitForExit(const Started& started, DWORD timeoutMs) {
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(started.info.hProcess, timeoutMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(started.info.hProcess, &code);
    }
    return code;
}

HWND waitForDialog(const Started& started, TextId title) {
    HWND window = driver::waitForWindow(started.info.dwProcessId, kDialogClass, translate(title));
    if (window == nullptr) {
        say(std::string("no window \"") + translate(title) + "\" appeared");
    }
    return window;
}

// Answers a question box of the launcher when it comes; some only come on a fresh machine. The
// box is told by its kind: its caption is the product's name, as the main window's is.
bool answerIfAsked(const Started& started, int button, DWORD timeoutMs) {
    HWND box = driver::waitForMessageBox(started.info.dwProcessId, timeoutMs);
    if (box == nullptr) {
        return true;
    }
    say("  \"" + driver::storedText(box) +
        "\": " + driver::storedText(GetDlgItem(box, driver::kMessageBoxTextId)));
    const bool shown = shot(box, "question");
    driver::clickControl(box, button);
    driver::waitForWindowGone(box);
    return shown;
}

bool install(const std::string& cd) {
    say("The player starts setup.exe from the CD.");
    Started launcher;
    if (!start(cd + "setup.exe", cd, launcher)) {
        return false;
    }
    HWND main = waitForDialog(launcher, TEXT_LAUNCHER_TITLE);
    if (main == nullptr || !shot(main, "launcher-from-cd")) {
        return false;
    }
    say("Install.");
    driver::clickControl(main, IDC_INSTALL_PLAY);
    HWND installGame = waitForDialog(launcher, TEXT_INSTALL_GAME_TITLE);
    if (installGame == nullptr || !shot(installGame, "install-game")) {
        return false;
    }
    say("  into " + driver::controlText(installGame, IDC_INSTALL_PATH) + ", " +
        driver::controlText(installGame, IDC_REQUIRED_BYTES) + " needed, " +
        driver::controlText(installGame, IDC_AVAILABLE_BYTES) + " free");
    driver::clickControl(installGame, IDC_INSTALL);
    if (!answerIfAsked(launcher, IDYES, 3000)) {
        return false;
    }
    // The disc's movies (scripts/run adds them, last) keep the progress window up for its
    // picture, taken as it stands once it shows a file.
    HWND progress = driver::waitForWindow(launcher.info.dwProcessId, kDialogClass,
                                          translate(TEXT_PROGRESS_INSTALLING), 5000);
    const auto showsAFile = [progress] {
        return !driver::storedText(GetDlgItem(progress, IDC_PROGRESS_FILE)).empty();
    };
    if (progress == nullptr ||
        !driver::waitUntil(showsAFile, "the progress window showing a file") ||
        !shot(progress, "installing", false)) {
        say("the progress window was not caught while it showed");
        return false;
    }
    const DWORD code = waitForExit(launcher, kInstallWaitMs);
    say("The launcher closed after the install with exit code " + std::to_string(code) + ".");
    return code == 0;
}

bool playInstalledGame() {
    RegGame::setDefaults();
    if (!RegGame::load()) {
        say("The registry holds no valid installation.");
        return false;
    }
    const std::string folder = RegGame::installDir();
    say("Installed to " + folder + "; renderer \"" + RegGame::videoCardDescription() + "\".");
    say("The player starts the launcher from the program group.");
    Started launcher;
    if (!start(folder + "Launcher.exe", folder, launcher)) {
        return false;
    }
    HWND main = waitForDialog(launcher, TEXT_LAUNCHER_TITLE);
    if (main == nullptr || !shot(main, "launcher-installed")) {
        return false;
    }
    say("Play (button reads \"" + driver::controlText(main, IDC_INSTALL_PLAY) + "\").");
    driver::clickControl(main, IDC_INSTALL_PLAY);
    HWND game = driver::waitForWindow(0, "DarkTideStandIn", nullptr);
    if (game == nullptr || !shot(game, "playing")) {
        return false;
    }
    driver::waitForWindowGone(game);
    if (!driver::waitForWindowVisible(main)) {
        return false;
    }
    say("The player heads for Quit.");
    SendMessageA(main, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(main, IDCANCEL)), TRUE);
    if (!shot(main, "back-from-the-game")) {
        return false;
    }
    say("Quit.");
    driver::clickControl(main, IDCANCEL);
    return waitForExit(launcher, driver::kDefaultWaitMs) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo CD-FOLDER\n");
        return 2;
    }
    std::string cd = argv[1];
    if (cd.back() != '\\') {
        cd += '\\';
    }
    MemTrack::init();
    SetCurrentDirectoryA(cd.c_str());
    if (!loadTranslations()) {
        say("No install.iff on the CD.");
        return 1;
    }
    const bool done = install(cd) && playInstalledGame();
    say(done ? "Done: installed, played and quit." : "Stopped: a step failed.");
    return done ? 0 : 1;
}

// Screenshots of the test display, taken by ImageMagick's import, for people to look at.
#include "Screenshot.h"

#include <cstdlib>
#include <string>

namespace driver {
namespace {

constexpr DWORD PAINT_WAIT_MS = 5000;
// Wine hands the painted pixels to the X server after the window procedure returns.
constexpr DWORD SETTLE_MS = 150;
constexpr DWORD SCREENSHOT_WAIT_MS = 30000;

// A window shown a moment ago may not have painted yet: paint it now and wait until its thread
// has handled that.
void paintNow(HWND window) {
    if (window == nullptr) {
        return;
    }
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, PAINT_WAIT_MS,
                        &ignored);
    Sleep(SETTLE_MS);
}

DWORD runUnixProgram(std::string commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
        return 1;
    }
    DWORD exitCode = 1;
    if (WaitForSingleObject(process.hProcess, SCREENSHOT_WAIT_MS) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &exitCode);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

} // namespace

bool saveScreenshot(HWND window, const char* fileName) {
    const char* folder = std::getenv("STARLANCE_SCREENSHOT_DIR");
    if (folder == nullptr || *folder == '\0') {
        return true;
    }
    paintNow(window);
    // Wine's start runs a Unix program and, with /wait, reports its exit code.
    return runUnixProgram(std::string("start.exe /wait /unix \"") + STARLANCE_SCREENSHOT_TOOL +
                          "\" \"" + folder + "/" + fileName + "\"") == 0;
}

} // namespace driver

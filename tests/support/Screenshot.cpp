// Screenshots of the test display, taken by ImageMagick's import, for people to look at.
#include "Screenshot.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace driver {

bool saveScreenshot(const char* fileName) {
    const char* folder = std::getenv("STARLANCE_SCREENSHOT_DIR");
    if (folder == nullptr || *folder == '\0') {
        return false;
    }
    // Wine's start runs a Unix program and, with /wait, reports its exit code.
    std::string command = "start.exe /wait /unix /usr/bin/import -window root \"" +
                          std::string(folder) + "/" + fileName + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process)) {
        return false;
    }
    DWORD exitCode = 1;
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &exitCode);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode == 0;
}

} // namespace driver

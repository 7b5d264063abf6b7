// Screenshots of the test display, taken by ImageMagick's import, for people to look at.
#include "Screenshot.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace driver {
namespace {

constexpr DWORD kPaintWaitMs = 5000;
constexpr DWORD kScreenshotWaitMs = 30000;
constexpr DWORD kPollMs = 50;

// The Unix name of a Windows path, through Wine's own conversion; empty when there is none.
std::string unixPathOf(const std::string& path) {
    using Convert = char*(CDECL*)(const WCHAR*);
    const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    WCHAR wide[MAX_PATH];
    if (convert == nullptr ||
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH) == 0) {
        return "";
    }
    char* unixPath = convert(wide);
    if (unixPath == nullptr) {
        return "";
    }
    std::string converted = unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);
    return converted;
}

bool startUnixProgram(std::string commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// What the screenshot tool wrote to the result file, once it has written it.
std::string waitForResult(const std::string& resultPath) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kScreenshotWaitMs) {
        std::ifstream result(resultPath);
        std::string word;
        if (result >> word) {
            return word;
        }
        Sleep(kPollMs);
    }
    return "(no answer)";
}

} // namespace

void paintNow(HWND window) {
    if (window == nullptr) {
        return;
    }
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, kPaintWaitMs,
                        &ignored);
}

bool saveScreenshot(HWND window, const char* fileName) {
    const char* folder = std::getenv("STARLANCE_SCREENSHOT_DIR");
    if (folder == nullptr || *folder == '\0') {
        return true;
    }
    paintNow(window);
    char temp[MAX_PATH];
    char resultPath[MAX_PATH];
    if (GetTempPathA(MAX_PATH, temp) == 0 || GetTempFileNameA(temp, "shot", 0, resultPath) == 0) {
        return false;
    }
    DeleteFileA(resultPath);
    const std::string unixResult = unixPathOf(resultPath);
    // Wine's start runs a Unix program; the tool answers through the result file.
    const bool saved =
        !unixResult.empty() &&
        startUnixProgram(std::string("start.exe /unix \"") + STARLANCE_SCREENSHOT_TOOL + "\" \"" +
                         folder + "/" + fileName + "\" \"" + unixResult + "\"") &&
        waitForResult(resultPath) == "ok";
    DeleteFileA(resultPath);
    return saved;
}

} // namespace driver

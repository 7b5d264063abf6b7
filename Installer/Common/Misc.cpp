// Misc: the fatal report, message boxes owned by the front window, and window centring.
#include "Misc.h"

#include "HwndStck.h"
#include "TextFormat.h"

namespace {

char fatalText[512];
char messageText[4096];

} // namespace

void fatal(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    formatTextArgs(fatalText, sizeof fatalText, "(null)", format, args);
    va_end(args);

    OutputDebugStringA("FATAL: ");
    OutputDebugStringA(fatalText);
    OutputDebugStringA("\n");
    MessageBoxA(nullptr, fatalText, "Fatal", MB_OK);
    PostQuitMessage(0);
    ExitProcess(FATAL_EXIT_CODE);
}

int messageBox(const char* text, const char* caption, UINT type) {
    return MessageBoxA(HwndStack::top(), text, caption, type);
}

int messageTextArgs(const char* caption, UINT type, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    formatTextArgs(messageText, sizeof messageText, "(null) - messageTextArgs", format, args);
    va_end(args);
    return messageBox(messageText, caption, type);
}

void centerWindow(HWND window) {
    RECT frame;
    if (!GetWindowRect(window, &frame)) {
        fatal("!GetClientRect");
    }
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    if (!SetWindowPos(window, HWND_TOP, x, y, width, height, 0)) {
        fatal("!SetWindowPos");
    }
}

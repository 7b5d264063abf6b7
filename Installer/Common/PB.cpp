// PB: the progress window of the install, shown disabled while files are copied.
#include "PB.h"

#include "DialogText.h"
#include "Misc.h"
#include "TextIds.h"
#include "Translate.h"
#include "resource.h"

#include <commctrl.h>

namespace {

HWND owner = nullptr;
HWND dialog = nullptr;
HWND bar = nullptr;
HWND label = nullptr;

void onInitDialog(HWND window) {
    dialog = window;
    SetWindowTextA(window, translate(TEXT_PROGRESS_TITLE));
    bar = GetDlgItem(window, IDC_PROGRESS_BAR);
    label = GetDlgItem(window, IDC_PROGRESS_FILE);
    centerWindow(window);
    ShowWindow(window, SW_SHOWNORMAL);
    // The copy runs on this thread; the window must not take input meanwhile.
    EnableWindow(window, FALSE);
}

// Returns 0 for everything, so that the system gives no control the focus.
INT_PTR CALLBACK progressProc(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        onInitDialog(window);
        return 0;
    default:
        return 0;
    }
}

class WindowFeed final : public ProgressFeed {
public:
    void setFileName(const char* name) override { PB::setFileName(name); }
    void setRange(std::int32_t low, std::int32_t high) override { PB::setRange(low, high); }
    void setPosition(std::int32_t position) override { PB::setPosition(position); }
};

WindowFeed windowFeed;

} // namespace

ProgressFeed& PB::feed() {
    return windowFeed;
}

HWND PB::run(HINSTANCE instance, HWND ownerWindow) {
    initCommonControls();
    owner = ownerWindow;
    HWND window =
        CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_PROGRESS), ownerWindow, progressProc, 0);
    if (window == nullptr) {
        fatal("(PB (1)) PB::run !create dialogbox");
    }
    return window;
}

// The dialog handle is forgotten too: a destroyed window's handle may name another window later.
void PB::close() {
    DestroyWindow(dialog);
    owner = nullptr;
    dialog = nullptr;
    bar = nullptr;
    label = nullptr;
}

void PB::setTitle(const char* text) {
    if (dialog != nullptr) {
        SendMessageA(dialog, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
}

void PB::setFileName(const char* name) {
    if (bar != nullptr) {
        SetWindowTextA(label, name);
    }
    if (dialog != nullptr) {
        setItemText(dialog, IDC_PROGRESS_HEADING, TEXT_PROGRESS_HEADING);
    }
}

void PB::setRange(std::int32_t low, std::int32_t high) {
    if (bar != nullptr) {
        SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(low, high));
    }
}

void PB::setPosition(std::int32_t position) {
    if (bar != nullptr) {
        SendMessageA(bar, PBM_SETPOS, WPARAM(position), 0);
    }
}

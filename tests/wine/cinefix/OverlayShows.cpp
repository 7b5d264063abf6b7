// Records how the overlay window is shown, from the position changes that show it.
#include "OverlayShows.h"

#include <windows.h>

#include <cstring>

namespace {

// Shared by every OverlayShows; each constructor clears it, so only one instance should live at a
// time.
std::vector<std::string> shows;

bool isOverlay(HWND window) {
    char name[64];
    return GetClassNameA(window, name, sizeof name) > 0 && std::strcmp(name, "szWindowClass") == 0;
}

// A WH_CALLWNDPROC hook sees each sent message before the window procedure runs. Only position
// changes of overlay-class windows that carry SWP_SHOWWINDOW are recorded, and the call is always
// passed on.
LRESULT CALLBACK onMessage(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_WINDOWPOSCHANGING && isOverlay(sent->hwnd)) {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(sent->lParam);
        if ((position->flags & SWP_SHOWWINDOW) != 0) {
            shows.push_back((position->flags & SWP_NOACTIVATE) != 0 ? "not activating"
                                                                    : "activating");
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

OverlayShows::OverlayShows()
    : hook(SetWindowsHookExA(WH_CALLWNDPROC, onMessage, nullptr, GetCurrentThreadId())) {
    shows.clear();
}

OverlayShows::~OverlayShows() {
    UnhookWindowsHookEx(static_cast<HHOOK>(hook));
}

std::vector<std::string> OverlayShows::seen() const {
    return shows;
}

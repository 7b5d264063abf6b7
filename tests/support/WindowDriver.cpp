// Plays the user through window messages only: find windows, read controls, click, answer boxes.
#include "WindowDriver.h"

#include <vector>

namespace driver {
namespace {

constexpr DWORD kPollMs = 20;

// A processId of 0 and a null className, caption or owner each mean "any"; found must start null,
// and it stays null when nothing matches.
struct WindowQuery {
    DWORD processId;
    const char* className;
    const char* caption;
    HWND owner;
    HWND found;
    // Only a window that takes input (a modal dialog disables its owner).
    bool enabledOnly = false;
    // Only a message box: a dialog with the box's text control.
    bool messageBoxOnly = false;
};

// An EnumWindows callback: TRUE moves on to the next top-level window, and FALSE stops the
// enumeration once found is set; only visible windows are considered.
BOOL CALLBACK matchWindow(HWND window, LPARAM context) {
    auto* query = reinterpret_cast<WindowQuery*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if ((query->processId != 0 && owner != query->processId) || !IsWindowVisible(window)) {
        return TRUE;
    }
    char name[256];
    if (query->className != nullptr &&
        (GetClassNameA(window, name, sizeof name) == 0 || lstrcmpiA(name, query->className) != 0)) {
        return TRUE;
    }
    if (query->caption != nullptr && windowText(window) != query->caption) {
        return TRUE;
    }
    if (query->owner != nullptr && GetWindow(window, GW_OWNER) != query->owner) {
        return TRUE;
    }
    if ((query->enabledOnly && !IsWindowEnabled(window)) ||
        (query->messageBoxOnly && GetDlgItem(window, kMessageBoxTextId) == nullptr)) {
        return TRUE;
    }
    query->found = window;
    return FALSE;
}

HWND findWindow(const WindowQuery& wanted) {
    // The query is copied because the callback writes found, and wanted is const.
    WindowQuery query = wanted;
    EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&query));
    return query.found;
}

HWND waitFor(const WindowQuery& query, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    // The first search happens before any timeout check, so a timeout of 0 still looks once;
    // unsigned tick subtraction stays correct when GetTickCount wraps around.
    for (;;) {
        if (HWND window = findWindow(query)) {
            return window;
        }
        if (GetTickCount() - start >= timeoutMs) {
            return nullptr;
        }
        Sleep(kPollMs);
    }
}

} // namespace

HWND waitForWindow(DWORD processId, const char* className, const char* caption, DWORD timeoutMs) {
    return waitFor({processId, className, caption, nullptr, nullptr}, timeoutMs);
}

HWND waitForOwnedDialog(HWND owner, DWORD timeoutMs) {
    // The owner match is enough here, so the dialog may belong to any process.
    return waitFor({0, kDialogClass, nullptr, owner, nullptr}, timeoutMs);
}

HWND enabledDialog(DWORD processId) {
    // A single look with no waiting; disabled dialogs are passed over, so a dialog with a modal
    // child still open is skipped.
    return findWindow({processId, kDialogClass, nullptr, nullptr, nullptr, true, false});
}

HWND waitForMessageBox(DWORD processId, DWORD timeoutMs) {
    // Needing the box's text control keeps ordinary dialogs of the same class from matching.
    return waitFor({processId, kDialogClass, nullptr, nullptr, nullptr, true, true}, timeoutMs);
}

std::string windowText(HWND window) {
    // WM_GETTEXT rather than GetWindowText, which does not read other processes' controls.
    const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    // One extra element for the NUL that WM_GETTEXT writes after the text.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

std::string controlText(HWND dialog, int controlId) {
    HWND control = GetDlgItem(dialog, controlId);
    return control != nullptr ? windowText(control) : std::string();
}

bool controlEnabled(HWND dialog, int controlId) {
    HWND control = GetDlgItem(dialog, controlId);
    return control != nullptr && IsWindowEnabled(control);
}

bool controlVisible(HWND dialog, int controlId) {
    HWND control = GetDlgItem(dialog, controlId);
    return control != nullptr && IsWindowVisible(control);
}

void setControlText(HWND dialog, int controlId, const std::string& text) {
    SendMessageA(GetDlgItem(dialog, controlId), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(text.c_str()));
}

void clickControl(HWND dialog, int controlId) {
    // Posting returns straight away, so a click whose handler opens a modal box does not block the
    // test; lParam carries the control's handle, as a real button notification would.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, controlId)));
}

bool readMessageBox(DWORD processId, const char* caption, MessageBoxSeen& seen, DWORD timeoutMs) {
    // The box is found by caption and class alone, without the text-control check that
    // waitForMessageBox adds.
    HWND box = waitForWindow(processId, kDialogClass, caption, timeoutMs);
    if (box == nullptr) {
        return false;
    }
    seen.window = box;
    seen.owner = GetWindow(box, GW_OWNER);
    seen.caption = windowText(box);
    seen.text = controlText(box, kMessageBoxTextId);
    return true;
}

bool answerMessageBox(DWORD processId, const char* caption, int button, MessageBoxSeen& seen,
                      DWORD timeoutMs) {
    if (!readMessageBox(processId, caption, seen, timeoutMs)) {
        return false;
    }
    clickControl(seen.window, button);
    // The answer counts only once the box window is destroyed, within waitForWindowGone's default
    // timeout.
    return waitForWindowGone(seen.window);
}

bool waitForWindowVisible(HWND window, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!IsWindowVisible(window)) {
        if (GetTickCount() - start >= timeoutMs) {
            return false;
        }
        Sleep(kPollMs);
    }
    return true;
}

bool waitForWindowGone(HWND window, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    // IsWindow turns false once the handle is destroyed, so this also returns true at once for a
    // window that is already gone.
    while (IsWindow(window)) {
        if (GetTickCount() - start >= timeoutMs) {
            return false;
        }
        Sleep(kPollMs);
    }
    return true;
}

} // namespace driver

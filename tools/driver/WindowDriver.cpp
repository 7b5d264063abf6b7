// Plays the user through window messages only: find windows, read controls, click, answer boxes.
#include "WindowDriver.h"

#include <vector>

namespace driver {
namespace {

// Pause between two checks in waitUntil, so a wait ends at most about this long after its
// condition comes true or its ceiling passes.
constexpr DWORD kPollMs = 20;
// Wide characters storedText reads; longer text, less the terminating null, is cut to fit.
constexpr int kStoredTextCapacity = 32768;

// A filter handed to EnumWindows through its LPARAM, in which a null or zero field matches
// anything and found receives the match. The braced initialisers in this file fill the fields by
// position, so reordering them would silently change what every caller asks for.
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

// Returning TRUE lets EnumWindows go on and FALSE stops it, so found holds the first match in
// enumeration order. The cheap process and visibility tests run before the text reads.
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
    // Compares through storedText, so matching sends no message to a window that may be closing;
    // the match is exact and case-sensitive.
    if (query->caption != nullptr && storedText(window) != query->caption) {
        return TRUE;
    }
    if (query->owner != nullptr && GetWindow(window, GW_OWNER) != query->owner) {
        return TRUE;
    }
    // A message box is recognised by its text control, the static with id kMessageBoxTextId.
    if ((query->enabledOnly && !IsWindowEnabled(window)) ||
        (query->messageBoxOnly && GetDlgItem(window, kMessageBoxTextId) == nullptr)) {
        return TRUE;
    }
    query->found = window;
    return FALSE;
}

// Works on a copy so the caller's query stays untouched; found keeps the caller's value, null in
// every caller here, when nothing matches.
HWND findWindow(const WindowQuery& wanted) {
    WindowQuery query = wanted;
    EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&query));
    return query.found;
}

// Text for missedEvent, e.g. {1234, "#32770", "Setup", null, null, true} gives "a window of class
// #32770 captioned 'Setup' of process 1234 that takes input"; a message box leaves out the class
// it is known by.
std::string describe(const WindowQuery& query) {
    std::string what = query.messageBoxOnly ? "a message box" : "a window";
    if (query.className != nullptr && !query.messageBoxOnly) {
        what += std::string(" of class ") + query.className;
    }
    if (query.caption != nullptr) {
        what += std::string(" captioned '") + query.caption + "'";
    }
    what += query.processId != 0 ? " of process " + std::to_string(query.processId)
                                 : std::string(" of any process");
    return query.enabledOnly ? what + " that takes input" : what;
}

HWND waitFor(const WindowQuery& query, DWORD timeoutMs) {
    HWND found = nullptr;
    // The lambda stores each poll's result, so on a timeout the last poll's null is returned.
    waitUntil([&] { return (found = findWindow(query)) != nullptr; }, describe(query), timeoutMs);
    return found;
}

// A box that takes input and whose text is set: a box is found as soon as it shows, and its text
// may be read only once the owning thread has filled it in. A dialog without the box's text
// control is taken as it is.
HWND waitForFilledBox(const WindowQuery& query, MessageBoxSeen& seen, DWORD timeoutMs) {
    HWND box = nullptr;
    const bool filled = waitUntil(
        [&] {
            box = findWindow(query);
            // Text is read again on every poll, because the box may show before its owner fills it
            // in; the final value comes from the successful poll.
            seen.text = box != nullptr ? storedText(GetDlgItem(box, kMessageBoxTextId)) : "";
            // The second test accepts a dialog with no text control, whose text stays empty.
            return box != nullptr &&
                   (!seen.text.empty() || GetDlgItem(box, kMessageBoxTextId) == nullptr);
        },
        describe(query) + ", with its text", timeoutMs);
    // On a timeout seen.window, owner and caption keep the values they had, while seen.text holds
    // the last poll's reading.
    if (!filled) {
        return nullptr;
    }
    seen.window = box;
    seen.owner = GetWindow(box, GW_OWNER);
    seen.caption = storedText(box);
    return box;
}

// Boxes are always dialogs that take input; only waitForMessageBox also demands the text control.
WindowQuery boxQuery(DWORD processId, const char* caption, bool messageBoxOnly) {
    return {processId, kDialogClass, caption, nullptr, nullptr, true, messageBoxOnly};
}

// Per thread, so concurrent waits report their own misses; only failures write it, and a later
// success leaves an older miss in place.
thread_local std::string lastMissedEvent;

} // namespace

HWND waitForWindow(DWORD processId, const char* className, const char* caption, DWORD timeoutMs) {
    return waitFor({processId, className, caption, nullptr, nullptr}, timeoutMs);
}

HWND waitForOwnedDialog(HWND owner, DWORD timeoutMs) {
    // Process 0 because the owner already pins the window down; the dialog need not take input.
    return waitFor({0, kDialogClass, nullptr, owner, nullptr}, timeoutMs);
}

HWND enabledDialog(DWORD processId) {
    // A single enumeration with no waiting.
    return findWindow({processId, kDialogClass, nullptr, nullptr, nullptr, true, false});
}

HWND waitForMessageBox(DWORD processId, DWORD timeoutMs) {
    MessageBoxSeen seen;
    return waitForFilledBox(boxQuery(processId, nullptr, true), seen, timeoutMs);
}

std::string windowText(HWND window) {
    // WM_GETTEXT rather than GetWindowText, which does not read other processes' controls.
    const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    // One more than the reported length for the null that WM_GETTEXT counts in its buffer size;
    // text that grew between the two messages is cut to fit.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

std::string storedText(HWND window) {
    std::vector<wchar_t> wide(kStoredTextCapacity, L'\0');
    const int length = InternalGetWindowText(window, wide.data(), kStoredTextCapacity);
    if (length <= 0) {
        return std::string();
    }
    // Two passes: the first asks for the byte count, the second converts into a string of exactly
    // that size.
    const int size =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), length, &text[0], size, nullptr, nullptr);
    return text;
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
    // SendMessageA returns only after the control's thread has set the text; the GetDlgItem result
    // is passed on unchecked.
    SendMessageA(GetDlgItem(dialog, controlId), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(text.c_str()));
}

void clickControl(HWND dialog, int controlId) {
    // Posted, so the call returns at once even when the click opens a modal loop; lParam carries
    // the button's handle, as in a genuine notification.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, controlId)));
}

bool readMessageBox(DWORD processId, const char* caption, MessageBoxSeen& seen, DWORD timeoutMs) {
    return waitForFilledBox(boxQuery(processId, caption, false), seen, timeoutMs) != nullptr;
}

bool answerMessageBox(DWORD processId, const char* caption, int button, MessageBoxSeen& seen,
                      DWORD timeoutMs) {
    if (!readMessageBox(processId, caption, seen, timeoutMs)) {
        return false;
    }
    clickControl(seen.window, button);
    // The close gets the default ceiling, whatever timeoutMs was.
    return waitForWindowGone(seen.window);
}

bool waitForWindowVisible(HWND window, DWORD timeoutMs) {
    return waitUntil([window] { return IsWindowVisible(window) != FALSE; },
                     "window '" + storedText(window) + "' shown", timeoutMs);
}

bool waitForWindowGone(HWND window, DWORD timeoutMs) {
    return waitUntil([window] { return IsWindow(window) == FALSE; },
                     "window '" + storedText(window) + "' closed", timeoutMs);
}

bool waitForIdle(HWND window, DWORD timeoutMs) {
    // Each round trip may take up to timeoutMs, so the whole call can take twice that.
    for (int trip = 0; trip < 2; ++trip) {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) == 0) {
            lastMissedEvent = "window '" + storedText(window) + "' taking messages again";
            return false;
        }
    }
    return true;
}

bool waitUntil(const std::function<bool()>& condition, const std::string& what, DWORD timeoutMs) {
    // Unsigned subtraction keeps the elapsed time right across GetTickCount's wraparound.
    const DWORD start = GetTickCount();
    // The condition is checked before any timing, so one that already holds succeeds even with a
    // zero ceiling; with 100 ms and 20 ms polls it is checked about six times.
    while (!condition()) {
        if (GetTickCount() - start >= timeoutMs) {
            lastMissedEvent = what + " (waited " + std::to_string(timeoutMs) + " ms)";
            return false;
        }
        Sleep(kPollMs);
    }
    return true;
}

std::string missedEvent() {
    return lastMissedEvent;
}

} // namespace driver

// Plays the user through window messages only: find windows, read controls, click, answer boxes.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace driver {

// Every wait ends on the event it waits for; the ceiling is only reached by a hang, also on a
// machine busy with other work.
constexpr DWORD kDefaultWaitMs = 120000;
// The window class of every dialog and message box.
constexpr const char* kDialogClass = "#32770";
constexpr int kMessageBoxTextId = 0xFFFF;

// A visible top-level window of the process whose class and caption match
// (null matches any; process 0 matches every process); waits up to timeoutMs, null when none
// appeared.
HWND waitForWindow(DWORD processId, const char* className, const char* caption,
                   DWORD timeoutMs = kDefaultWaitMs);

// A visible dialog or message box owned by owner; for boxes whose caption is the owner's own.
HWND waitForOwnedDialog(HWND owner, DWORD timeoutMs = kDefaultWaitMs);

// The visible dialog of the process (0: of any process) that takes input now, or null.
HWND enabledDialog(DWORD processId);
// A message box of the process (0: of any process) that takes input; waits up to timeoutMs.
HWND waitForMessageBox(DWORD processId, DWORD timeoutMs = kDefaultWaitMs);

// A window's text through a message to it: a control of another process included.
std::string windowText(HWND window);
// The text the system keeps for the window (a caption, a static's text), read without a message
// to it: under Wine, a message to a box that is closing can end its process with an X error.
std::string storedText(HWND window);
std::string controlText(HWND dialog, int controlId);
bool controlEnabled(HWND dialog, int controlId);
bool controlVisible(HWND dialog, int controlId);

// Replaces a control's text, as typing into an edit box does.
void setControlText(HWND dialog, int controlId, const std::string& text);

// Clicks a button the way the user does: the dialog receives BN_CLICKED from it.
void clickControl(HWND dialog, int controlId);

struct MessageBoxSeen {
    HWND window = nullptr;
    HWND owner = nullptr;
    std::string caption;
    std::string text;
};

// Waits for a message box or dialog of the process (any caption when caption is null) that takes
// input, a message box once its text is filled in, and reads it.
bool readMessageBox(DWORD processId, const char* caption, MessageBoxSeen& seen,
                    DWORD timeoutMs = kDefaultWaitMs);

// readMessageBox, then closes the box with the given button and waits until it is gone.
bool answerMessageBox(DWORD processId, const char* caption, int button, MessageBoxSeen& seen,
                      DWORD timeoutMs = kDefaultWaitMs);

// Waits for the window to be shown; false when it stays hidden.
bool waitForWindowVisible(HWND window, DWORD timeoutMs = kDefaultWaitMs);

// Waits for the window to be destroyed.
bool waitForWindowGone(HWND window, DWORD timeoutMs = kDefaultWaitMs);

// Waits until the window's thread has handled every message posted to it before the call and
// takes messages again (two round trips: sent messages overtake posted ones).
bool waitForIdle(HWND window, DWORD timeoutMs = kDefaultWaitMs);

// Waits until condition holds; what names the event in missedEvent() when it never came.
bool waitUntil(const std::function<bool()>& condition, const std::string& what,
               DWORD timeoutMs = kDefaultWaitMs);

// The event that the last wait of this thread to reach its ceiling waited for in vain.
std::string missedEvent();

} // namespace driver

// The player's keyboard: real key presses into the session, which go to its foreground window.
#pragma once
#include <windows.h>

#include <string>

namespace keyboard {

// The control that has the keyboard focus in window's thread.
HWND focusOf(HWND window);
// Waits until window is the one the keyboard types into, as a newly opened window becomes.
bool waitForForeground(HWND window);
void press(WORD key);
// The key with Alt held: a mnemonic.
void pressWithAlt(WORD key);
void pressWithShift(WORD key);
// The key that a label's mnemonic (the letter after its '&') is typed with; 0 when none.
WORD mnemonicKey(const std::string& label);
// Each character with the keys (Shift included) that type it on the session's layout.
void type(const std::string& text);

} // namespace keyboard

/*
 * Turns keys and text into synthetic keystrokes sent with SendInput, for end-to-end tests that
 * drive windows by keyboard alone. Tests wait with waitForForeground until the target window is in
 * front, because injected keys go to whichever window holds focus. They then use press,
 * chord-based modifiers, mnemonic lookup or type.
 */
#include "Keyboard.h"

#include "WindowDriver.h"

#include <cstdio>
#include <vector>

namespace keyboard {
namespace {

// A window comes to the front as it opens, or never.
constexpr DWORD kForegroundWaitMs = 10000;

// Zero-initialised, so only the virtual key and the key-up flag are set.
INPUT keyStroke(WORD key, bool up) {
    INPUT stroke{};
    stroke.type = INPUT_KEYBOARD;
    stroke.ki.wVk = key;
    stroke.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return stroke;
}

// Presses the keys in order and lets them go in reverse: a chord.
void chord(std::initializer_list<WORD> keys) {
    std::vector<INPUT> strokes;
    for (WORD key : keys) {
        strokes.push_back(keyStroke(key, false));
    }
    // Releases run in reverse so modifiers stay held until the key is released: {VK_MENU, 'F'}
    // sends Alt down, F down, F up, Alt up.
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        strokes.push_back(keyStroke(*key, true));
    }
    SendInput(UINT(strokes.size()), strokes.data(), sizeof(INPUT));
}

} // namespace

HWND focusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Null when the thread's GUI info cannot be read.
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus
                                                                              : nullptr;
}

bool waitForForeground(HWND window) {
    HWND front = nullptr;
    if (driver::waitUntil([&] { return (front = GetForegroundWindow()) == window; },
                          "the window in front", kForegroundWaitMs)) {
        return true;
    }
    // Starts empty so a failed class lookup prints an empty class name.
    char name[64] = "";
    GetClassNameA(front, name, sizeof name);
    std::fprintf(stderr, "in front instead: \"%s\" of class %s\n",
                 driver::windowText(front).c_str(), name);
    return false;
}

void press(WORD key) {
    chord({key});
}

void pressWithAlt(WORD key) {
    chord({VK_MENU, key});
}

void pressWithShift(WORD key) {
    chord({VK_SHIFT, key});
}

WORD mnemonicKey(const std::string& label) {
    const std::size_t ampersand = label.find('&');
    // No '&', or '&' as the last character, gives 0; "&Install" finds index 0 and scans 'I'.
    if (ampersand == std::string::npos || ampersand + 1 >= label.size()) {
        return 0;
    }
    // The low byte is the virtual key; the shift state in the high byte is dropped.
    return LOBYTE(VkKeyScanA(label[ampersand + 1]));
}

void type(const std::string& text) {
    for (char character : text) {
        const SHORT keys = VkKeyScanA(character);
        const WORD key = LOBYTE(keys);
        // Bit 0 of the high byte means Shift; other modifier bits are ignored.
        if ((HIBYTE(keys) & 1) != 0) {
            pressWithShift(key);
        } else {
            press(key);
        }
    }
}

} // namespace keyboard

// The window stack: which modal window is in front and so owns the next box or dialog.
#include "HwndStck.h"

#include "Fatal.h"
#include "MemTrack.h"

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\HwndStck";

HWND* slots = nullptr;
std::int32_t used = 0;

} // namespace

void HwndStack::create() {
    // Every slot starts out null, so slot() reads null above the entries in use.
    slots = NEW HWND[kHwndStackCapacity];
    for (std::int32_t i = 0; i < kHwndStackCapacity; ++i) {
        slots[i] = nullptr;
    }
    used = 0;
}

void HwndStack::destroy() {
    trackedDelete(slots);
    slots = nullptr;
    used = 0;
}

void HwndStack::push(HWND window) {
    if (slots == nullptr) {
        fatal("(HWNDS (2)) HwndStack::push !create");
    }
    // At most kHwndStackCapacity windows can be nested; one more push ends the program.
    if (used >= kHwndStackCapacity) {
        fatal("(HWNDS (1)) HwndStack::push overflow");
    }
    slots[used++] = window;
}

void HwndStack::pop() {
    // A pop on an empty stack does nothing, so an extra pop is harmless.
    if (used > 0) {
        // The freed slot is cleared so that slot() never returns a window that has left.
        slots[--used] = nullptr;
    }
}

HWND HwndStack::top() {
    return used > 0 ? slots[used - 1] : nullptr;
}

std::int32_t HwndStack::count() {
    return used;
}

HWND HwndStack::slot(std::int32_t index) {
    return slots != nullptr && index >= 0 && index < kHwndStackCapacity ? slots[index] : nullptr;
}

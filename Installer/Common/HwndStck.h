// The window stack: which modal window is in front and so owns the next box or dialog.
#pragma once
#include "WinHandle.h"

#include <cstdint>

constexpr std::int32_t kHwndStackCapacity = 5;

class HwndStack {
public:
    static void create();
    static void destroy();
    static void push(HWND window);
    static void pop();
    static HWND top();

    static std::int32_t count();
    // The handle stored in slot (0 = bottom entry); none outside the slots.
    static HWND slot(std::int32_t index);
};

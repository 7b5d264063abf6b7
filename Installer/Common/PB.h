// PB: the progress window of the install, shown disabled while files are copied.
#pragma once
#include "ProgressFeed.h"

#include <windows.h>

#include <cstdint>

class PB {
public:
    // Creates the window modeless, owned by owner, centred, shown and disabled.
    static HWND run(HINSTANCE instance, HWND owner);
    static void close();
    static void setTitle(const char* text);
    static void setFileName(const char* name);
    // Both bounds travel as 16-bit halves.
    static void setRange(std::int32_t low, std::int32_t high);
    static void setPosition(std::int32_t position);
    // The window as the feed of a copy or delete pass.
    static ProgressFeed& feed();
};

// The windows at the display's scale: picture sizes are given in pixels at 96 DPI and drawn at
// the window's DPI, smoothly filtered; at 96 DPI every picture is drawn as it stands.
#pragma once
#include <windows.h>

constexpr UINT kBaseDpi = 96;

// The DPI of the monitor the window is on (the system's DPI where the system cannot tell).
UINT windowDpi(HWND window);

// A copy of bitmap resource id of module at dpi / 96 of its size, smoothly filtered, the
// caller's to delete; null at 96 DPI (the resource is drawn as it is) and when it cannot be made.
HBITMAP scaledBitmapResource(HMODULE module, int id, UINT dpi);

// Misc: the fatal report, message boxes owned by the front window, and window centring.
#pragma once
#include "Fatal.h"

#include <windows.h>

// Shows a box owned by HwndStack::top; returns the button that closed it.
int messageBox(const char* text, const char* caption, UINT type);

// Formats the box text (4095 characters at most) and shows it like messageBox.
int messageTextArgs(const char* caption, UINT type, const char* format, ...) PRINTF_LIKE(3, 4);

// Centres the window on the primary screen and raises it.
void centerWindow(HWND window);

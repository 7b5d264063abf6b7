// The window handle type, also for the portable modules that only store handles.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
struct HWND__;
typedef HWND__* HWND;
#endif

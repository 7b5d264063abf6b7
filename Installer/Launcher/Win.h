// Win: the launcher's entry point, start-up and shut-down order.
#pragma once
#include <windows.h>

constexpr const char* UNINSTALLER_NAME = "uninstal.exe";

// The module instance the program was started with.
HINSTANCE instanceHandle();

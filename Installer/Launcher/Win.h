// Win: the launcher's entry point, start-up and shut-down order.
#pragma once
#include <windows.h>

// The module instance the program was started with.
HINSTANCE instanceHandle();

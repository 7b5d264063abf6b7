// The plug-in's diagnostics: texts for the debugger output, never shown to the user.
#include "DebugText.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

void debugText(const char* text) {
    OutputDebugStringA(text);
}

void debugFormat(const char* format, ...) {
    char text[1024];
    std::va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (written >= 0) {
        OutputDebugStringA(text);
    }
}

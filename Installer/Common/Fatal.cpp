// The fatal report of the Windows programs: the text in a box captioned "Fatal", then the end.
#include "Fatal.h"

#include "TextFormat.h"

#include <windows.h>

void fatal(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const char* fatalText = formatFatalText(format, args);
    va_end(args);

    OutputDebugStringA("FATAL: ");
    OutputDebugStringA(fatalText);
    OutputDebugStringA("\n");
    MessageBoxA(nullptr, fatalText, "Fatal", MB_OK);
    PostQuitMessage(0);
    ExitProcess(kFatalExitCode);
}

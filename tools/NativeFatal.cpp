// The fatal report of native builds (tools and unit tests): the text on stderr, then exit.
#include "Fatal.h"
#include "TextFormat.h"

#include <cstdio>
#include <cstdlib>

void fatal(const char* format, ...) {
    static char text[512];
    std::va_list args;
    va_start(args, format);
    formatTextArgs(text, sizeof text, "(null)", format, args);
    va_end(args);
    std::fprintf(stderr, "FATAL: %s\n", text);
    std::fflush(stderr);
    std::_Exit(kFatalExitCode);
}

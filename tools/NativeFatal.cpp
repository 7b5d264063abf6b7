// The fatal report of native builds (tools and unit tests): the text on stderr, then exit.
#include "Fatal.h"
#include "TextFormat.h"

#include <cstdio>
#include <cstdlib>

void fatal(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const char* text = formatFatalText(format, args);
    va_end(args);
    std::fprintf(stderr, "FATAL: %s\n", text);
    std::fflush(stderr);
    std::_Exit(kFatalExitCode);
}

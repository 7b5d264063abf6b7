// The fatal report: every misuse and unreadable input ends the program through here.
// Declared here for every module; each program links exactly one implementation: the Windows
// programs and tests fatal_report (Fatal.cpp, the "Fatal" box), the native tools and unit tests
// native_fatal (tools/NativeFatal.cpp, stderr), the fuzz targets their own (tests/fuzz).
#pragma once

#if defined(__MINGW32__)
#define PRINTF_LIKE(formatIndex, firstArg)                                                         \
    __attribute__((format(gnu_printf, formatIndex, firstArg)))
#else
#define PRINTF_LIKE(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#endif

// Exit code of a process ended by a fatal report (0 and 1 belong to the normal ends).
constexpr int kFatalExitCode = 3;

// Formats the report, shows it and ends the process; never returns.
[[noreturn]] void fatal(const char* format, ...) PRINTF_LIKE(1, 2);

// Entry of every Windows test program: GoogleTest behind a watchdog, so no test waits forever.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD kDefaultWatchdogSeconds = 240;
constexpr UINT kWatchdogExitCode = 124;

DWORD watchdogSeconds() {
    const char* text = std::getenv("STARLANCE_TEST_WATCHDOG_SECONDS");
    const long seconds = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    return seconds > 0 ? static_cast<DWORD>(seconds) : kDefaultWatchdogSeconds;
}

DWORD WINAPI watchdog(LPVOID) {
    const DWORD seconds = watchdogSeconds();
    Sleep(seconds * 1000);
    std::fprintf(stderr, "watchdog: test program still running after %lu s, ended\n",
                 static_cast<unsigned long>(seconds));
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), kWatchdogExitCode);
    return 0;
}

// Once a thread has run, Wine ends a MinGW program that crashes with status 0: the crash is
// reported here and the process ends with the exception code instead.
LONG WINAPI reportCrash(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD* record = exception->ExceptionRecord;
    std::fprintf(stderr, "unhandled exception 0x%08lx at %p\n",
                 static_cast<unsigned long>(record->ExceptionCode), record->ExceptionAddress);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), record->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Death-test children end the way the death test expects them to.
bool isDeathTestChild(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // A crash must end the test, never open a dialog that waits for a person.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    if (!isDeathTestChild(argc, argv)) {
        SetUnhandledExceptionFilter(reportCrash);
    }
    CloseHandle(CreateThread(nullptr, 0, watchdog, nullptr, 0, nullptr));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Entry of every Windows test program: GoogleTest behind a watchdog, so no test waits forever.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr DWORD DEFAULT_WATCHDOG_SECONDS = 240;
constexpr UINT WATCHDOG_EXIT_CODE = 124;

DWORD watchdogSeconds() {
    const char* text = std::getenv("STARLANCE_TEST_WATCHDOG_SECONDS");
    const long seconds = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    return seconds > 0 ? static_cast<DWORD>(seconds) : DEFAULT_WATCHDOG_SECONDS;
}

DWORD WINAPI watchdog(LPVOID) {
    const DWORD seconds = watchdogSeconds();
    Sleep(seconds * 1000);
    std::fprintf(stderr, "watchdog: test program still running after %lu s, ended\n",
                 static_cast<unsigned long>(seconds));
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), WATCHDOG_EXIT_CODE);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A crash must end the test, never open a dialog that waits for a person.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    CloseHandle(CreateThread(nullptr, 0, watchdog, nullptr, 0, nullptr));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

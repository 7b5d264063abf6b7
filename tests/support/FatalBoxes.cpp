// Observing fatal reports in Windows tests: a death test whose child answers the "Fatal" box.
#include "FatalBoxes.h"

#include "WindowDriver.h"

#include <cstdio>

namespace {

DWORD WINAPI answerLoop(LPVOID) {
    for (;;) {
        // The text goes out before the click: the process ends as soon as the box closes.
        driver::MessageBoxSeen seen;
        if (driver::readMessageBox(GetCurrentProcessId(), "Fatal", seen)) {
            std::fprintf(stderr, "Fatal box: %s\n", seen.text.c_str());
            std::fflush(stderr);
            driver::clickControl(seen.window, IDOK);
            driver::waitForWindowGone(seen.window);
        }
    }
}

} // namespace

void answerFatalBoxes() {
    CloseHandle(CreateThread(nullptr, 0, answerLoop, nullptr, 0, nullptr));
}

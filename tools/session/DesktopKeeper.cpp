// Holds a Wine session's desktop open from the session's start to its end.
//
// Wine starts the desktop process the first time a program asks for the desktop window, and
// closes the desktop a second after a thread leaves it when the users it counts (one per thread)
// equal the threads of the desktop process. Left to the tests, the desktop starts while a test
// program and the programs it drives race for it, and can close between or even during them; the
// programs still on the closed desktop then die of an X error on its windows. Started before any
// test, this program starts the desktop in a quiet moment, and its two threads keep the count of
// users above that of the desktop process until the session's server ends.
#include <windows.h>

#include <cstdio>

namespace {

DWORD WINAPI holdDesktop(LPVOID) {
    Sleep(INFINITE);
    return 0;
}

} // namespace

int main() {
    // Starts the desktop process and waits until it takes input (Wine gives it 10 seconds, and
    // makes an ownerless desktop window after them, which no timer closes).
    const HWND desktop = GetDesktopWindow();
    if (desktop == nullptr) {
        std::fprintf(stderr, "desktop_keeper: no desktop window\n");
        return 1;
    }
    DWORD owner = 0;
    GetWindowThreadProcessId(desktop, &owner);
    const HANDLE second = CreateThread(nullptr, 0, holdDesktop, nullptr, 0, nullptr);
    if (second == nullptr) {
        std::fprintf(stderr, "desktop_keeper: no second thread (error %lu)\n", GetLastError());
        return 1;
    }
    CloseHandle(second);
    std::printf("desktop ready, its window owned by process %lu\n",
                static_cast<unsigned long>(owner));
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}

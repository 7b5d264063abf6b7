// A stand-in for the programs the launcher starts: records how it was started, then exits.
// STARLANCE_RECORD names a file that receives the command line and the working directory, and,
// when STARLANCE_PROBE_MUTEX names a mutex, "mutex held" or "mutex free"; when
// STARLANCE_PROBE_WINDOW names a top-level window, "window shown" or "window hidden";
// STARLANCE_EXIT_CODE gives the exit code (0 when unset).
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main() {
    if (const char* record = std::getenv("STARLANCE_RECORD")) {
        if (std::FILE* file = std::fopen(record, "a")) {
            char folder[MAX_PATH] = "";
            GetCurrentDirectoryA(MAX_PATH, folder);
            std::fprintf(file, "%s\n%s\n", GetCommandLineA(), folder);
            if (const char* mutexName = std::getenv("STARLANCE_PROBE_MUTEX")) {
                HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, mutexName);
                std::fprintf(file, "mutex %s\n", mutex != nullptr ? "held" : "free");
                if (mutex != nullptr) {
                    CloseHandle(mutex);
                }
            }
            if (const char* windowName = std::getenv("STARLANCE_PROBE_WINDOW")) {
                HWND window = FindWindowA(nullptr, windowName);
                std::fprintf(file, "window %s\n", IsWindowVisible(window) ? "shown" : "hidden");
            }
            std::fclose(file);
        }
    }
    const char* code = std::getenv("STARLANCE_EXIT_CODE");
    return code != nullptr ? std::atoi(code) : 0;
}

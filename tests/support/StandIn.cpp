// A stand-in for the programs the launcher starts: records how it was started, then exits.
// STARLANCE_RECORD names a file that receives the command line and the working directory;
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
            std::fclose(file);
        }
    }
    const char* code = std::getenv("STARLANCE_EXIT_CODE");
    return code != nullptr ? std::atoi(code) : 0;
}

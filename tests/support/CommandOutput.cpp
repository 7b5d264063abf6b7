// What a program that nobody here wrote prints: Wine's own reg and uninstaller, run through a pipe.
#include "CommandOutput.h"

#include <cstdio>

std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = _popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return "(could not run " + command + ")";
    }
    char chunk[512];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) {
        output += chunk;
    }
    _pclose(pipe);
    return output;
}

// What a program that nobody here wrote prints: Wine's own reg and uninstaller, run through a pipe.
#pragma once
#include <string>

// The standard output of the command line, or a note saying it could not be run.
std::string commandOutput(const std::string& command);

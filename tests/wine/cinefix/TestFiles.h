// Scratch directories and files for the plug-in's tests, and runs of a test in a fresh process.
#pragma once
#include <windows.h>

#include <string>

// A fresh directory under the temporary directory, removed with its files at the end.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    // The directory with a trailing backslash.
    const std::string& path() const { return directoryPath; }
    void write(const std::string& name, const std::string& contents) const;
    void remove(const std::string& name) const;

private:
    std::string directoryPath;
};

// The directory of this test program, with a trailing backslash.
std::string programDirectory();

// Runs the program with the arguments in the working directory given; returns the exit code
// (1 when it could not be started or did not end in time), its output in output.
DWORD runProgram(const std::string& program, const std::string& arguments,
                 const std::string& directory, std::string& output);

// Runs the tests matching filter in a fresh copy of this program, with the environment
// variable set and the working directory given; returns the exit code, output in output.
DWORD runInFreshProcess(const std::string& filter, const char* variable, const std::string& value,
                        const std::string& directory, std::string& output);

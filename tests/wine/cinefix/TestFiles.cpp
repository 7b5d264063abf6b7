// Scratch directories and files for the plug-in's tests, and runs of a test in a fresh process.
#include "TestFiles.h"

#include <cstdio>

TempDirectory::TempDirectory() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static int serial = 0;
    char name[MAX_PATH];
    // The process id and the per-process serial keep names apart across parallel test processes
    // and within one process. For example, the second directory of process 4242 ends in
    // "cinefix-4242-2\".
    std::snprintf(name, sizeof name, "%scinefix-%lu-%d\\", base, GetCurrentProcessId(), ++serial);
    CreateDirectoryA(name, nullptr);
    directoryPath = name;
}

// The "*" search also yields "." and "..", which the directory check skips with any subdirectory.
// Only plain files are deleted, so RemoveDirectoryA succeeds only if no subdirectory was made.
TempDirectory::~TempDirectory() {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((directoryPath + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                DeleteFileA((directoryPath + found.cFileName).c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(directoryPath.c_str());
}

void TempDirectory::write(const std::string& name, const std::string& contents) const {
    // Binary mode writes the contents byte for byte, replacing any file of that name.
    std::FILE* file = std::fopen((directoryPath + name).c_str(), "wb");
    if (file != nullptr) {
        std::fwrite(contents.data(), 1, contents.size(), file);
        std::fclose(file);
    }
}

void TempDirectory::remove(const std::string& name) const {
    DeleteFileA((directoryPath + name).c_str());
}

std::string programDirectory() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string directory(path, length);
    // Keeps the trailing backslash: "C:\t\tests.exe" gives "C:\t\". With no backslash, npos + 1
    // wraps to 0 and the result is empty.
    return directory.substr(0, directory.find_last_of('\\') + 1);
}

DWORD runProgram(const std::string& program, const std::string& arguments,
                 const std::string& directory, std::string& output) {
    // Quoting the program keeps a path with spaces as the first argument.
    std::string commandLine = "\"" + program + "\" " + arguments;
    TempDirectory scratch;
    const std::string outputPath = scratch.path() + "output.txt";
    // An inheritable handle, together with the TRUE inherit flag below, lets the child write its
    // standard output into this file.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE outputFile = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    &inheritable, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = outputFile;
    // Both streams go to one file, so output holds stderr and stdout interleaved.
    startup.hStdError = outputFile;
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0,
                                        nullptr, directory.c_str(), &startup, &process);
    // The child holds its own inherited copy, so the parent's copy can close now and the file is
    // read once the child ends.
    CloseHandle(outputFile);
    if (!started) {
        output = "cannot start " + commandLine;
        return 1;
    }
    DWORD exitCode = 1;
    // Waits at most two minutes (120000 ms); if the child has not ended, exitCode stays 1.
    if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &exitCode);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    output.clear();
    // Read before scratch is destroyed at return, which deletes the file with its directory.
    if (std::FILE* file = std::fopen(outputPath.c_str(), "rb")) {
        char buffer[4096];
        std::size_t read;
        while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            output.append(buffer, read);
        }
        std::fclose(file);
    }
    return exitCode;
}

DWORD runInFreshProcess(const std::string& filter, const char* variable, const std::string& value,
                        const std::string& directory, std::string& output) {
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    // The child inherits this process's environment at start, so the variable is set only around
    // the run and removed afterwards.
    SetEnvironmentVariableA(variable, value.c_str());
    const DWORD exitCode = runProgram(program, "--gtest_filter=" + filter, directory, output);
    SetEnvironmentVariableA(variable, nullptr);
    return exitCode;
}

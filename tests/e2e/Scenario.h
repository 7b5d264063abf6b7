// End-to-end scenarios: the real programs in a prepared product folder, driven like a user would.
#pragma once
#include "WindowDriver.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <string>

// A started program of the product. It and every process it starts run in a job of their own:
// whatever a test leaves running (a temporary uninstaller copy included) is ended with the job,
// so that nothing holds the test's output open.
class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    bool start(const std::string& path, const std::string& arguments, const std::string& folder);
    DWORD id() const { return process.dwProcessId; }
    // The exit code, or STILL_ACTIVE when it did not end within timeoutMs.
    DWORD waitForExit(DWORD timeoutMs = driver::kDefaultWaitMs);
    // Whether it and every process it started (a temporary uninstaller copy) have ended.
    bool allEnded() const;
    bool waitForAllToEnd(DWORD timeoutMs = driver::kDefaultWaitMs) const;

private:
    PROCESS_INFORMATION process{};
    HANDLE job = nullptr;
};

class Scenario : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh copy of the sample product ("the CD"), ending with a backslash.
    const std::string& productFolder() const { return productPath; }
    // A folder for an installation made by hand, ending with a backslash.
    const std::string& scratchFolder() const { return scratchPath; }

    // Starts the launcher the way the CD's autorun does: setup.exe in the product folder.
    void startLauncher(Program& launcher, const std::string& arguments = "");
    // The launcher's main window, or a failure.
    HWND mainWindow(const Program& launcher);
    // startLauncher, then its main window.
    HWND startWithMainWindow(Program& launcher, const std::string& arguments = "");
    // Records an installation in folder, which gets setup.exe and the named product files.
    void recordInstallation(const std::string& folder,
                            std::initializer_list<const char*> productFiles = {});
    // The stand-in game's window, a process of its own; null when it did not appear.
    static HWND gameWindowOf();
    void screenshot(HWND window, const std::string& step);

    static std::string text(int id);

private:
    std::string rootPath;
    std::string productPath;
    std::string scratchPath;
};

// Sets an environment variable, which started programs inherit, for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : variableName(name) {
        SetEnvironmentVariableA(name, value.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() { SetEnvironmentVariableA(variableName, nullptr); }

private:
    const char* variableName;
};

// Copies a file or a folder tree; false on the first failure.
bool copyTree(const std::string& from, const std::string& to);
bool pathPresent(const std::string& path);
std::string readFile(const std::string& path);
// The file's bytes as they are (no line-end or end-of-file translation).
std::string readBytes(const std::string& path);
// The file's text once it holds lines lines (what a stand-in recorded), or what it holds by then.
std::string waitForLines(const std::string& path, int lines);
// The visible top-level windows of a process.
int visibleWindowCount(DWORD processId);

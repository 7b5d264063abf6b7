// A test program that crashes reports the exception and ends with its code, threads or not.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// Starts as STILL_ACTIVE, so a child that never started (or a failed pipe) leaves that value, and
// any check on a real exit code then fails.
struct Ended {
    DWORD exitCode = STILL_ACTIVE;
    std::string errors;
};

// Finds crash_self_test.exe in the running program's folder; `find_last_of('\\') + 1` keeps the
// trailing backslash before the name is appended.
std::string selfTestPath() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1) + "crash_self_test.exe";
}

// Runs the must-fail program on one of its tests, reading what it writes to stderr.
Ended runSelfTest(const char* test) {
    Ended ended;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        ADD_FAILURE() << "no pipe: error " << GetLastError();
        return ended;
    }
    // Only the write end is handed to the child; the read end stays with this process alone.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::string commandLine = "\"" + selfTestPath() + "\" --gtest_filter=" + test;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION child{};
    // The command line is passed as a writable buffer because CreateProcessA may modify it, which
    // `c_str()` would not allow.
    const bool started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &child);
    // Closing this process's copy of the write end is what lets the read loop finish: once the
    // child exits, no write handle remains and ReadFile stops returning data.
    CloseHandle(writeEnd);
    if (!started) {
        ADD_FAILURE() << "cannot start " << commandLine << ": error " << GetLastError();
        CloseHandle(readEnd);
        return ended;
    }
    char chunk[512];
    DWORD read = 0;
    while (ReadFile(readEnd, chunk, sizeof chunk, &read, nullptr) && read > 0) {
        ended.errors.append(chunk, read);
    }
    // Waits at most 30 seconds; a child still running then reports STILL_ACTIVE as its exit code.
    WaitForSingleObject(child.hProcess, 30000);
    GetExitCodeProcess(child.hProcess, &ended.exitCode);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    CloseHandle(readEnd);
    return ended;
}

TEST(CrashReport, ACrashAfterAThreadRanEndsWithTheExceptionCode) {
    const Ended ended = runSelfTest("MustFail.CrashAfterAThreadRan");
    // The child's unhandled-exception filter ends it with the exception code itself, here the
    // access violation's 0xc0000005.
    EXPECT_EQ(ended.exitCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    EXPECT_NE(ended.errors.find("unhandled exception 0xc0000005 at "), std::string::npos)
        << ended.errors;
}

} // namespace

// The fatal report seen from outside: the three debug strings, the ownerless "Fatal" box, the exit.
#include "Fatal.h"
#include "WindowDriver.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Limit for the whole debug loop; a child still running when it has passed is terminated and the
// run counts as a failure.
constexpr DWORD kRunLimitMs = 30000;

// boxSeen and exited tell a read box or exit code apart from the zeroed fields of a run that never
// got that far.
struct FatalRun {
    std::vector<std::string> debugStrings;
    driver::MessageBoxSeen box;
    bool boxSeen = false;
    DWORD exitCode = 0;
    bool exited = false;
};

// The child programs sit beside the test program: the folder up to and including the last
// backslash, then the program's name.
std::string childPath(const char* program) {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1) + program;
}

// The buffer is one byte longer and zero-filled, so the text is ended even when the read falls
// short; returning through text.data() stops at the first NUL, dropping the string's own
// terminator.
std::string readDebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
    std::vector<char> text(info.nDebugStringLength + 1u, '\0');
    SIZE_T read = 0;
    ReadProcessMemory(process, info.lpDebugStringData, text.data(), info.nDebugStringLength, &read);
    return text.data();
}

// A debugger owns the file handles in the create-process and load-DLL events, so they are closed
// here.
void closeDebugHandles(const DEBUG_EVENT& event) {
    if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT && event.u.CreateProcessInfo.hFile) {
        CloseHandle(event.u.CreateProcessInfo.hFile);
    }
    if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT && event.u.LoadDll.hFile) {
        CloseHandle(event.u.LoadDll.hFile);
    }
}

// Runs the child as its debugger, collecting debug output and answering the box.
FatalRun runFatalChild(const std::string& mode, const char* program = "fatal_child.exe") {
    FatalRun run;
    std::string commandLine = "\"" + childPath(program) + "\" " + mode;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    // DEBUG_ONLY_THIS_PROCESS makes this test the child's debugger: the child halts at each debug
    // event until ContinueDebugEvent. The command line is passed as a writable buffer, since
    // CreateProcessA may change it.
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS,
                        nullptr, nullptr, &startup, &child)) {
        ADD_FAILURE() << "cannot start " << commandLine << ": error " << GetLastError();
        return run;
    }
    const DWORD start = GetTickCount();
    // Unsigned subtraction of tick counts keeps the limit right even if the counter wraps during
    // the run.
    while (!run.exited && GetTickCount() - start < kRunLimitMs) {
        DEBUG_EVENT event{};
        // Only a 50 ms wait, so a box can be read and clicked in the pauses between events.
        if (!WaitForDebugEvent(&event, 50)) {
            // No waiting for the box to close here: the child stops at every debug event.
            if (!run.boxSeen && driver::readMessageBox(child.dwProcessId, "Fatal", run.box, 0)) {
                run.boxSeen = true;
                driver::clickControl(run.box.window, IDOK);
            }
            continue;
        }
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case OUTPUT_DEBUG_STRING_EVENT:
            run.debugStrings.push_back(readDebugString(child.hProcess, event.u.DebugString));
            break;
        case EXCEPTION_DEBUG_EVENT:
            // The breakpoint the system raises as the child starts is passed over as handled; any
            // other exception goes back to the child unhandled.
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                status = DBG_EXCEPTION_NOT_HANDLED;
            }
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            run.exitCode = event.u.ExitProcess.dwExitCode;
            run.exited = true;
            break;
        default:
            closeDebugHandles(event);
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    // Ending the child ends the run; without it the child would stay halted under this debugger.
    if (!run.exited) {
        TerminateProcess(child.hProcess, 1);
        ADD_FAILURE() << "fatal_child " << mode << " did not end";
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return run;
}

TEST(FatalReport, WritesThreeDebugStringsShowsAnOwnerlessBoxAndEnds) {
    struct Case {
        const char* mode;
        std::string text;
    };
    // The "long" case writes 600 characters, of which the report keeps the first 511, in the debug
    // string and the box alike.
    const Case cases[] = {
        {"plain", "report 42 'plain'"},
        {"null", "(null)"},
        {"long", std::string(511, 'x')},
        // A program's plain allocation, which tracked memory cannot see, is a report too.
        {"plain-new", "operator new must become NEW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string mode = c.mode;
        // The plain-new case runs a different program, which takes no mode.
        const FatalRun run =
            mode == "plain-new" ? runFatalChild("", "plain_new_child.exe") : runFatalChild(mode);
        // The report comes out as three separate debug strings: a prefix, the text, a newline.
        const std::vector<std::string> expected{"FATAL: ", c.text, "\n"};
        EXPECT_EQ(run.debugStrings, expected);
        ASSERT_TRUE(run.boxSeen);
        EXPECT_EQ(run.box.caption, "Fatal");
        EXPECT_EQ(run.box.text, c.text);
        EXPECT_EQ(run.box.owner, nullptr);
        EXPECT_EQ(run.exitCode, DWORD(kFatalExitCode));
    }
}

} // namespace

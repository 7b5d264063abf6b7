// Starting programs, the product's mutex table, system folders and free disk space.
#include "BoxAnswer.h"
#include "BoxRecorder.h"
#include "MemTrack.h"
#include "Misc.h"
#include "ProgramStartTest.h"
#include "ShellFolders.h"
#include "TextTables.h"
#include "Translate.h"
#include "TranslateTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr const char* kSourcePath = "tools\\Tests\\ProgramsTest";

// Path of the program that placeStandIn copies, fixed by the STARLANCE_STANDIN macro; the tests
// read back what it records in the file named by STARLANCE_RECORD.
std::string standInPath() {
    return STARLANCE_STANDIN;
}

// A scratch folder with a copy of the stand-in at relative path, made the current directory.
class ScratchFolder {
public:
    // The process id in the folder name keeps test processes that run side by side apart. An
    // existing folder is reused, because the result of CreateDirectoryA is not checked.
    // STARLANCE_RECORD is set in this process so that the programs it starts inherit the record
    // path.
    ScratchFolder() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folderPath =
            std::string(temp) + "starlance-programs-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folderPath.c_str(), nullptr);
        GetCurrentDirectoryA(MAX_PATH, previousDirectory);
        SetCurrentDirectoryA(folderPath.c_str());
        recordPath = folderPath + "\\record.txt";
        SetEnvironmentVariableA("STARLANCE_RECORD", recordPath.c_str());
    }
    // The old directory is restored first because a folder that is still the current directory
    // cannot be removed. Both variables are cleared so that programs started by later tests
    // inherit neither the record path nor an exit code.
    ~ScratchFolder() {
        SetCurrentDirectoryA(previousDirectory);
        SetEnvironmentVariableA("STARLANCE_RECORD", nullptr);
        SetEnvironmentVariableA("STARLANCE_EXIT_CODE", nullptr);
        std::string command = "cmd /c rmdir /s /q \"" + folderPath + "\"";
        std::system(command.c_str());
    }
    // Only the immediate parent of the target is created, so relative may name one folder level,
    // as in "DxSetup\Setup.exe". A failed copy ends only this helper, not the calling test, since
    // ASSERT_TRUE returns from the function it is in. The copy overwrites an existing file.
    void placeStandIn(const std::string& relative) {
        const std::string target = folderPath + "\\" + relative;
        CreateDirectoryA(target.substr(0, target.find_last_of('\\')).c_str(), nullptr);
        ASSERT_TRUE(CopyFileA(standInPath().c_str(), target.c_str(), FALSE)) << target;
    }
    // The command line, working directory and first probe line the stand-in recorded.
    struct Record {
        std::string commandLine;
        std::string folder;
        std::string probe;
    };
    // Reads the three lines in order. A missing file or a short record leaves the unread fields
    // empty, and the tests then see that as a mismatch.
    Record recorded() const {
        std::ifstream file(recordPath);
        Record record;
        std::getline(file, record.commandLine);
        std::getline(file, record.folder);
        std::getline(file, record.probe);
        return record;
    }
    const std::string& path() const { return folderPath; }

private:
    std::string folderPath;
    std::string recordPath;
    char previousDirectory[MAX_PATH];
};

class ProgramsTest : public ProgramStartTest {};

// STARLANCE_EXIT_CODE asks the program to exit with 1, and exitCode starts at 99. The test can
// therefore see that execute waited and passed the child's code back while still reporting
// kExecuteStarted. The record shows the program started in its own folder, DxSetup under the
// scratch folder, with the arguments after its relative path.
TEST_F(ProgramsTest, ExecuteRunsTheProgramInItsFolderWithItsArguments) {
    ScratchFolder scratch;
    scratch.placeStandIn("DxSetup\\Setup.exe");
    SetEnvironmentVariableA("STARLANCE_EXIT_CODE", "1");
    DWORD exitCode = 99;
    EXPECT_EQ(execute("DxSetup\\Setup.exe", "DirectX v5.0 Setup", nullptr, true, &exitCode),
              kExecuteStarted);
    EXPECT_EQ(exitCode, 1u);
    const auto record = scratch.recorded();
    EXPECT_EQ(record.commandLine, "DxSetup\\Setup.exe DirectX v5.0 Setup");
    EXPECT_EQ(record.folder, scratch.path() + "\\DxSetup");
}

TEST_F(ProgramsTest, ExecuteHidesTheWindowWhileWaitingAndShowsItAgain) {
    ScratchFolder scratch;
    scratch.placeStandIn("game\\DarkTide.exe");
    // The title carries the process id so that the program, told it through
    // STARLANCE_PROBE_WINDOW, finds this window and no other. The program records whether the
    // window was hidden while it ran.
    const std::string title = "main " + std::to_string(GetCurrentProcessId());
    HWND window = CreateWindowExA(0, "STATIC", title.c_str(), WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetEnvironmentVariableA("STARLANCE_PROBE_WINDOW", title.c_str());
    const std::string program = scratch.path() + "\\game\\DarkTide.exe";
    EXPECT_EQ(execute(program.c_str(), nullptr, window, true, nullptr), kExecuteStarted);
    // Cleared at once so that programs started by later tests do not probe a window that is about
    // to be destroyed.
    SetEnvironmentVariableA("STARLANCE_PROBE_WINDOW", nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    // Without arguments the platform builds the command line from the program path.
    EXPECT_NE(scratch.recorded().commandLine.find("DarkTide.exe"), std::string::npos);
    EXPECT_EQ(scratch.recorded().probe, "window hidden") << "seen by the program while it ran";
    DestroyWindow(window);
}

TEST_F(ProgramsTest, ExecuteReportsAPathWithoutFolderAndAMissingProgram) {
    struct Case {
        std::string program;
        std::int32_t result;
        const char* caption;
        std::string text;
    };
    // Two failures are tested. A bare name with no folder gives kExecuteNoFolder. A full path to a
    // file that does not exist gives kExecuteFailed, with the path and an error number in the box.
    // exitCode starts at 42 to show that each failure sets it to zero.
    const std::string absent = windowsFolder("absent.exe");
    const Case cases[] = {
        {"DarkTide.exe", kExecuteNoFolder,
         "(MISC (1)) Execution Error:", "execute: !valid path in .exe: 'DarkTide.exe'"},
        {absent, kExecuteFailed, "(MISC (2)) Cannot execute file:", absent + ", 2"},
    };
    for (const Case& c : cases) {
        // Made inside the loop so each case sees only its own box, answered with IDOK.
        BoxAnswer answer(IDOK);
        DWORD exitCode = 42;
        EXPECT_EQ(execute(c.program.c_str(), nullptr, nullptr, true, &exitCode), c.result)
            << c.program;
        EXPECT_EQ(exitCode, 0u) << c.program;
        EXPECT_EQ(answer.seen().caption, c.caption);
        EXPECT_EQ(answer.seen().text, c.text);
    }
}

// OpenMutexA gives no handle when no mutex of that name exists. The handle is closed at once so
// this check does not itself keep the named mutex alive for later checks.
bool mutexExists(std::int32_t index) {
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, kProgramMutexNames[index]);
    if (mutex == nullptr) {
        return false;
    }
    CloseHandle(mutex);
    return true;
}

// Creates the named mutex owned by this thread, as a running program would hold it. The caller
// must release and close it so the name is gone before the next test.
HANDLE holdMutex(std::int32_t index) {
    return CreateMutexA(nullptr, TRUE, kProgramMutexNames[index]);
}

// A list of one index, 0, passed with count 1. The tests hold mutex 0 and still get the lock, so a
// listed entry does not count as a running program.
const std::int32_t kDirectXEntry[] = {0};

TEST_F(ProgramsTest, LockIsTakenWhenNoOtherProgramRuns) {
    // Mutex 0 is held to show it does not block. The loop starts at 1 because mutex 0 is the
    // test's own, and only entry 2, the one asked for, may exist afterwards.
    HANDLE directX = holdMutex(0);
    HANDLE held = acquireSingleInstance(2, 1, kDirectXEntry, false);
    ASSERT_NE(held, nullptr);
    for (std::int32_t index = 1; index < kProgramMutexCount; ++index) {
        EXPECT_EQ(mutexExists(index), index == 2) << kProgramMutexNames[index];
    }
    // Now a second launcher is refused.
    EXPECT_EQ(acquireSingleInstance(2, 1, kDirectXEntry, false), nullptr);
    ReleaseMutex(held);
    CloseHandle(held);
    CloseHandle(directX);
}

TEST_F(ProgramsTest, LockIsRefusedWhileAnotherProgramRuns) {
    for (std::int32_t running : {1, 4, 6}) {
        // For each other program held as running, the lock is refused and entry 2 is not created:
        // only the held mutex exists after the call.
        HANDLE other = holdMutex(running);
        EXPECT_EQ(acquireSingleInstance(2, 1, kDirectXEntry, false), nullptr) << running;
        for (std::int32_t index = 1; index < kProgramMutexCount; ++index) {
            EXPECT_EQ(mutexExists(index), index == running)
                << "running " << running << ", entry " << index;
        }
        ReleaseMutex(other);
        CloseHandle(other);
    }
}

// Entries after the first existing one are never looked at: only that one is named.
TEST_F(ProgramsTest, LockStopsAtTheFirstRunningProgram) {
    HANDLE first = holdMutex(1);
    HANDLE later = holdMutex(3);
    BoxRecorder boxes(IDOK);
    // The last argument, true, asks for a notice box. Only one box appears, for entry 1, although
    // entry 3 is held too.
    EXPECT_EQ(acquireSingleInstance(2, 1, kDirectXEntry, true), nullptr);
    const std::vector<driver::MessageBoxSeen>& seen = boxes.stop();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "SL: Farreach Relauncher Mutex is already running");
    for (HANDLE held : {first, later}) {
        ReleaseMutex(held);
        CloseHandle(held);
    }
}

TEST_F(ProgramsTest, LockNamesTheRunningProgramWhenAsked) {
    HANDLE other = holdMutex(3);
    BoxAnswer answer(IDOK);
    EXPECT_EQ(acquireSingleInstance(2, 1, kDirectXEntry, true), nullptr);
    EXPECT_EQ(answer.seen().caption, "Notice");
    EXPECT_EQ(answer.seen().text, "SL: Farreach Desktop Launcher Mutex is already running");
    ReleaseMutex(other);
    CloseHandle(other);
}

TEST_F(ProgramsTest, FoldersEndWithOneBackslashAndGrowTheBuffer) {
    char expected[MAX_PATH];
    GetWindowsDirectoryA(expected, MAX_PATH);
    // Capacity 4 is too small for the folder, so the call must grow the buffer and update buffer
    // and size in place; 260 fits. The third argument is the room promised after the text: for
    // "C:\windows\" (11 characters), size must reach at least 11 + 12 + 1 = 24.
    for (std::int32_t capacity : {4, 260}) {
        std::int32_t size = capacity;
        char* buffer = NEW char[size];
        ASSERT_TRUE(getWindowsDirectory(buffer, size, 12)) << capacity;
        EXPECT_EQ(std::string(buffer), std::string(expected) + "\\");
        EXPECT_GE(size, std::int32_t(std::strlen(buffer) + 12 + 1));
        std::strcat(buffer, "Control.exe"); // the room promised for extra characters
        trackedDelete(buffer);
    }
    std::int32_t size = 260;
    char* buffer = NEW char[size];
    GetSystemDirectoryA(expected, MAX_PATH);
    ASSERT_TRUE(getSystemDirectory(buffer, size, 12));
    EXPECT_EQ(std::string(buffer), std::string(expected) + "\\");
    trackedDelete(buffer);
}

// The programs folder's text may carry backslashes of its own: one separates, one ends.
TEST_F(ProgramsTest, WindowsSubdirectoryJoinsTheProgramsFolderText) {
    ScratchFolder scratch;
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    const std::string table = scratch.path() + "\\texts.iff";
    // Both spellings, with and without the extra backslashes, must give the same joined path
    // ending in one backslash, at both capacities.
    for (const char* programs : {"Start Menu\\Programs", "\\Start Menu\\Programs\\"}) {
        writeTextTable(table, textsUpTo(TEXT_PROGRAMS_SUBFOLDER, programs));
        Iff file(table.c_str());
        loadTextTable(file);
        for (std::int32_t capacity : {4, 260}) {
            std::int32_t size = capacity;
            char* buffer = NEW char[size];
            ASSERT_TRUE(getWindowsSubdirectory(buffer, size, 12)) << programs;
            EXPECT_EQ(std::string(buffer), std::string(windows) + "\\Start Menu\\Programs\\")
                << programs << ", capacity " << capacity;
            EXPECT_GE(size, std::int32_t(std::strlen(buffer) + 12 + 1)) << programs;
            trackedDelete(buffer);
        }
    }
    // Releases the text table loaded in the loop so that later tests start without it.
    freeTranslations();
}

TEST_F(ProgramsTest, FreeSpaceIsTheFull64BitCount) {
    ULARGE_INTEGER available, total, free;
    // free.QuadPart counts all free bytes on the disk, and that is the figure getFreeDiskSpace is
    // compared with, not the bytes available to this user.
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &available, &total, &free));
    std::uint64_t bytes = 0;
    ASSERT_TRUE(getFreeDiskSpace("C:\\games\\darktide\\", bytes));
    // The disk is shared with other work: allow it to move a little between the two reads.
    const std::uint64_t drift = 64ull << 20;
    // The difference is taken in whichever order keeps it positive, since the values are unsigned
    // and a plain subtraction could wrap.
    EXPECT_LT(bytes > free.QuadPart ? bytes - free.QuadPart : free.QuadPart - bytes, drift);

    std::uint64_t untouched = 7;
    // A path on no drive fails and must leave the output as it was, here 7.
    EXPECT_FALSE(getFreeDiskSpace("?:\\", untouched));
    EXPECT_EQ(untouched, 7u);
}

} // namespace

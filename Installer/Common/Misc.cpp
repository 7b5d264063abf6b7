// Misc: message boxes, window centring, starting programs, the single-instance
// lock, system folders and free disk space.
#include "Misc.h"

#include "HwndStck.h"
#include "MemTrack.h"
#include "Scoped.h"
#include "TextFormat.h"
#include "Translate.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\Misc";

// Every formatted box text is built in this one buffer, so its size caps what messageTextArgs can
// show.
char messageText[4096];

} // namespace

int messageBox(const char* text, const char* caption, UINT type) {
    return MessageBoxA(HwndStack::top(), text, caption, type);
}

int messageTextArgs(const char* caption, UINT type, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    formatTextArgs(messageText, sizeof messageText, "(null) - messageTextArgs", format, args);
    va_end(args);
    return messageBox(messageText, caption, type);
}

// Keeps the window's outer size and moves it to the middle of the screen: a 600-pixel-wide window
// on a 1920-pixel screen goes to x = 660, and one wider than the screen gets a negative x.
void centerWindow(HWND window) {
    RECT frame;
    if (!GetWindowRect(window, &frame)) {
        fatal("!GetClientRect");
    }
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    if (!SetWindowPos(window, HWND_TOP, x, y, width, height, 0)) {
        fatal("!SetWindowPos");
    }
}

// When the library or the export is missing, nothing happens. The library is never freed, so it
// stays loaded for the rest of the process.
void initCommonControls() {
    HMODULE library = LoadLibraryA("comctl32.dll");
    const FARPROC init =
        library != nullptr ? GetProcAddress(library, MAKEINTRESOURCEA(17)) : nullptr;
    if (init != nullptr) {
        reinterpret_cast<void(WINAPI*)()>(reinterpret_cast<void*>(init))();
    }
}

namespace {

// Loaded once, with the first shell call, and kept: the shell's own threads may go on using it.
template <class Function> Function shellFunction(const char* name) {
    // A function-local static is initialised only once. A failed load is kept as null too, so
    // later calls fail at once without trying to load again.
    static const HMODULE shell = LoadLibraryA("shell32.dll");
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(shell != nullptr ? GetProcAddress(shell, name) : nullptr));
}

} // namespace

HRESULT shellFolderPath(int csidl, DWORD type, char* path) {
    const auto call = shellFunction<decltype(&SHGetFolderPathA)>("SHGetFolderPathA");
    return call != nullptr ? call(nullptr, csidl, nullptr, type, path) : E_NOTIMPL;
}

HRESULT shellKnownFolderPath(const GUID& folder, DWORD flags, wchar_t** path) {
    const auto call = shellFunction<decltype(&SHGetKnownFolderPath)>("SHGetKnownFolderPath");
    *path = nullptr;
    return call != nullptr ? call(folder, flags, nullptr, path) : E_NOTIMPL;
}

HINSTANCE shellExecute(HWND window, const char* verb, const char* file) {
    const auto call = shellFunction<decltype(&ShellExecuteA)>("ShellExecuteA");
    // SE_ERR_DLLNOTFOUND is one of ShellExecute's own error values, all of which are 32 or less,
    // so callers test it as they would a real failure.
    return call != nullptr ? call(window, verb, file, nullptr, nullptr, SW_SHOWNORMAL)
                           : reinterpret_cast<HINSTANCE>(SE_ERR_DLLNOTFOUND);
}

const char* const kProgramMutexNames[kProgramMutexCount] = {
    "SL: Farreach DirectX Installer Mutex",
    "SL: Farreach Relauncher Mutex",
    "SL: Farreach Launcher/Installer Mutex",
    "SL: Farreach Desktop Launcher Mutex",
    "SL: Farreach UnInstall Mutex",
    "SL: Farreach Mutex",
    "SL: Farreach Renamer",
};

namespace {

// Returns a NEW block holding length characters plus a terminator; the caller releases it with
// trackedDelete.
char* copyOfPrefix(const char* text, std::size_t length) {
    char* copy = NEW char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char* joinCommandLine(const char* program, const char* arguments) {
    // The size is four more than the two lengths: one for the space, one for the terminator and
    // two unused. Program "a.exe" with arguments "-x" gets 11 bytes for the 9 it needs.
    const std::size_t size = std::strlen(program) + std::strlen(arguments) + 4;
    char* commandLine = NEW char[size];
    std::snprintf(commandLine, size, "%s %s", program, arguments);
    return commandLine;
}

// Waits for the process; false when no exit code can be had.
bool waitForExitCode(HANDLE process, DWORD* exitCode) {
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    // An exit code equal to STILL_ACTIVE counts as none, as does a failed query. exitCode may be
    // null when only the wait matters.
    if (!GetExitCodeProcess(process, &code) || code == STILL_ACTIVE) {
        return false;
    }
    if (exitCode != nullptr) {
        *exitCode = code;
    }
    return true;
}

bool isExcluded(std::int32_t index, std::int32_t excludedCount, const std::int32_t* excluded) {
    for (std::int32_t i = 0; i < excludedCount; ++i) {
        if (excluded[i] == index) {
            return true;
        }
    }
    return false;
}

using FolderQuery = UINT(WINAPI*)(LPSTR, UINT);

// Each query returns the length without the terminator when the folder fits, and the size needed,
// terminator included, when it does not. With a capacity of 10 and a 10-character folder, the
// query returns 11, so folderLength is 10 and needed is 12 plus extra: room for the backslash
// added below, the extra characters and a terminator. The old buffer goes through trackedDelete,
// so it must come from NEW. After a failed second query, the caller holds the new, larger block.
bool getFolder(FolderQuery query, char*& buffer, std::int32_t& capacity, std::int32_t extra) {
    UINT length = query(buffer, static_cast<UINT>(capacity));
    if (length == 0) {
        return false;
    }
    // A result that did not fit counts the terminator too.
    const bool fitted = length < static_cast<UINT>(capacity);
    const std::int32_t folderLength = static_cast<std::int32_t>(fitted ? length : length - 1);
    const std::int32_t needed = folderLength + 1 + extra + 1;
    if (needed > capacity) {
        trackedDelete(buffer);
        buffer = NEW char[needed];
        capacity = needed;
        length = query(buffer, static_cast<UINT>(capacity));
        if (length == 0 || length >= static_cast<UINT>(capacity)) {
            return false;
        }
    }
    const std::size_t end = std::strlen(buffer);
    // A folder that already ends in a backslash, such as a drive root, gets no second one.
    if (end == 0 || buffer[end - 1] != '\\') {
        buffer[end] = '\\';
        buffer[end + 1] = '\0';
    }
    return true;
}

} // namespace

std::int32_t execute(const char* program, const char* arguments, HWND window, bool wait,
                     DWORD* exitCode, bool reportFailure) {
    // exitCode is cleared first so that every early return leaves 0 there.
    if (exitCode != nullptr) {
        *exitCode = 0;
    }
    const char* lastBackslash = std::strrchr(program, '\\');
    if (lastBackslash == nullptr) {
        if (reportFailure) {
            messageTextArgs("(MISC (1)) Execution Error:", MB_OK,
                            "execute: !valid path in .exe: '%s'", program);
        }
        return kExecuteNoFolder;
    }
    // The folder keeps its backslash, so "C:\Game\run.exe" starts in "C:\Game\".
    const Tracked<char> folder(
        copyOfPrefix(program, static_cast<std::size_t>(lastBackslash - program) + 1));
    // Without arguments no command line is passed, and the program runs from its name alone. With
    // arguments, the program's path leads the command line as its first word.
    const Tracked<char> commandLine(arguments != nullptr ? joinCommandLine(program, arguments)
                                                         : nullptr);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program, commandLine.get(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, folder.get(), &startup, &process)) {
        if (reportFailure) {
            messageTextArgs("(MISC (2)) Cannot execute file:", MB_OK, "%s, %d", program,
                            static_cast<int>(GetLastError()));
        }
        return kExecuteFailed;
    }
    const KernelHandle thread(process.hThread);
    const KernelHandle started(process.hProcess);
    std::int32_t result = kExecuteStarted;
    // Only a window that was visible is hidden and shown again, so a hidden owner stays hidden.
    const bool wasVisible = window != nullptr && IsWindowVisible(window);
    if (wasVisible) {
        ShowWindow(window, SW_HIDE);
    }
    // Without wait, the result is kExecuteStarted at once and exitCode stays 0.
    if (wait && !waitForExitCode(started.get(), exitCode)) {
        result = kExecuteFailed;
    }
    if (wasVisible) {
        // Back in front, where the keyboard types: the program that had the front has ended.
        // The dialog gives the focus back to the control that had it.
        ShowWindow(window, SW_SHOW);
        InvalidateRect(window, nullptr, TRUE);
        SetForegroundWindow(window);
    }
    return result;
}

HANDLE acquireSingleInstance(std::int32_t own, std::int32_t excludedCount,
                             const std::int32_t* excluded, bool showMessage) {
    HeldMutex held;
    bool foundRunning = false;
    // The loop stops at the first entry found running. With own 2 and entry 0 excluded, entries 1
    // to 6 are probed in order; if entry 4 already exists, null comes back even though entry 2 was
    // created on the way.
    for (std::int32_t index = 0; index < kProgramMutexCount && !foundRunning; ++index) {
        if (isExcluded(index, excludedCount, excluded)) {
            continue;
        }
        // Another program's entry is only probed: it is given up again at the end of its turn.
        HeldMutex mutex(CreateMutexA(nullptr, TRUE, kProgramMutexNames[index]));
        if (!mutex) {
            // If any mutex cannot be created at all, the whole call fails with null.
            return nullptr;
        }
        // This must be read right after CreateMutexA, before any other call can change the last
        // error.
        foundRunning = GetLastError() == ERROR_ALREADY_EXISTS;
        if (foundRunning && showMessage) {
            messageTextArgs("Notice", MB_ICONEXCLAMATION, "%s is already running",
                            kProgramMutexNames[index]);
        }
        // When own is not excluded, it is probed like the others, so a second copy of the same
        // program finds its own entry already there and gets null.
        if (index == own) {
            held = std::move(mutex);
        }
    }
    return foundRunning ? nullptr : held.release();
}

bool getWindowsDirectory(char*& buffer, std::int32_t& capacity, std::int32_t extra) {
    return getFolder(GetWindowsDirectoryA, buffer, capacity, extra);
}

bool getSystemDirectory(char*& buffer, std::int32_t& capacity, std::int32_t extra) {
    return getFolder(GetSystemDirectoryA, buffer, capacity, extra);
}

bool getWindowsSubdirectory(char*& buffer, std::int32_t& capacity, std::int32_t extra,
                            TextId subfolder) {
    const char* text = translate(subfolder);
    // Leading backslashes are dropped so that exactly one backslash separates the Windows folder
    // from the subfolder. extra grows by the subfolder's length plus one, for its trailing
    // backslash.
    while (*text == '\\') {
        ++text;
    }
    const std::int32_t length = static_cast<std::int32_t>(std::strlen(text));
    // The caller's buffer must already exist, with room for at least one character.
    buffer[0] = '\0';
    if (!getWindowsDirectory(buffer, capacity, extra + length + 1)) {
        return false;
    }
    std::strcat(buffer, text);
    const std::size_t end = std::strlen(buffer);
    // An empty subfolder leaves the Windows folder's own backslash as the last character, so
    // nothing is added.
    if (buffer[end - 1] != '\\') {
        buffer[end] = '\\';
        buffer[end + 1] = '\0';
    }
    return true;
}

bool getFreeDiskSpace(const char* path, std::uint64_t& freeBytes) {
    // Only the first character of path is used, as the drive letter of the root that is queried.
    char root[] = "c:\\";
    root[0] = path[0];
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters,
                           &totalClusters)) {
        return false;
    }
    // The first factor is widened to 64 bits, which makes the whole product 64-bit. For example,
    // 100 million free clusters of 8 sectors of 512 bytes come to about 409 GB, beyond 32 bits.
    freeBytes = std::uint64_t(freeClusters) * sectorsPerCluster * bytesPerSector;
    return true;
}

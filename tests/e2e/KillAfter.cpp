// kill_after.dll: loaded into a running launcher or uninstaller, it counts each change the program
// makes to files and the registry and cuts the process short, as a power cut would, right after
// the change numbered STARLANCE_KILL_AFTER (0: never): no thread changes anything after it, and
// the sweep ends the process. Each change is appended to the file named by
// STARLANCE_CHANGE_LOG as "number call name", so a run that is not cut short lists them all.
#include "KillAfter.h"
#include "ImportSlot.h"

#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

long killAfter = 0;
long changes = 0;
char logPath[MAX_PATH] = "";
volatile LONG cutShort = 0;

void appendToLog(const char* call, const char* name) {
    char line[2 * MAX_PATH];
    const int length = std::snprintf(line, sizeof line, "%ld %s %s\r\n", changes, call, name);
    HANDLE log = CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(log, line, DWORD(length), &written, nullptr);
    CloseHandle(log);
}

// Holds the calling thread for good once the program is cut short.
void stopIfCutShort() {
    while (cutShort != 0) {
        Sleep(INFINITE);
    }
}

// Asks the sweep to end the process, and stops; without a sweep to ask, it ends itself.
void cutShortHere() {
    InterlockedExchange(&cutShort, 1);
    HANDLE request =
        OpenEventA(EVENT_MODIFY_STATE, FALSE, killRequestName(GetCurrentProcessId()).c_str());
    if (request == nullptr || !SetEvent(request)) {
        TerminateProcess(GetCurrentProcess(), kKilledExitCode);
    }
    stopIfCutShort();
}

// Called after a call that changed something: counts it, logs it and, at the chosen one, cuts
// the program short.
void changed(const char* call, const char* name) {
    ++changes;
    appendToLog(call, name != nullptr ? name : "");
    if (changes == killAfter) {
        cutShortHere();
    }
}

// What each hook calls: the program's own import, as it was before the hook.
decltype(&CopyFileA) realCopyFile;
decltype(&CreateDirectoryA) realCreateDirectory;
decltype(&DeleteFileA) realDeleteFile;
decltype(&MoveFileExA) realMoveFileEx;
decltype(&RemoveDirectoryA) realRemoveDirectory;
decltype(&RegSetValueExA) realRegSetValueEx;
decltype(&RegCreateKeyExA) realRegCreateKeyEx;
decltype(&RegDeleteKeyA) realRegDeleteKey;
decltype(&RegDeleteTreeA) realRegDeleteTree;
decltype(&CoUninitialize) realCoUninitialize;
decltype(&CreateFileA) realCreateFile;
decltype(&SetFileTime) realSetFileTime;

// The file last opened for writing: the programs write one file at a time, and its handle is
// all that setting its time names.
HANDLE writtenHandle = INVALID_HANDLE_VALUE;
char writtenName[MAX_PATH] = "";

BOOL WINAPI copyFile(LPCSTR from, LPCSTR to, BOOL failIfExists) {
    stopIfCutShort();
    const BOOL done = realCopyFile(from, to, failIfExists);
    if (done) {
        changed("CopyFileA", to);
    }
    return done;
}

// A file made (anew) for writing is a change: a power cut may leave it without its bytes.
HANDLE WINAPI createFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                         DWORD disposition, DWORD flags, HANDLE templateFile) {
    stopIfCutShort();
    const HANDLE file =
        realCreateFile(name, access, share, security, disposition, flags, templateFile);
    if (file != INVALID_HANDLE_VALUE && (access & GENERIC_WRITE) != 0) {
        writtenHandle = file;
        std::snprintf(writtenName, sizeof writtenName, "%s", name);
        changed("CreateFileA", name);
    }
    return file;
}

// A copy is whole once its time of last writing is set, as a CopyFileA that returned.
BOOL WINAPI setFileTime(HANDLE file, const FILETIME* creation, const FILETIME* access,
                        const FILETIME* write) {
    stopIfCutShort();
    const BOOL done = realSetFileTime(file, creation, access, write);
    if (done) {
        changed("SetFileTime", file == writtenHandle ? writtenName : "");
    }
    return done;
}

BOOL WINAPI createDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES security) {
    stopIfCutShort();
    const BOOL done = realCreateDirectory(path, security);
    if (done) {
        changed("CreateDirectoryA", path);
    }
    return done;
}

BOOL WINAPI deleteFile(LPCSTR path) {
    stopIfCutShort();
    const BOOL done = realDeleteFile(path);
    if (done) {
        changed("DeleteFileA", path);
    }
    return done;
}

BOOL WINAPI moveFileEx(LPCSTR from, LPCSTR to, DWORD flags) {
    stopIfCutShort();
    const BOOL done = realMoveFileEx(from, to, flags);
    if (done) {
        changed("MoveFileExA", to);
    }
    return done;
}

BOOL WINAPI removeDirectory(LPCSTR path) {
    stopIfCutShort();
    const BOOL done = realRemoveDirectory(path);
    if (done) {
        changed("RemoveDirectoryA", path);
    }
    return done;
}

LSTATUS WINAPI regSetValueEx(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                             DWORD size) {
    stopIfCutShort();
    const LSTATUS status = realRegSetValueEx(key, name, reserved, type, data, size);
    if (status == ERROR_SUCCESS) {
        changed("RegSetValueExA", name);
    }
    return status;
}

// Only a key that did not exist before is a change.
LSTATUS WINAPI regCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR className,
                              DWORD options, REGSAM access, LPSECURITY_ATTRIBUTES security,
                              PHKEY result, LPDWORD disposition) {
    stopIfCutShort();
    DWORD created = 0;
    const LSTATUS status = realRegCreateKeyEx(key, subKey, reserved, className, options, access,
                                              security, result, &created);
    if (disposition != nullptr) {
        *disposition = created;
    }
    if (status == ERROR_SUCCESS && created == REG_CREATED_NEW_KEY) {
        changed("RegCreateKeyExA", subKey);
    }
    return status;
}

constexpr char kRegDeleteKey[] = "RegDeleteKeyA";
constexpr char kRegDeleteTree[] = "RegDeleteTreeA";

// A key deleted (alone, or with the keys below it) is a change once the call succeeded.
template <decltype(&RegDeleteKeyA)& real, const char* call>
LSTATUS WINAPI regDelete(HKEY key, LPCSTR subKey) {
    stopIfCutShort();
    const LSTATUS status = real(key, subKey);
    if (status == ERROR_SUCCESS) {
        changed(call, subKey);
    }
    return status;
}

// The programs use the component library only to save shortcuts, each between its own
// initialisation and this call: once it returns, the shortcut is on disk.
void WINAPI coUninitialize() {
    stopIfCutShort();
    realCoUninitialize();
    changed("CoUninitialize", "(shortcut saved)");
}

template <typename Function>
void hook(const char* dll, const char* name, Function replacement, Function& real) {
    real =
        reinterpret_cast<Function>(replaceImport(dll, name, reinterpret_cast<void*>(replacement)));
}

void hookEveryChange() {
    hook("kernel32.dll", "CopyFileA", copyFile, realCopyFile);
    hook("kernel32.dll", "CreateDirectoryA", createDirectory, realCreateDirectory);
    hook("kernel32.dll", "CreateFileA", createFile, realCreateFile);
    hook("kernel32.dll", "SetFileTime", setFileTime, realSetFileTime);
    hook("kernel32.dll", "DeleteFileA", deleteFile, realDeleteFile);
    hook("kernel32.dll", "MoveFileExA", moveFileEx, realMoveFileEx);
    hook("kernel32.dll", "RemoveDirectoryA", removeDirectory, realRemoveDirectory);
    hook("advapi32.dll", "RegSetValueExA", regSetValueEx, realRegSetValueEx);
    hook("advapi32.dll", "RegCreateKeyExA", regCreateKeyEx, realRegCreateKeyEx);
    hook("advapi32.dll", kRegDeleteKey, regDelete<realRegDeleteKey, kRegDeleteKey>,
         realRegDeleteKey);
    hook("advapi32.dll", kRegDeleteTree, regDelete<realRegDeleteTree, kRegDeleteTree>,
         realRegDeleteTree);
    hook("ole32.dll", "CoUninitialize", coUninitialize, realCoUninitialize);
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        char number[32] = "";
        GetEnvironmentVariableA(kKillAfterVariable, number, sizeof number);
        killAfter = std::strtol(number, nullptr, 10);
        GetEnvironmentVariableA(kChangeLogVariable, logPath, sizeof logPath);
        hookEveryChange();
    }
    return TRUE;
}

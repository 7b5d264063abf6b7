// Misc: message boxes, window centring, starting programs, the single-instance lock, system
// folders and free disk space; with them the fatal report's declaration (each program links one
// implementation of it, see Fatal.h).
#pragma once
#include "Fatal.h"
#include "TextIds.h"

#include <windows.h>

#include <cstdint>

// Shows a box owned by HwndStack::top; returns the button that closed it.
int messageBox(const char* text, const char* caption, UINT type);

// Formats the box text (4095 characters at most) and shows it like messageBox.
int messageTextArgs(const char* caption, UINT type, const char* format, ...) PRINTF_LIKE(3, 4);

// Centres the window on the primary screen and raises it.
void centerWindow(HWND window);

// Registers the common controls (InitCommonControls, ordinal 17 of the common-controls library).
// The library is loaded here, by the first window that has such a control, and not with the
// program: loading it costs the launcher's first window more than all of its own start-up work.
void initCommonControls();

// The shell's calls the programs make (SHGetFolderPathA with no window or token,
// SHGetKnownFolderPath with no token, ShellExecuteA with no parameters or folder, shown
// normally), through shell32.dll loaded at the first of them: as an import it would load, with
// the libraries it brings, before the first window, though most starts never call the shell.
// Where the library or the call is missing, they fail as the call fails.
HRESULT shellFolderPath(int csidl, DWORD type, char* path);
HRESULT shellKnownFolderPath(const GUID& folder, DWORD flags, wchar_t** path);
HINSTANCE shellExecute(HWND window, const char* verb, const char* file);

// --- Other programs and the product's single-instance lock ---

constexpr std::int32_t kProgramMutexCount = 7;
extern const char* const kProgramMutexNames[kProgramMutexCount];

constexpr std::int32_t kExecuteStarted = 1;
constexpr std::int32_t kExecuteFailed = -1;
constexpr std::int32_t kExecuteNoFolder = 0;

// Starts program in its own folder; hides window while it runs and, with wait,
// waits for it. Returns kExecuteStarted, kExecuteFailed or kExecuteNoFolder. A failure is
// reported with its diagnostic unless the caller tells the player in words of its own.
std::int32_t execute(const char* program, const char* arguments, HWND window, bool wait,
                     DWORD* exitCode, bool reportFailure = true);

// Takes entry own of kProgramMutexNames unless another program of the product
// holds one of the entries not excluded; the held mutex or null.
HANDLE acquireSingleInstance(std::int32_t own, std::int32_t excludedCount,
                             const std::int32_t* excluded, bool showMessage);

// --- System folders and disk space ---

// Fills the tracked buffer with the folder and a trailing backslash, replacing the
// buffer by a larger one when it lacks room for extra more characters.
bool getWindowsDirectory(char*& buffer, std::int32_t& capacity, std::int32_t extra);
bool getSystemDirectory(char*& buffer, std::int32_t& capacity, std::int32_t extra);
// The Windows directory followed by the text-table folder subfolder (the Start-menu programs
// folder unless told otherwise) with one backslash between and after them.
bool getWindowsSubdirectory(char*& buffer, std::int32_t& capacity, std::int32_t extra,
                            TextId subfolder = TEXT_PROGRAMS_SUBFOLDER);

// Free bytes of the drive that path starts with.
bool getFreeDiskSpace(const char* path, std::uint64_t& freeBytes);

// GetPath: the Change the Install Directory dialog, browsing folders or taking a typed path.
#include "GetPath.h"

#include "CfgParsr.h"
#include "DialogText.h"
#include "HwndStck.h"
#include "MemTrack.h"
#include "Misc.h"
#include "PathText.h"
#include "RegGame.h"
#include "Scoped.h"
#include "TextIds.h"
#include "Translate.h"
#include "resource.h"

#include <shlobj.h>

#include <cctype>
#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\GetPath";

// The edit's text is read up to this length; longer input is cut there.
constexpr int kEditTextLimit = 1024;
constexpr WORD kListOpenEntry = LBN_DBLCLK;

char acceptedPath[kGetPathCapacity];
char shownPath[kGetPathCapacity];
char listPattern[kGetPathCapacity];
bool cancelled = false;

// Copies text when it fits the path buffer.
bool setPath(char* path, const char* text) {
    const std::size_t length = std::strlen(text);
    if (length >= kGetPathCapacity) {
        return false;
    }
    std::memcpy(path, text, length + 1);
    return true;
}

// "C:\A\B\" becomes "C:\A\"; a drive root stays as it is.
void cutToParent(char* path) {
    std::size_t length = std::strlen(path);
    if (length > 0 && path[length - 1] == '\\') {
        --length;
    }
    while (length > 0 && path[length - 1] != '\\') {
        --length;
    }
    if (length > 0) {
        path[length] = '\0';
    }
}

// Letters and digits as the system's ANSI code page has them, so that a player may name the
// folder in the letters of the product's language.
bool isPathCharacter(char c) {
    return IsCharAlphaNumericA(c) || std::strchr(" .\\_~", c) != nullptr;
}

// Letter, colon, backslash, then letters, digits, spaces and ".\_~" only.
bool followsCharacterRule(const char* text) {
    if (!std::isalpha(static_cast<unsigned char>(text[0])) || text[1] != ':' || text[2] != '\\') {
        return false;
    }
    for (const char* c = text + 3; *c != '\0'; ++c) {
        if (!isPathCharacter(*c)) {
            return false;
        }
    }
    return true;
}

// text has its drive letter upper-cased; a drive entry gives the accepted path the letter as
// listed, in lower case, so the letter is compared without case.
bool isAcceptedPath(const char* text) {
    return acceptedPath[0] != '\0' &&
           text[0] == std::toupper(static_cast<unsigned char>(acceptedPath[0])) &&
           std::strcmp(text + 1, acceptedPath + 1) == 0;
}

void showBadPath(const char* text) {
    messageTextArgs(translate(TEXT_BAD_PATH_CAPTION), MB_OK, "%s\r\n%s\r\n%s\r\n%s",
                    translate(TEXT_BAD_PATH_1), text, translate(TEXT_BAD_PATH_3),
                    translate(TEXT_BAD_PATH_4));
}

void closeDialog(HWND dialog, INT_PTR result) {
    HwndStack::pop();
    EndDialog(dialog, result);
}

// Lists the sub-folders and drives of path. A listing that fails is reported at the start;
// after browsing, the parent folder is taken instead.
void listPath(HWND dialog, const char* path, bool report) {
    setPath(shownPath, path);
    setPath(listPattern, shownPath);
    if (!DlgDirListA(dialog, listPattern, IDC_FOLDER_LIST, 0,
                     DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY)) {
        if (report) {
            messageBox("(GETP (2)) Invalid Search string", "Error", MB_OK);
        } else {
            setPath(listPattern, shownPath);
            cutToParent(listPattern);
            setPath(shownPath, listPattern);
            setPath(acceptedPath, listPattern);
        }
    }
    SetDlgItemTextA(dialog, IDC_PATH_EDIT, shownPath);
}

constexpr ItemText kChangeDirectoryTexts[] = {
    {IDOK, TEXT_CHANGE_DIRECTORY_OK},
    {IDCANCEL, TEXT_CHANGE_DIRECTORY_CANCEL},
};

void onInitDialog(HWND dialog) {
    HwndStack::push(dialog);
    centerWindow(dialog);
    setDialogTexts(dialog, TEXT_CHANGE_DIRECTORY_TITLE, kChangeDirectoryTexts);
    listPath(dialog, acceptedPath, true);
}

// Entries read "[folder]", "[..]" or "[-c-]"; browsed paths need no confirmation rule.
void openEntry(HWND dialog) {
    const LRESULT selected = SendDlgItemMessageA(dialog, IDC_FOLDER_LIST, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR) {
        return;
    }
    char entry[kGetPathCapacity];
    const LRESULT length =
        SendDlgItemMessageA(dialog, IDC_FOLDER_LIST, LB_GETTEXTLEN, WPARAM(selected), 0);
    if (length == LB_ERR || length >= LRESULT(sizeof entry) || length < 3) {
        return;
    }
    SendDlgItemMessageA(dialog, IDC_FOLDER_LIST, LB_GETTEXT, WPARAM(selected),
                        reinterpret_cast<LPARAM>(entry));
    if (entry[0] != '[') {
        return;
    }
    char path[kGetPathCapacity];
    if (entry[1] == '-') {
        const char root[] = {entry[2], ':', '\\', '\0'};
        setPath(path, root);
    } else if (entry[1] == '.') {
        setPath(path, shownPath);
        cutToParent(path);
    } else {
        entry[length - 1] = '\0'; // the closing bracket
        const std::size_t shownLength = std::strlen(shownPath);
        const std::size_t nameLength = std::strlen(entry + 1);
        if (shownLength + nameLength + 2 > sizeof path) {
            return;
        }
        std::memcpy(path, shownPath, shownLength);
        std::memcpy(path + shownLength, entry + 1, nameLength);
        std::memcpy(path + shownLength + nameLength, "\\", 2);
    }
    setPath(acceptedPath, path);
    listPath(dialog, path, false);
}

// The typed path, ending with a backslash and with an upper-case drive letter; false (after
// its message) when it cannot be an install directory.
bool readTypedPath(HWND dialog, char* text) {
    const UINT length = GetDlgItemTextA(dialog, IDC_PATH_EDIT, text, kEditTextLimit);
    if (length == 0) {
        showBadPath(text);
        return false;
    }
    if (text[length - 1] != '\\') {
        std::memcpy(text + length, "\\", 2);
    }
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (isAcceptedPath(text)) {
        return true;
    }
    if (std::strlen(text) >= kGetPathCapacity || !followsCharacterRule(text)) {
        showBadPath(text);
        return false;
    }
    if (!driveExists(text[0])) {
        messageTextArgs(translate(TEXT_DRIVE_NOT_ACCESSIBLE_CAPTION), MB_OK, "%c:\\", text[0]);
        return false;
    }
    return true;
}

void onOk(HWND dialog) {
    char text[kEditTextLimit + 2];
    if (!readTypedPath(dialog, text) || !checkInstallDirectory(text)) {
        return;
    }
    if (messageBox(text, translate(TEXT_CONFIRM_PATH_CAPTION), MB_YESNO | MB_ICONQUESTION) ==
        IDYES) {
        setPath(acceptedPath, text);
        closeDialog(dialog, IDOK);
    }
}

void onCommand(HWND dialog, WORD id, WORD code) {
    switch (id) {
    case IDOK:
        onOk(dialog);
        break;
    case IDCANCEL:
        cancelled = true;
        closeDialog(dialog, IDCANCEL);
        break;
    case IDC_FOLDER_LIST:
        if (code == kListOpenEntry) {
            openEntry(dialog);
        }
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK changeDirectoryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        onInitDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        onCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// The shell's folders that hold what belongs to the system or to its users.
constexpr int kShellFolders[] = {
    CSIDL_WINDOWS,
    CSIDL_SYSTEM,
    CSIDL_PROGRAM_FILES,
    CSIDL_PROFILE,
    CSIDL_DESKTOPDIRECTORY,
    CSIDL_PERSONAL,
    CSIDL_APPDATA,
    CSIDL_LOCAL_APPDATA,
    CSIDL_PROGRAMS,
    CSIDL_STARTUP,
    CSIDL_COMMON_DESKTOPDIRECTORY,
    CSIDL_COMMON_DOCUMENTS,
    CSIDL_COMMON_APPDATA,
    CSIDL_COMMON_PROGRAMS,
    CSIDL_COMMON_STARTUP,
};

// The folder as the system names it: "." and ".." resolved, short names made long, one
// trailing backslash. False when it cannot be named in MAX_PATH characters.
bool fullFolderName(const char* folder, char* full) {
    char resolved[MAX_PATH];
    const DWORD length = GetFullPathNameA(folder, MAX_PATH, resolved, nullptr);
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    const DWORD longLength = GetLongPathNameA(resolved, full, MAX_PATH);
    if (longLength == 0 || longLength >= MAX_PATH) {
        std::memcpy(full, resolved, length + 1);
    }
    const std::size_t fullLength = std::strlen(full);
    if (full[fullLength - 1] != '\\') {
        if (fullLength + 1 >= MAX_PATH) {
            return false;
        }
        std::memcpy(full + fullLength, "\\", 2);
    }
    return true;
}

// first followed by second, when it fits; buffer may be first.
bool joinWithin(char* buffer, std::size_t capacity, const char* first, const char* second) {
    const std::size_t firstLength = std::strlen(first);
    const std::size_t secondLength = std::strlen(second);
    if (firstLength + secondLength >= capacity) {
        return false;
    }
    std::memmove(buffer, first, firstLength);
    std::memcpy(buffer + firstLength, second, secondLength + 1);
    return true;
}

bool sameFolder(const char* full, const char* other) {
    char otherFull[MAX_PATH];
    return fullFolderName(other, otherFull) && lstrcmpiA(full, otherFull) == 0;
}

bool isShellFolder(const char* full) {
    for (int shellFolder : kShellFolders) {
        char folder[MAX_PATH];
        if (SHGetFolderPathA(nullptr, shellFolder, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK &&
            sameFolder(full, folder)) {
            return true;
        }
    }
    char temp[MAX_PATH];
    const DWORD tempLength = GetTempPathA(MAX_PATH, temp);
    return tempLength > 0 && tempLength < MAX_PATH && sameFolder(full, temp);
}

// The folder that holds the users' profiles, or any user's profile in it.
bool isProfileFolder(const char* full) {
    char profile[MAX_PATH];
    char profiles[MAX_PATH];
    if (SHGetFolderPathA(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, profile) != S_OK ||
        !fullFolderName(profile, profiles)) {
        return false;
    }
    cutToParent(profiles);
    char parent[MAX_PATH];
    std::memcpy(parent, full, std::strlen(full) + 1);
    cutToParent(parent);
    return lstrcmpiA(full, profiles) == 0 || lstrcmpiA(parent, profiles) == 0;
}

void showUnusableDirectory(const char* path, TextId reason) {
    messageTextArgs(translate(TEXT_BAD_PATH_CAPTION), MB_OK, "%s\r\n%s\r\n%s",
                    translate(TEXT_BAD_PATH_1), path, translate(reason));
}

// --- Whose files a folder holds ---

// The files an installation of the game always has at its top: with all of them there, the
// folder is the game's, and what else it holds the game wrote or the player keeps with it.
constexpr const char* kInstallationMarkers[] = {"setup.exe", kTextTableFile, kUninstallerName};
constexpr const char* kSizeScript = "maximum.cfg";

bool isPlainFile(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool holdsAnInstallation(const char* folder) {
    for (const char* marker : kInstallationMarkers) {
        char path[MAX_PATH];
        if (!joinWithin(path, sizeof path, folder, marker) || !isPlainFile(path)) {
            return false;
        }
    }
    return true;
}

KernelHandle openForReading(const char* path) {
    return KernelHandle(CreateFileA(path, GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
}

// Whether file holds what an install put there from source: its content, or the start of it
// (a copy cut short), or anything when the source is gone (an install moved or deleted it).
// A file of the player's that only shares the name holds something else.
bool isCopyOfSource(const char* file, const char* source) {
    const KernelHandle from(openForReading(source));
    if (!from) {
        return GetFileAttributesA(source) == INVALID_FILE_ATTRIBUTES;
    }
    const KernelHandle copy(openForReading(file));
    if (!copy) {
        return false;
    }
    constexpr DWORD kBlock = 64 * 1024;
    const Tracked<char> blocks(NEW char[2 * kBlock]);
    char* const copied = blocks.get();
    char* const original = blocks.get() + kBlock;
    for (;;) {
        DWORD copiedLength = 0;
        DWORD originalLength = 0;
        if (!ReadFile(copy.get(), copied, kBlock, &copiedLength, nullptr) ||
            !ReadFile(from.get(), original, kBlock, &originalLength, nullptr) ||
            copiedLength > originalLength || std::memcmp(copied, original, copiedLength) != 0) {
            return false;
        }
        if (copiedLength < kBlock) {
            return true;
        }
    }
}

bool isListedCopy(const char* folder, const char* relative, const ConfigParser& script) {
    const char* source = script.sourceOfDestination(relative);
    char file[MAX_PATH];
    char sourceFile[MAX_PATH];
    return source != nullptr && joinWithin(file, sizeof file, folder, relative) &&
           joinWithin(sourceFile, sizeof sourceFile, RegGame::sourcePath(), source) &&
           isCopyOfSource(file, sourceFile);
}

// Whether every file below folder + relative (a path ending with a backslash, or "") is one the
// script puts there, from its source; a link leads elsewhere and is nobody's to overwrite.
bool holdsOnlyListedFiles(const char* folder, const char* relative, const ConfigParser& script) {
    char search[MAX_PATH];
    if (!joinWithin(search, sizeof search, folder, relative) ||
        !joinWithin(search, sizeof search, search, "*")) {
        return false;
    }
    WIN32_FIND_DATAA entry;
    const FindHandle listing(FindFirstFileA(search, &entry));
    if (!listing) {
        return true;
    }
    do {
        if (std::strcmp(entry.cFileName, ".") == 0 || std::strcmp(entry.cFileName, "..") == 0) {
            continue;
        }
        char name[MAX_PATH];
        if (!joinWithin(name, sizeof name, relative, entry.cFileName) ||
            (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return false;
        }
        const bool folderEntry = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folderEntry ? !joinWithin(name, sizeof name, name, "\\") ||
                              !holdsOnlyListedFiles(folder, name, script)
                        : !isListedCopy(folder, name, script)) {
            return false;
        }
    } while (FindNextFileA(listing.get(), &entry));
    return true;
}

// The install writes only into a folder that is not there yet, is empty, holds nothing but
// the product's own files (an earlier or interrupted install), or holds an installation of the
// game: never over a file of the player's.
bool holdsOnlyTheGamesFiles(const char* folder) {
    const DWORD attributes = GetFileAttributesA(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        holdsAnInstallation(folder)) {
        return true;
    }
    char scriptPath[MAX_PATH];
    ConfigParser script;
    if (joinWithin(scriptPath, sizeof scriptPath, RegGame::sourcePath(), kSizeScript)) {
        script.load(scriptPath, false, false);
    }
    return holdsOnlyListedFiles(folder, "", script);
}

} // namespace

bool isInstallDirectoryAllowed(const char* path) {
    char full[MAX_PATH];
    // A path that only resolves to a root ("C:\..\") is as much a root as "C:\".
    return isAbsoluteFolderPath(path) && !isDriveRoot(path) && fullFolderName(path, full) &&
           isAbsoluteFolderPath(full) && !isDriveRoot(full) && !isShellFolder(full) &&
           !isProfileFolder(full);
}

bool checkInstallDirectory(const char* path) {
    if (!isInstallDirectoryAllowed(path)) {
        showUnusableDirectory(path, TEXT_UNUSABLE_DIRECTORY);
        return false;
    }
    if (!holdsOnlyTheGamesFiles(path)) {
        showUnusableDirectory(path, TEXT_FOLDER_NOT_OURS);
        return false;
    }
    return true;
}

bool driveExists(char letter) {
    const char root[] = {letter, ':', '\\', '\0'};
    const UINT type = GetDriveTypeA(root);
    return type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR;
}

bool GetPath::run(HINSTANCE instance, HWND owner, const char* initialPath, char* destination) {
    // Browsing moves the current directory; the program's relative paths need it back.
    char previousDirectory[MAX_PATH];
    const DWORD previousLength = GetCurrentDirectoryA(MAX_PATH, previousDirectory);
    cancelled = false;
    if (!setPath(acceptedPath, initialPath)) {
        return false;
    }
    SetCurrentDirectoryA(acceptedPath);
    const INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_CHANGE_DIRECTORY), owner,
                                           changeDirectoryProc, 0);
    if (result == -1) {
        messageBox("(GETP (1)) Could not create Main Dialog box", "GetPath Error", MB_OK);
    }
    if (previousLength > 0 && previousLength < MAX_PATH) {
        SetCurrentDirectoryA(previousDirectory);
    }
    if (result == -1 || cancelled) {
        return false;
    }
    std::memcpy(destination, acceptedPath, std::strlen(acceptedPath) + 1);
    return true;
}

// GetPath: the Change the Install Directory dialog, browsing folders or taking a typed path.
#include "GetPath.h"

#include "DialogText.h"
#include "HwndStck.h"
#include "InstallFolder.h"
#include "Misc.h"
#include "PathText.h"
#include "TextIds.h"
#include "Translate.h"
#include "resource.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// The edit's text is read up to this length; longer input is cut there.
constexpr int kEditTextLimit = 1024;
constexpr WORD kListOpenEntry = LBN_DBLCLK;
// The advice under a refused path: two texts of the table and a character.
constexpr std::size_t kAdviceCapacity = 1024;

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

// text has its drive letter upper-cased; a drive entry gives the accepted path the letter as
// listed, in lower case, so the letter is compared without case.
bool isAcceptedPath(const char* text) {
    return acceptedPath[0] != '\0' &&
           text[0] == std::toupper(static_cast<unsigned char>(acceptedPath[0])) &&
           std::strcmp(text + 1, acceptedPath + 1) == 0;
}

void showBadPath(const char* text, const char* advice) {
    messageTextArgs(translate(TEXT_BAD_PATH_CAPTION), MB_OK, "%s\r\n%s\r\n%s\r\n%s",
                    translate(TEXT_BAD_PATH_1), text, translate(TEXT_BAD_PATH_3), advice);
}

// The character is named as the player sees it; a control character, which has no picture, by
// its code.
void showRefusedCharacter(const char* text, char refused) {
    char shown[8] = {refused, '\0'};
    if (static_cast<unsigned char>(refused) < 0x20) {
        std::snprintf(shown, sizeof shown, "0x%02X", static_cast<unsigned>(refused));
    }
    char advice[kAdviceCapacity];
    std::snprintf(advice, sizeof advice, "%s %s\r\n%s", translate(TEXT_BAD_PATH_CHARACTER), shown,
                  translate(TEXT_BAD_PATH_CHARACTERS));
    showBadPath(text, advice);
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

void parentOfShown(char* path) {
    setPath(path, shownPath);
    cutToParent(path);
}

void openFolder(HWND dialog, const char* path) {
    setPath(acceptedPath, path);
    listPath(dialog, path, false);
}

// Backspace in the list, as on the ".." entry.
void openParent(HWND dialog) {
    char path[kGetPathCapacity];
    parentOfShown(path);
    openFolder(dialog, path);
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
        parentOfShown(path);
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
    openFolder(dialog, path);
}

// The typed path, ending with a backslash and with an upper-case drive letter; false (after
// its message) when it cannot be an install directory.
bool readTypedPath(HWND dialog, char* text) {
    const UINT length = GetDlgItemTextA(dialog, IDC_PATH_EDIT, text, kEditTextLimit);
    if (length == 0) {
        showBadPath(text, translate(TEXT_BAD_PATH_4));
        return false;
    }
    if (text[length - 1] != '\\') {
        std::memcpy(text + length, "\\", 2);
    }
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (isAcceptedPath(text)) {
        return true;
    }
    if (std::strlen(text) >= kGetPathCapacity || !isAbsoluteFolderPath(text)) {
        showBadPath(text, translate(TEXT_BAD_PATH_4));
        return false;
    }
    const char refused = refusedFolderCharacter(text);
    if (refused != '\0') {
        showRefusedCharacter(text, refused);
        return false;
    }
    return checkDrive(text[0], TEXT_DRIVE_NOT_ACCESSIBLE);
}

// Typed or browsed to, the folder is confirmed and taken in its canonical spelling.
void onOk(HWND dialog) {
    char text[kEditTextLimit + 2];
    char folder[kGetPathCapacity];
    if (!readTypedPath(dialog, text) || !checkInstallDirectory(text, folder, sizeof folder)) {
        return;
    }
    if (askAboutFolder(TEXT_CONFIRM_PATH, folder)) {
        setPath(acceptedPath, folder);
        closeDialog(dialog, IDOK);
    }
}

void onCommand(HWND dialog, WORD id, WORD code) {
    switch (id) {
    case IDOK:
        // Enter in the folder list opens the folder, as a double-click does.
        if (GetFocus() == GetDlgItem(dialog, IDC_FOLDER_LIST)) {
            openEntry(dialog);
        } else {
            onOk(dialog);
        }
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
    case WM_VKEYTOITEM:
        if (LOWORD(wParam) == VK_BACK) {
            openParent(dialog);
            return -2; // the key is handled
        }
        return -1; // the list box's own handling
    default:
        return FALSE;
    }
}

} // namespace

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

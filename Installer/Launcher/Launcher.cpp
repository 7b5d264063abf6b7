// Launcher: the main window with its picture and buttons, the DirectX notice, and their commands.
#include "Launcher.h"

#include "DirectXVersion.h"
#include "FileIo.h"
#include "Game.h"
#include "HwndStck.h"
#include "MemTrack.h"
#include "Misc.h"
#include "RegGame.h"
#include "Registry.h"
#include "TextIds.h"
#include "Translate.h"
#include "Version.h"
#include "Video.h"
#include "Win.h"
#include "resource.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Launcher\\Launcher";

constexpr const char* DIRECTX_KEY = "SOFTWARE\\Microsoft\\DirectX";
constexpr const char* PRODUCT_WEB_SITE = STARLANCE_WEB_SITE;
constexpr const char* README_FILE = "readme.txt";
constexpr const char* MANUAL_FILE = "Dark_Tide.hlp";
constexpr const char* OPENGL_SETUP = "OGLsetup.exe";
constexpr const char* DIRECTX_SETUP = "DxSetup\\Setup.exe";
constexpr const char* DIRECTX_SETUP_ARGUMENTS = "DirectX v5.0 Setup";
constexpr std::int32_t FOLDER_BUFFER = 260;
constexpr std::int32_t FOLDER_EXTRA = 12;
constexpr std::size_t PALETTE_BUFFER = 1032;
constexpr std::size_t NOTICE_TEXT = 256;

HWND mainWindowHandle = nullptr;
bool uninstallRequested = false;

struct PictureState {
    HWND item = nullptr;
    HPALETTE palette = nullptr;
    const BITMAPINFO* bitmap = nullptr;
    const void* bits = nullptr;
    WNDPROC previousProc = nullptr;
    bool paletteDirty = true;
} picture;

// Captions of the main window's items, in the order they are set.
struct ItemText {
    int item;
    TextId text;
};
constexpr ItemText MAIN_ITEM_TEXTS[] = {
    {IDC_INSTALL_PLAY, TEXT_INSTALL_PLAY_BUTTON},
    {IDC_UNINSTALL, TEXT_UNINSTALL_BUTTON},
    {IDC_VIEW_README, TEXT_README_BUTTON},
    {IDC_CALIBRATE_JOYSTICK, TEXT_JOYSTICK_BUTTON},
    {IDC_OPENGL_SETUP, TEXT_OPENGL_BUTTON},
    {IDC_DIRECTX_SETUP, TEXT_DIRECTX_BUTTON},
    {IDC_SELECT_VIDEO, TEXT_VIDEO_BUTTON},
    {IDC_READ_MANUAL, TEXT_MANUAL_BUTTON},
    {IDCANCEL, TEXT_QUIT_BUTTON},
};

void setItemText(HWND dialog, int item, TextId text) {
    SetDlgItemTextA(dialog, item, translate(text));
}

void enableItem(HWND dialog, int item, bool enabled) {
    if (HWND control = GetDlgItem(dialog, item)) {
        EnableWindow(control, enabled);
    }
}

std::uint32_t colourCount(const BITMAPINFOHEADER& header) {
    return header.biClrUsed != 0 ? header.biClrUsed : 1u << (header.biBitCount & 0x1F);
}

// Builds the logical palette of the locked bitmap's colour table.
HPALETTE createPaletteOf(const BITMAPINFO* bitmap, std::uint32_t colours) {
    auto* buffer = NEW unsigned char[PALETTE_BUFFER];
    auto* logical = reinterpret_cast<LOGPALETTE*>(buffer);
    const std::uint32_t entries = colours < 256 ? colours : 256;
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(entries);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const RGBQUAD& colour = bitmap->bmiColors[i];
        logical->palPalEntry[i] = {colour.rgbRed, colour.rgbGreen, colour.rgbBlue, 0};
    }
    HPALETTE palette = CreatePalette(logical);
    trackedDelete(buffer);
    return palette;
}

// With no window, the screen's context.
void realizePaletteIn(HWND window) {
    HDC context = GetDC(window);
    HPALETTE previous = SelectPalette(context, picture.palette, FALSE);
    const UINT changed = RealizePalette(context);
    if (changed != 0 && changed != GDI_ERROR) {
        UpdateColors(context);
    }
    SelectPalette(context, previous, FALSE);
    ReleaseDC(window, context);
}

void onPaletteChanged(HWND changedBy) {
    if (changedBy == mainWindowHandle || changedBy == picture.item || picture.palette == nullptr) {
        return;
    }
    realizePaletteIn(picture.item);
}

// NT only restarts for a process that holds the shutdown privilege.
void enableShutdownPrivilege() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        return;
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    }
    CloseHandle(token);
}

} // namespace

HWND Launcher::mainWindow() {
    return mainWindowHandle;
}

bool Launcher::run() {
    InitCommonControls();
    if (isDirectXCurrent()) {
        const INT_PTR result = DialogBoxParamA(instanceHandle(), MAKEINTRESOURCEA(IDD_LAUNCHER),
                                               nullptr, mainDialogProc, 0);
        if (result == -1) {
            fatal("(LAUN (1)) %s!create DialogBox (%d)", "Launcher Error: ", int(result));
        }
    } else {
        DialogBoxParamA(instanceHandle(), MAKEINTRESOURCEA(IDD_NOTICE), nullptr, noticeDialogProc,
                        0);
    }
    return uninstallRequested;
}

bool Launcher::isDirectXCurrent() {
    Registry key;
    if (!key.open(HKEY_LOCAL_MACHINE, DIRECTX_KEY, KEY_ALL_ACCESS)) {
        return false;
    }
    bool current = false;
    DWORD size = 0;
    if (key.queryValue("Version", REG_SZ, nullptr, &size)) {
        const DWORD capacity = size + 8;
        char* version = NEW char[capacity];
        DWORD read = size;
        if (key.queryValue("Version", REG_SZ, version, &read)) {
            // The stored text need not carry its terminator.
            version[read < capacity ? read : capacity - 1] = '\0';
            current = isVersionAtLeast(version, REQUIRED_DIRECTX_VERSION);
        }
        trackedDelete(version);
    }
    key.close();
    return current;
}

void Launcher::initMainWindow() {
    HwndStack::push(mainWindowHandle);
    resetPicture();
    initPicture();
    SetWindowTextA(mainWindowHandle, translate(TEXT_LAUNCHER_TITLE));
    for (const ItemText& itemText : MAIN_ITEM_TEXTS) {
        setItemText(mainWindowHandle, itemText.item, itemText.text);
    }
    refreshButtons();
    centerWindow(mainWindowHandle);
    ShowWindow(mainWindowHandle, SW_SHOWNORMAL);
}

void Launcher::resetPicture() {
    picture = PictureState{};
}

void Launcher::initPicture() {
    picture.item = GetDlgItem(mainWindowHandle, IDC_PICTURE);
    HRSRC resource =
        FindResourceA(instanceHandle(), MAKEINTRESOURCEA(IDB_LAUNCHER_SIDE), RT_BITMAP);
    HGLOBAL loaded = resource != nullptr ? LoadResource(instanceHandle(), resource) : nullptr;
    picture.bitmap =
        loaded != nullptr ? static_cast<const BITMAPINFO*>(LockResource(loaded)) : nullptr;
    if (picture.bitmap == nullptr) {
        return;
    }
    const BITMAPINFOHEADER& header = picture.bitmap->bmiHeader;
    const std::uint32_t colours = colourCount(header);
    picture.bits = reinterpret_cast<const unsigned char*>(picture.bitmap) + header.biSize +
                   colours * sizeof(RGBQUAD);
    picture.palette = createPaletteOf(picture.bitmap, colours);
    if (picture.item != nullptr) {
        picture.previousProc =
            reinterpret_cast<WNDPROC>(GetWindowLongPtrA(picture.item, GWLP_WNDPROC));
        if (picture.previousProc != nullptr) {
            SetWindowLongPtrA(picture.item, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pictureProc));
        }
    }
}

void Launcher::refreshButtons() {
    TextId label = TEXT_INSTALL;
    bool installedOnly = false;
    if (RegGame::isInstalled()) {
        if (RegGame::validateInstall()) {
            label = TEXT_PLAY;
        } else {
            RegGame::remove();
            messageBox(translate(TEXT_INSTALL_INVALID), translate(TEXT_INSTALL_INVALID_CAPTION),
                       MB_OK);
        }
        installedOnly = true;
    }
    setItemText(mainWindowHandle, IDC_INSTALL_PLAY, label);
    if (!installedOnly && GetFocus() == GetDlgItem(mainWindowHandle, IDC_UNINSTALL)) {
        SetFocus(GetDlgItem(mainWindowHandle, IDC_INSTALL_PLAY));
    }
    enableItem(mainWindowHandle, IDC_UNINSTALL, installedOnly);
    enableItem(mainWindowHandle, IDC_SELECT_VIDEO, installedOnly);
    if (!pathExists(DIRECTX_SETUP)) {
        enableItem(mainWindowHandle, IDC_DIRECTX_SETUP, false);
    }
}

INT_PTR CALLBACK Launcher::mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        mainWindowHandle = dialog;
        initMainWindow();
        return FALSE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(mainWindowHandle, &paint);
        EndPaint(mainWindowHandle, &paint);
        SetFocus(mainWindowHandle);
        return TRUE;
    }
    case WM_ACTIVATE:
        if (reinterpret_cast<HWND>(lParam) != mainWindowHandle && LOWORD(wParam) == WA_ACTIVE) {
            InvalidateRect(mainWindowHandle, nullptr, FALSE);
            UpdateWindow(mainWindowHandle);
        }
        return TRUE;
    case WM_QUERYNEWPALETTE:
        picture.paletteDirty = true;
        InvalidateRect(mainWindowHandle, nullptr, TRUE);
        return FALSE;
    case WM_PALETTECHANGED:
        onPaletteChanged(reinterpret_cast<HWND>(wParam));
        return TRUE;
    case WM_COMMAND:
        runCommand(dialog, LOWORD(wParam));
        return FALSE;
    default:
        return FALSE;
    }
}

bool Launcher::runCommand(HWND dialog, int command) {
    switch (command) {
    case IDC_INSTALL_PLAY:
        if (RegGame::isInstalled()) {
            play();
        } else {
            install();
            close();
            EndDialog(dialog, 0);
        }
        return true;
    case IDC_UNINSTALL:
        requestUninstall();
        return true;
    case IDCANCEL:
        close();
        EndDialog(dialog, 0);
        return true;
    case IDC_READ_MANUAL:
        viewManual();
        return true;
    case IDC_DIRECTX_SETUP:
        directXSetup();
        return true;
    case IDC_SELECT_VIDEO:
        Video::run();
        return true;
    case IDC_CALIBRATE_JOYSTICK:
        calibrateJoystick();
        return true;
    case IDC_VIEW_README:
        viewReadme();
        return true;
    case IDC_OPENGL_SETUP:
        openGlSetup();
        return true;
    default:
        return false;
    }
}

void Launcher::install() {
    if (Game::install()) {
        if (Video::autoSelect()) {
            RegGame::save();
        } else {
            messageTextArgs(translate(TEXT_NO_RENDERER_CAPTION), MB_ICONEXCLAMATION, "%s\r\n%s",
                            translate(TEXT_NO_RENDERER_1), translate(TEXT_NO_RENDERER_2));
            directXSetup();
        }
    }
    refreshButtons();
}

void Launcher::play() {
    Game::play();
    refreshButtons();
}

void Launcher::requestUninstall() {
    uninstallRequested = true;
    SendMessageA(mainWindowHandle, WM_COMMAND, IDCANCEL, 0);
}

void Launcher::close() {
    HwndStack::pop();
}

LRESULT CALLBACK Launcher::pictureProc(HWND item, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) {
        return CallWindowProcA(picture.previousProc, item, message, wParam, lParam);
    }
    RECT client;
    GetClientRect(item, &client);
    PAINTSTRUCT paint;
    HDC context = BeginPaint(item, &paint);
    if (picture.palette != nullptr) {
        SelectPalette(context, picture.palette, FALSE);
    }
    if (picture.paletteDirty) {
        picture.paletteDirty = false;
        RealizePalette(context);
    }
    if (picture.bitmap != nullptr) {
        const BITMAPINFOHEADER& header = picture.bitmap->bmiHeader;
        StretchDIBits(context, 0, 0, client.right, client.bottom, 0, 0, header.biWidth,
                      header.biHeight, picture.bits, picture.bitmap, DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(item, &paint);
    return 1;
}

INT_PTR CALLBACK Launcher::noticeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetWindowTextA(dialog, translate(TEXT_NOTICE_TITLE));
        setItemText(dialog, IDOK, TEXT_OPENGL_BUTTON);
        setItemText(dialog, IDCANCEL, TEXT_QUIT_BUTTON);
        char text[NOTICE_TEXT];
        std::snprintf(text, sizeof text, "%s %s", translate(TEXT_NOTICE_1),
                      translate(TEXT_NOTICE_2));
        SetDlgItemTextA(dialog, IDC_NOTICE_TEXT, text);
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        ShellExecuteA(dialog, "open", PRODUCT_WEB_SITE, nullptr, nullptr, SW_SHOWNORMAL);
        EndDialog(dialog, 0);
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
    }
    return FALSE;
}

void Launcher::viewReadme() {
    if (pathExists(README_FILE)) {
        ShellExecuteA(mainWindowHandle, "open", README_FILE, nullptr, nullptr, SW_SHOWNORMAL);
    }
}

void Launcher::viewManual() {
    if (pathExists(MANUAL_FILE)) {
        ShellExecuteA(mainWindowHandle, nullptr, MANUAL_FILE, nullptr, nullptr, SW_SHOWNORMAL);
    } else {
        messageTextArgs(translate(TEXT_NOTICE_TITLE), MB_OK, "%s", translate(TEXT_MANUAL_MISSING));
    }
}

void Launcher::calibrateJoystick() {
    std::int32_t programCapacity = FOLDER_BUFFER;
    char* program = NEW char[programCapacity];
    std::int32_t appletCapacity = FOLDER_BUFFER;
    char* applet = nullptr;
    if (getWindowsDirectory(program, programCapacity, FOLDER_EXTRA)) {
        std::strcat(program, "Control.exe");
        applet = NEW char[appletCapacity];
        if (getSystemDirectory(applet, appletCapacity, FOLDER_EXTRA)) {
            std::strcat(applet, "joy.cpl");
            execute(program, applet, mainWindowHandle, false, nullptr);
        }
    }
    trackedDelete(applet);
    trackedDelete(program);
}

void Launcher::openGlSetup() {
    const HINSTANCE result =
        ShellExecuteA(mainWindowHandle, "open", OPENGL_SETUP, nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(result) <= 32) {
        messageBox(translate(TEXT_OPENGL_FAILED), translate(TEXT_OPENGL_FAILED_CAPTION),
                   MB_ICONEXCLAMATION);
    }
}

void Launcher::directXSetup() {
    DWORD exitCode = 0;
    if (pathExists(DIRECTX_SETUP)) {
        execute(DIRECTX_SETUP, DIRECTX_SETUP_ARGUMENTS, mainWindowHandle, true, &exitCode);
    } else {
        messageTextArgs(translate(TEXT_DIRECTX_MISSING_CAPTION), MB_OK, "%s",
                        translate(TEXT_DIRECTX_MISSING));
    }
    if (exitCode == 1) {
        enableShutdownPrivilege();
        ExitWindowsEx(EWX_REBOOT, 0);
    }
}

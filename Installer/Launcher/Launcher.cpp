// Launcher: the main window with its picture and buttons, the DirectX notice, and their commands.
#include "Launcher.h"

#include "DialogText.h"
#include "DirectXVersion.h"
#include "DpiScale.h"
#include "FileIo.h"
#include "Game.h"
#include "HwndStck.h"
#include "MemTrack.h"
#include "Misc.h"
#include "PalettePicture.h"
#include "RegGame.h"
#include "Registry.h"
#include "Scoped.h"
#include "TextIds.h"
#include "Translate.h"
#include "Version.h"
#include "Video.h"
#include "Win.h"
#include "resource.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Launcher\\Launcher";

// Read under HKEY_LOCAL_MACHINE for its Version string; a key that cannot be opened counts as
// DirectX too old.
constexpr const char* kDirectXKey = "SOFTWARE\\Microsoft\\DirectX";
constexpr const char* kProductWebSite = STARLANCE_WEB_SITE;
constexpr const char* kReadmeFile = "readme.txt";
constexpr const char* kManualFile = "Dark_Tide.hlp";
constexpr const char* kOpenGlSetup = "OGLsetup.exe";
constexpr const char* kDirectXSetup = "DxSetup\\Setup.exe";
constexpr const char* kDirectXSetupArguments = "DirectX v5.0 Setup";
// 260 characters, the Windows MAX_PATH, for each folder buffer of calibrateJoystick.
constexpr std::int32_t kFolderBuffer = 260;
// 12 equals 'Control.exe' plus its terminator, the longer of the two names appended in
// calibrateJoystick.
constexpr std::int32_t kFolderExtra = 12;
// Holds both notice texts joined by a space; snprintf cuts longer text at 255 characters.
constexpr std::size_t kNoticeTextCapacity = 256;

// Set in onInitDialog before anything else runs; every command and refreshButtons act on it.
HWND mainWindowHandle = nullptr;
bool uninstallRequested = false;

// Shared by pictureProc and the palette messages of mainDialogProc; initMainWindow clears it
// before loading the side bitmap.
PalettePicture picture;
// The title picture drawn at the window's scale, when that is not 96 DPI.
GdiObject scaledTitle;

// The title picture: the dialog's one bitmap control.
HWND titlePicture(HWND dialog) {
    // The first child whose static style is SS_BITMAP wins; none gives nullptr and leaves the
    // title unscaled.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) {
            return child;
        }
    }
    return nullptr;
}

// The title picture at its size in 96-DPI pixels times the window's scale; at 96 DPI the one the
// window was made with (after a move back from another scale, a fresh copy of it).
void scaleTitlePicture(HWND dialog, UINT dpi) {
    HWND title = titlePicture(dialog);
    // At 96 DPI with no scaled copy held, the control still shows the bitmap it was made with, so
    // nothing needs replacing.
    if (title == nullptr || (dpi == kBaseDpi && !scaledTitle)) {
        return;
    }
    HMODULE module = GetModuleHandleA(nullptr);
    // Width and height 0 load the resource at its own size; any other DPI takes a bitmap drawn for
    // that scale.
    HBITMAP shown = dpi == kBaseDpi
                        ? static_cast<HBITMAP>(LoadImageA(
                              module, MAKEINTRESOURCEA(IDB_LAUNCHER_TITLE), IMAGE_BITMAP, 0, 0, 0))
                        : scaledBitmapResource(module, IDB_LAUNCHER_TITLE, dpi);
    // A failed load keeps the picture shown now; a new one stays in scaledTitle until the next
    // change or WM_DESTROY.
    if (shown != nullptr) {
        SendMessageA(title, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown));
        scaledTitle.reset(shown);
    }
}

// Captions of the main window's items, in the order they are set.
constexpr ItemText kMainItemTexts[] = {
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
// The notice's first button opens the web site, yet shows text 75, the main window's "OpenGL
// Setup", on purpose: that is what the product has always shown there (its text table has no
// web-site label); a label of its own would take a new text id.
constexpr ItemText kNoticeItemTexts[] = {
    {IDOK, TEXT_WEB_SITE_BUTTON},
    {IDCANCEL, TEXT_QUIT_BUTTON},
};

// NT only restarts for a process that holds the shutdown privilege.
void enableShutdownPrivilege() {
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &opened)) {
        return;
    }
    const KernelHandle token(opened);
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // Neither a failed lookup nor a failed adjustment is reported; directXSetup calls
    // ExitWindowsEx either way.
    if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
        AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr);
    }
}

} // namespace

HWND Launcher::mainWindow() {
    return mainWindowHandle;
}

// Only one of the two dialogs is shown per call; a -1 from creating the main window is fatal,
// while the notice's result plays no part.
bool Launcher::run() {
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
    // True only when Uninstall was pressed; the notice path never sets it.
    return uninstallRequested;
}

bool Launcher::isDirectXCurrent() {
    Registry key;
    if (!key.open(HKEY_LOCAL_MACHINE, kDirectXKey, KEY_ALL_ACCESS)) {
        return false;
    }
    bool current = false;
    DWORD size = 0;
    // A null buffer asks only for the size in bytes; the second query then reads into a buffer 8
    // bytes larger, leaving room for a terminator.
    if (key.queryValue("Version", REG_SZ, nullptr, &size)) {
        const DWORD capacity = size + 8;
        const Tracked<char> version(NEW char[capacity]);
        DWORD read = size;
        if (key.queryValue("Version", REG_SZ, version.get(), &read)) {
            // The stored text need not carry its terminator.
            version.get()[read < capacity ? read : capacity - 1] = '\0';
            current = isVersionAtLeast(version.get(), kRequiredDirectXVersion);
        }
    }
    key.close();
    return current;
}

void Launcher::initMainWindow() {
    // Pushed so dialogs opened from here, such as Video::run through HwndStack::top, are owned by
    // this window; close pops it.
    HwndStack::push(mainWindowHandle);
    resetPicture();
    initPicture();
    scaleTitlePicture(mainWindowHandle, windowDpi(mainWindowHandle));
    // Texts come before refreshButtons, which then replaces the Install/Play caption with Install
    // or Play by the registry state.
    setDialogTexts(mainWindowHandle, TEXT_LAUNCHER_TITLE, kMainItemTexts);
    refreshButtons();
    centerWindow(mainWindowHandle);
    ShowWindow(mainWindowHandle, SW_SHOWNORMAL);
}

void Launcher::resetPicture() {
    picture = PalettePicture{};
}

void Launcher::initPicture() {
    // If the side bitmap cannot be locked, the control keeps its window but gets no palette and no
    // hook.
    picture.window = GetDlgItem(mainWindowHandle, IDC_PICTURE);
    const BITMAPINFO* bitmap = lockPaletteBitmap(instanceHandle(), IDB_LAUNCHER_SIDE);
    if (bitmap == nullptr) {
        return;
    }
    // A scratch block of kPaletteBufferBytes, viewed as the LOGPALETTE that loadPicture fills.
    const Tracked<unsigned char> buffer(NEW unsigned char[kPaletteBufferBytes]);
    loadPicture(picture, bitmap, reinterpret_cast<LOGPALETTE*>(buffer.get()));
    // From here the control's messages go to pictureProc, which draws from the shared picture.
    hookPicture(picture, pictureProc);
}

void Launcher::refreshButtons() {
    TextId label = TEXT_INSTALL;
    bool installedOnly = false;
    // Not installed: Install, with Uninstall and Select Video disabled. Installed and valid: Play,
    // with both enabled.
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
    // Back from any command the player is where a player starts: on Install or Play.
    focusItem(mainWindowHandle, IDC_INSTALL_PLAY);
    enableItem(mainWindowHandle, IDC_UNINSTALL, installedOnly);
    enableItem(mainWindowHandle, IDC_SELECT_VIDEO, installedOnly);
    // The DirectX button is never re-enabled here, only disabled when its setup program is absent.
    if (!pathExists(kDirectXSetup)) {
        enableItem(mainWindowHandle, IDC_DIRECTX_SETUP, false);
    }
}

INT_PTR CALLBACK Launcher::mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog(dialog);
    case WM_PAINT:
        return paintDialog(dialog);
    case WM_ACTIVATE:
        // Activation, palette focus and palette changes all repaint or realize the one picture,
        // passed as a one-element array.
        return repaintWhenActivated(dialog, wParam, reinterpret_cast<HWND>(lParam));
    case WM_QUERYNEWPALETTE:
        return repaintForNewPalette(dialog, &picture, 1);
    case WM_PALETTECHANGED:
        return realizeAfterPaletteChange(dialog, reinterpret_cast<HWND>(wParam), &picture, 1);
    case WM_COMMAND:
        // Returning FALSE for every message leaves the default handling to the dialog manager;
        // runCommand's result is dropped.
        runCommand(dialog, LOWORD(wParam));
        return FALSE;
    case WM_DPICHANGED:
        // For WM_DPICHANGED the low word of wParam is the new horizontal DPI.
        scaleTitlePicture(dialog, LOWORD(wParam));
        return FALSE;
    case WM_DESTROY:
        // Drops the scaled title bitmap with the window, so the next window starts without one.
        scaledTitle.reset();
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR Launcher::onInitDialog(HWND dialog) {
    // Stored first: initMainWindow and every helper it calls work through mainWindowHandle, not
    // the dialog argument.
    mainWindowHandle = dialog;
    initMainWindow();
    // On Install or Play once the window shows; the dialog manager is not to move it.
    focusItem(dialog, IDC_INSTALL_PLAY);
    return FALSE;
}

bool Launcher::runCommand(HWND dialog, int command) {
    switch (command) {
    case IDC_INSTALL_PLAY:
        // Installed: play and keep the window. Not installed: install, then close the window, so
        // run returns after any install attempt.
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
    case IDOK:
        return runDefaultCommand(dialog);
    case IDCANCEL:
        // Each close pops the entry initMainWindow pushed; requestUninstall also ends here by
        // sending IDCANCEL.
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
        // Back where a player goes next, the frame of the default button with the focus.
        focusItem(dialog, IDC_INSTALL_PLAY);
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
    // A failed install stores nothing and only refreshes the buttons; with no usable renderer the
    // player is told and DirectX setup runs at once.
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

// Enter with the focus on no button: the default button's command.
bool Launcher::runDefaultCommand(HWND dialog) {
    const LRESULT defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    // IDOK is excluded so a default id of IDOK cannot call back into this method; a default of
    // IDC_INSTALL_PLAY runs as if clicked.
    return HIWORD(defaultId) == DC_HASDEFID && LOWORD(defaultId) != IDOK &&
           runCommand(dialog, LOWORD(defaultId));
}

void Launcher::play() {
    // Buttons are refreshed after play because refreshButtons revalidates the install and may
    // remove it.
    Game::play();
    refreshButtons();
}

void Launcher::requestUninstall() {
    uninstallRequested = true;
    // Closing through IDCANCEL reuses the Quit path, so the stack pop and EndDialog happen once;
    // run then returns true.
    SendMessageA(mainWindowHandle, WM_COMMAND, IDCANCEL, 0);
}

void Launcher::close() {
    HwndStack::pop();
}

LRESULT CALLBACK Launcher::pictureProc(HWND item, UINT message, WPARAM wParam, LPARAM lParam) {
    return pictureWindowMessage(&picture, item, message, wParam, lParam);
}

INT_PTR CALLBACK Launcher::noticeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        onNoticeInit(dialog);
        // FALSE keeps the focus that onNoticeInit put on the web-site button.
        return FALSE;
    case WM_COMMAND:
        onNoticeCommand(dialog, LOWORD(wParam));
        return FALSE;
    default:
        return FALSE;
    }
}

void Launcher::onNoticeInit(HWND dialog) {
    setDialogTexts(dialog, TEXT_NOTICE_TITLE, kNoticeItemTexts);
    char text[kNoticeTextCapacity];
    // Two texts of 200 characters each make 401 characters, cut to the first 255.
    std::snprintf(text, sizeof text, "%s %s", translate(TEXT_NOTICE_1), translate(TEXT_NOTICE_2));
    SetDlgItemTextA(dialog, IDC_NOTICE_TEXT, text);
    focusItem(dialog, IDOK);
}

void Launcher::onNoticeCommand(HWND dialog, int command) {
    if (command == IDOK) {
        // The notice ends after opening the site, so run returns without showing the main window.
        shellExecute(dialog, "open", kProductWebSite);
        EndDialog(dialog, 0);
    } else if (command == IDCANCEL) {
        EndDialog(dialog, 0);
    }
}

void Launcher::viewReadme() {
    if (pathExists(kReadmeFile)) {
        shellExecute(mainWindowHandle, "open", kReadmeFile);
    }
}

void Launcher::viewManual() {
    if (pathExists(kManualFile)) {
        // A null verb runs the file's default action rather than a named one.
        shellExecute(mainWindowHandle, nullptr, kManualFile);
    } else {
        messageTextArgs(translate(TEXT_NOTICE_TITLE), MB_OK, "%s", translate(TEXT_MANUAL_MISSING));
    }
}

void Launcher::calibrateJoystick() {
    std::int32_t programCapacity = kFolderBuffer;
    Tracked<char> program(NEW char[programCapacity]);
    if (!getWindowsDirectory(program.replaceable(), programCapacity, kFolderExtra)) {
        return;
    }
    // program becomes the Windows folder plus Control.exe, applet the system folder plus joy.cpl;
    // execute starts the first with the second as its argument.
    std::strcat(program.get(), "Control.exe");
    std::int32_t appletCapacity = kFolderBuffer;
    Tracked<char> applet(NEW char[appletCapacity]);
    if (getSystemDirectory(applet.replaceable(), appletCapacity, kFolderExtra)) {
        std::strcat(applet.get(), "joy.cpl");
        execute(program.get(), applet.get(), mainWindowHandle, false, nullptr);
    }
}

void Launcher::openGlSetup() {
    const HINSTANCE result = shellExecute(mainWindowHandle, "open", kOpenGlSetup);
    // 32 or below is treated as failure, following the convention of ShellExecute's return value.
    if (reinterpret_cast<INT_PTR>(result) <= 32) {
        messageBox(translate(TEXT_OPENGL_FAILED), translate(TEXT_OPENGL_FAILED_CAPTION),
                   MB_ICONEXCLAMATION);
    }
}

void Launcher::directXSetup() {
    // Starts at 0, so a missing setup program never leads to a reboot.
    DWORD exitCode = 0;
    if (pathExists(kDirectXSetup)) {
        execute(kDirectXSetup, kDirectXSetupArguments, mainWindowHandle, true, &exitCode);
    } else {
        messageTextArgs(translate(TEXT_DIRECTX_MISSING_CAPTION), MB_OK, "%s",
                        translate(TEXT_DIRECTX_MISSING));
    }
    // Only an exit code of exactly 1 from the setup program restarts Windows.
    if (exitCode == 1) {
        enableShutdownPrivilege();
        ExitWindowsEx(EWX_REBOOT, 0);
    }
}

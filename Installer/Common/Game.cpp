// Game: installing, playing and removing the game, and where its program group and shortcuts live.
#include "Game.h"

#include "CfgParsr.h"
#include "DialogText.h"
#include "FileIo.h"
#include "FileXFer.h"
#include "GameSpace.h"
#include "GetPath.h"
#include "HwndStck.h"
#include "InstallFolder.h"
#include "MemTrack.h"
#include "Misc.h"
#include "PB.h"
#include "PathText.h"
#include "RegGame.h"
#include "Scoped.h"
#include "TextIds.h"
#include "Translate.h"
#include "resource.h"

#include <shlobj.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\Game";

constexpr const char* kInstallScripts[kInstallTypeCount] = {"minimum.cfg", "medium.cfg",
                                                            "maximum.cfg"};
constexpr const char* kGroupScript = "programs.cfg";
constexpr const char* kGroupFolder = "Kelvane\\SL Dark Tide\\";
constexpr const char* kGroupShortcut = "Starlance Dark Tide.lnk";
constexpr const char* kGroupShortcutTarget = "Launcher.exe";
constexpr const char* kDesktopShortcut = "Dark Tide.lnk";
constexpr const char* kDesktopShortcutTarget = "DarkTide.exe";
constexpr const char* kGameProgram = "DarkTide.exe";
// The record counts as an installation while this file is in the install directory.
constexpr const char* kRecordCheckFile = "setup.exe";
constexpr std::size_t kGamePathCapacity = 1024;
constexpr std::int32_t kWindowsDirectoryCapacity = 260;
// Room for a shortcut's path: longer ones cannot be saved anyway.
constexpr std::size_t kShortcutPathCapacity = 1024;

// The state the Install Game dialog hands to the install.
char* installPath = nullptr;
std::int32_t installType = kInstallTypeMaximum;
std::uint64_t installSizes[kInstallTypeCount] = {};
bool createDesktopIcon = false;

// Appends text when it fits with its terminator.
bool appendText(char* buffer, std::size_t capacity, const char* text) {
    const std::size_t used = std::strlen(buffer);
    const std::size_t length = std::strlen(text);
    if (used + length >= capacity) {
        return false;
    }
    std::memcpy(buffer + used, text, length + 1);
    return true;
}

bool joinInto(char* buffer, std::size_t capacity, const char* first, const char* second) {
    buffer[0] = '\0';
    return appendText(buffer, capacity, first) && appendText(buffer, capacity, second);
}

// Appends part as a folder, so that one backslash comes before it and one after it.
bool appendFolder(char* path, std::size_t capacity, const char* part) {
    while (*part == '\\') {
        ++part;
    }
    std::size_t length = std::strlen(part);
    while (length > 0 && part[length - 1] == '\\') {
        --length;
    }
    const std::size_t used = std::strlen(path);
    const bool separate = used > 0 && path[used - 1] != '\\';
    if (used + (separate ? 1 : 0) + length + 2 > capacity) {
        return false;
    }
    char* end = path + used;
    if (separate) {
        *end++ = '\\';
    }
    std::memcpy(end, part, length);
    end += length;
    if (end == path || end[-1] != '\\') {
        *end++ = '\\';
    }
    *end = '\0';
    return true;
}

// The Windows directory with one trailing backslash; false when unreadable or too long.
bool windowsDirectory(char* destination, std::size_t capacity) {
    std::int32_t size = kWindowsDirectoryCapacity;
    Tracked<char> folder(NEW char[size]);
    return getWindowsDirectory(folder.replaceable(), size, 0) &&
           joinInto(destination, capacity, folder.get(), "");
}

// --- Where the shortcuts go ---

// The program group and the desktop icon go where the shell shows them to every user: the
// installation is per machine. Earlier builds put them below the Windows directory, which
// neither the shell nor Wine's menu integration reads; that place is only the fallback now.
struct ShortcutFolder {
    int shellFolder;
    TextId windowsSubfolder;
};

constexpr ShortcutFolder kProgramsFolder{CSIDL_COMMON_PROGRAMS, TEXT_PROGRAMS_SUBFOLDER};
constexpr ShortcutFolder kDesktopFolder{CSIDL_COMMON_DESKTOPDIRECTORY, TEXT_DESKTOP_SUBFOLDER};

bool windowsShortcutFolder(const ShortcutFolder& folder, char* destination, std::size_t capacity) {
    std::int32_t size = kWindowsDirectoryCapacity;
    Tracked<char> below(NEW char[size]);
    return getWindowsSubdirectory(below.replaceable(), size, 0, folder.windowsSubfolder) &&
           joinInto(destination, capacity, below.get(), "");
}

// The shell's folder with one trailing backslash; the Windows-directory one when the shell
// names none (or names one that does not exist).
bool shortcutFolder(const ShortcutFolder& folder, char* destination, std::size_t capacity) {
    char shell[MAX_PATH];
    if (shellFolderPath(folder.shellFolder, SHGFP_TYPE_CURRENT, shell) != S_OK) {
        return windowsShortcutFolder(folder, destination, capacity);
    }
    return joinInto(destination, capacity, shell, "") && appendFolder(destination, capacity, "");
}

bool desktopLinkIn(const char* folder, char* destination, std::size_t capacity) {
    return joinInto(destination, capacity, folder, "") &&
           appendText(destination, capacity, kDesktopShortcut);
}

bool isAnyRecord(const char*) {
    return true;
}

// Deletes the group's files and its shortcut below programs, with the folders they empty
// (programs itself stays).
void removeProgramGroupFrom(char* programs, UndeletedFiles& undeleted) {
    char script[kInstallPathCapacity];
    char kept[kInstallPathCapacity];
    ConfigParser group;
    if (joinInto(script, sizeof script, RegGame::installDir(), kGroupScript) &&
        joinInto(kept, sizeof kept, programs, "") && group.loadInstalled(script) &&
        appendFolder(programs, kInstallWorkCapacity, kGroupFolder)) {
        group.deleteAll(programs, kept, isAnyRecord, undeleted, PB::feed());
        if (appendText(programs, kInstallWorkCapacity, kGroupShortcut)) {
            FileTransfer::removeFile(programs, kept, undeleted);
        }
    }
}

// --- Install Game dialog ---

// Room for a byte count, a space and its unit.
constexpr std::size_t kByteTextCapacity = kByteCountCapacity + 32;

// A byte count as the player's language writes it: its digits grouped the language's way (a
// comma, a dot or a no-break space), then its unit.
void formatBytesForPlayer(std::uint64_t count, char* destination, std::size_t capacity) {
    const char separator = translate(TEXT_DIGIT_GROUP_SEPARATOR)[0];
    formatByteCount(count, destination, capacity, separator != '\0' ? separator : ',');
    appendText(destination, capacity, " ");
    appendText(destination, capacity, translate(TEXT_BYTES_SUFFIX));
}

constexpr ItemText kInstallGameTexts[] = {
    {IDC_REQUIRED_LABEL, TEXT_REQUIRED_BYTES_LABEL},
    {IDC_AVAILABLE_LABEL, TEXT_AVAILABLE_BYTES_LABEL},
    {IDC_INSTALL_TO_LABEL, TEXT_INSTALL_TO_LABEL},
    {IDC_DESKTOP_ICON, TEXT_DESKTOP_ICON},
    {IDC_INSTALL, TEXT_INSTALL_BUTTON},
    {IDC_CHANGE_DIRECTORY, TEXT_CHANGE_DIRECTORY_BUTTON},
    {IDCANCEL, TEXT_CANCEL_BUTTON},
};

void showSpaceFields(HWND dialog) {
    SetDlgItemTextA(dialog, IDC_INSTALL_PATH, installPath);
    std::uint64_t freeBytes = 0;
    if (!getFreeDiskSpace(installPath, freeBytes)) {
        return;
    }
    char count[kByteTextCapacity];
    formatBytesForPlayer(installSizes[installType], count, sizeof count);
    SetDlgItemTextA(dialog, IDC_REQUIRED_BYTES, count);
    formatBytesForPlayer(freeBytes, count, sizeof count);
    SetDlgItemTextA(dialog, IDC_AVAILABLE_BYTES, count);
}

// Posted to Install Game once it is open.
constexpr UINT kPrepareInstall = WM_APP;

void closeInstallGame(HWND dialog, INT_PTR result) {
    HwndStack::pop();
    EndDialog(dialog, result);
}

void onInstallGameInit(HWND dialog) {
    HwndStack::push(dialog);
    setDialogTexts(dialog, TEXT_INSTALL_GAME_TITLE, kInstallGameTexts);
    Game::findDefaultInstallPath(installPath, kInstallPathCapacity);
    // A proposal without a canonical spelling stays as it is, to be refused on Install.
    canonicalFolderPath(installPath, installPath, kInstallPathCapacity);
    showSpaceFields(dialog);
    createDesktopIcon = false;
    CheckDlgButton(dialog, IDC_DESKTOP_ICON, BST_CHECKED);
    centerWindow(dialog);
    focusItem(dialog, IDC_INSTALL);
    PostMessageA(dialog, kPrepareInstall, 0, 0);
}

// What the Install click would wait for, made ready while the player reads the shown dialog.
void prepareInstall(HWND dialog) {
    UpdateWindow(dialog);
    readShellFolders();
    initCommonControls();
}

// The drive must be there and the folder one of the game's own, taken in its canonical spelling;
// a folder that is not yet there must be wanted.
bool installPathAccepted() {
    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(installPath[0])));
    if (!checkDrive(drive, TEXT_DRIVE_NOT_AVAILABLE) ||
        !checkInstallDirectory(installPath, installPath, kInstallPathCapacity)) {
        return false;
    }
    return pathExists(installPath) || askAboutFolder(TEXT_CREATE_DIRECTORY, installPath);
}

void changeDirectory(HWND dialog) {
    char root[kWindowsDirectoryCapacity] = "C:\\";
    char windows[kWindowsDirectoryCapacity];
    char* firstBackslash =
        windowsDirectory(windows, sizeof windows) ? std::strchr(windows, '\\') : nullptr;
    if (firstBackslash != nullptr) {
        firstBackslash[1] = '\0';
        joinInto(root, sizeof root, windows, "");
    }
    if (GetPath::run(GetModuleHandleA(nullptr), dialog, root, installPath)) {
        showSpaceFields(dialog);
    }
}

void onInstallGameCommand(HWND dialog, WORD id) {
    switch (id) {
    case IDC_INSTALL:
        if (installPathAccepted()) {
            installType = kInstallTypeMaximum;
            createDesktopIcon = IsDlgButtonChecked(dialog, IDC_DESKTOP_ICON) == BST_CHECKED;
            closeInstallGame(dialog, 1);
        }
        break;
    case IDCANCEL:
        closeInstallGame(dialog, 0);
        break;
    case IDC_CHANGE_DIRECTORY:
        changeDirectory(dialog);
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK installGameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        onInstallGameInit(dialog);
        return FALSE;
    case WM_COMMAND:
        onInstallGameCommand(dialog, LOWORD(wParam));
        return TRUE;
    case kPrepareInstall:
        prepareInstall(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

// --- The install ---

// Shows the Install Game dialog when the size script is there; true when the user chose
// Install.
bool chooseInstallDirectory(HWND owner) {
    if (!Game::measureInstallSizes()) {
        return false;
    }
    const INT_PTR result = DialogBoxParamA(
        GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_INSTALL_GAME), owner, installGameProc, 0);
    if (result == -1) {
        fatal("(GAME (1)) Game::install !create dialogbox (result == %d)", int(result));
    }
    return result == 1;
}

// Each need must stay below the free space of its drive; otherwise the space message.
bool enoughSpace(const ConfigParser& group, const char* groupFolder) {
    std::uint64_t installFree = 0;
    std::uint64_t groupFree = 0;
    getFreeDiskSpace(installPath, installFree);
    getFreeDiskSpace(groupFolder, groupFree);
    const DriveNeed install{installPath, installSizes[installType], installFree};
    const DriveNeed programs{groupFolder, std::uint64_t(group.getTotalSize()), groupFree};
    SpaceShortage shortage{};
    if (installFits(install, programs, shortage)) {
        return true;
    }
    const char root[] = {shortage.drive, ':', '\\', '\0'};
    char required[kByteTextCapacity];
    char available[kByteTextCapacity];
    formatBytesForPlayer(shortage.required, required, sizeof required);
    formatBytesForPlayer(shortage.available, available, sizeof available);
    messageTextArgs(translate(TEXT_NO_SPACE_CAPTION), MB_OK | MB_ICONEXCLAMATION,
                    "%s %s\r\n%s %s\r\n%s %s\r\n%s", translate(TEXT_NO_SPACE_DRIVE), root,
                    translate(TEXT_NO_SPACE_REQUIRED), required, translate(TEXT_NO_SPACE_AVAILABLE),
                    available, translate(TEXT_NO_SPACE_ADVICE));
    return false;
}

void createGroupShortcut(char* groupFolder) {
    char target[kShortcutPathCapacity];
    if (joinInto(target, sizeof target, RegGame::installDir(), kGroupShortcutTarget) &&
        appendText(groupFolder, kInstallWorkCapacity, kGroupShortcut)) {
        FileTransfer::createShortcut(target, groupFolder,
                                     translate(TEXT_LAUNCHER_SHORTCUT_DESCRIPTION));
    }
}

// What the record named before this install: what it names again when the install goes back.
struct EarlierRecord {
    EarlierRecord() {
        if (!RegGame::recordedInstallDir(folder, sizeof folder)) {
            folder[0] = '\0';
        }
        createdKnown = RegGame::createdFolder(created, sizeof created);
    }

    char folder[kInstallPathCapacity];
    char created[kInstallPathCapacity];
    bool createdKnown;
};

// The record names the installation, not yet installed, before any folder or file of it is
// made: a retry after a power cut finds the files that went there. It also names the folders the
// install makes, the only ones its uninstall removes; a retry in the same folder keeps what the
// first attempt made.
void recordInstallationBegun(const EarlierRecord& earlier, const char* firstCreated) {
    if (lstrcmpiA(earlier.folder, installPath) != 0 || !earlier.createdKnown) {
        RegGame::recordCreatedFolder(firstCreated);
    }
    RegGame::setInstalled(false);
    RegGame::setInstallSize(installType);
    RegGame::save();
}

// An install that failed took its files back to where they were: the registry names again what
// it named before.
void forgetInstallationBegun(const EarlierRecord& earlier) {
    if (earlier.folder[0] == '\0') {
        RegGame::remove();
        return;
    }
    RegGame::setInstallDir(earlier.folder);
    if (earlier.createdKnown) {
        RegGame::recordCreatedFolder(earlier.created);
    } else {
        RegGame::forgetCreatedFolder();
    }
    RegGame::save();
}

// Once everything is in place: the uninstall entry, then the record, whose installed flag is
// written last.
void registerInstallation() {
    if (RegGame::createUninstallEntry()) {
        RegGame::describeUninstallEntry(installSizes[installType]);
    }
    RegGame::setInstalled(true);
    RegGame::save();
}

// After the game's files: the program group, the shortcuts, the registration, and only then
// are the sources deleted, so that a power cut at any moment leaves each file whole at the
// source or in a recorded installation.
void completeInstallation(ConfigParser& script, ConfigParser& group, char* groupFolder,
                          std::int32_t& filesDone) {
    group.copyAll(RegGame::installDir(), groupFolder, &filesDone, false, PB::feed());
    createGroupShortcut(groupFolder);
    if (createDesktopIcon) {
        Game::createDesktopLink();
    }
    registerInstallation();
    script.deleteSources();
}

// A CD gives nothing up: only the files of a product copied to a writable drive are moved out of
// it by the install (deleting on a CD would fail once per file, each with a box).
bool sourceGivesUpItsFiles(const char* source) {
    const char root[] = {source[0], ':', '\\', '\0'};
    return source[0] != '\0' && source[1] == ':' && GetDriveTypeA(root) != DRIVE_CDROM;
}

// The outermost folder of path that does not exist yet (what creating path makes), or "" when
// the whole path exists.
void firstMissingFolder(const char* path, char* missing, std::size_t capacity) {
    missing[0] = '\0';
    const char* driveEnd = std::strchr(path, '\\');
    for (const char* end = driveEnd != nullptr ? std::strchr(driveEnd + 1, '\\') : nullptr;
         end != nullptr; end = std::strchr(end + 1, '\\')) {
        const std::size_t length = std::size_t(end - path) + 1;
        if (length >= capacity) {
            return;
        }
        std::memcpy(missing, path, length);
        missing[length] = '\0';
        if (!pathExists(missing)) {
            return;
        }
    }
    missing[0] = '\0';
}

// Takes back the folders a failed install made, from the install directory up to the first one
// it created, as far as they are empty.
void removeCreatedFolders(const char* path, const char* firstCreated) {
    const std::size_t stop = std::strlen(firstCreated);
    char folder[kInstallPathCapacity];
    const bool endsWithBackslash = path[0] != '\0' && path[std::strlen(path) - 1] == '\\';
    if (stop == 0 || !joinInto(folder, sizeof folder, path, endsWithBackslash ? "" : "\\")) {
        return;
    }
    while (std::strlen(folder) >= stop) {
        RemoveDirectoryA(folder);
        folder[std::strlen(folder) - 1] = '\0';
        char* parentEnd = std::strrchr(folder, '\\');
        if (parentEnd == nullptr) {
            return;
        }
        parentEnd[1] = '\0';
    }
}

// Copies the game and then the program group with one progress bar. A game that could not be
// copied whole is no installation: nothing is registered and no shortcut made.
bool copyGame(HWND mainWindow, ConfigParser& script, ConfigParser& group, char* groupFolder,
              const EarlierRecord& earlier) {
    ShowWindow(mainWindow, SW_HIDE);
    HCURSOR waitCursor = LoadCursorA(nullptr, IDC_WAIT);
    HCURSOR previousCursor = waitCursor != nullptr ? SetCursor(waitCursor) : nullptr;
    PB::run(GetModuleHandleA(nullptr), HwndStack::top());
    PB::setTitle(translate(TEXT_PROGRESS_INSTALLING));
    PB::setRange(0, script.getCount() + group.getCount());
    std::int32_t filesDone = 0;
    const bool copied = script.copyAll(RegGame::sourcePath(), installPath, &filesDone,
                                       sourceGivesUpItsFiles(RegGame::sourcePath()), PB::feed());
    if (copied) {
        completeInstallation(script, group, groupFolder, filesDone);
    } else {
        forgetInstallationBegun(earlier);
    }
    PB::close();
    if (waitCursor != nullptr) {
        SetCursor(previousCursor);
    }
    ShowWindow(mainWindow, SW_SHOWNORMAL);
    return copied;
}

bool installInto(char* scriptPath, char* groupScriptPath, char* groupFolder,
                 const char* firstCreated);

bool installWith(char* scriptPath, char* groupScriptPath, char* groupFolder) {
    HWND mainWindow = HwndStack::top();
    if (!chooseInstallDirectory(mainWindow)) {
        messageBox(translate(TEXT_INSTALL_NOT_STARTED), translate(TEXT_INSTALL_NOT_STARTED_CAPTION),
                   MB_OK);
        return false;
    }
    char firstCreated[kInstallPathCapacity];
    firstMissingFolder(installPath, firstCreated, sizeof firstCreated);
    const bool installed = installInto(scriptPath, groupScriptPath, groupFolder, firstCreated);
    if (!installed) {
        removeCreatedFolders(installPath, firstCreated);
    }
    return installed;
}

// The install once its directory is chosen: the scripts, the space, the record, the directory,
// the copy.
bool installInto(char* scriptPath, char* groupScriptPath, char* groupFolder,
                 const char* firstCreated) {
    HWND mainWindow = HwndStack::top();
    const char* source = RegGame::sourcePath();
    if (!joinInto(scriptPath, kInstallWorkCapacity, source, kInstallScripts[installType]) ||
        !fileExists(scriptPath)) {
        messageBox(translate(TEXT_SIZE_SCRIPT_MISSING), translate(TEXT_PRODUCT_NAME), MB_OK);
        return false;
    }
    joinInto(groupScriptPath, kInstallWorkCapacity, source, kGroupScript);
    if (!Game::programGroupPath(groupFolder, kInstallWorkCapacity)) {
        return false;
    }
    ConfigParser script;
    ConfigParser group;
    script.load(scriptPath, true, true);
    group.load(groupScriptPath, true, true);
    if (!enoughSpace(group, groupFolder)) {
        return false;
    }
    const EarlierRecord earlier;
    RegGame::setInstallDir(installPath);
    recordInstallationBegun(earlier, firstCreated);
    if (!FileTransfer::createDirectoryPath(installPath)) {
        forgetInstallationBegun(earlier);
        messageTextArgs(translate(TEXT_CREATE_FOLDER_FAILED_CAPTION), MB_OK | MB_ICONEXCLAMATION,
                        "%s\r\n\r\n%s\r\n\r\n%s", translate(TEXT_CREATE_FOLDER_FAILED_1),
                        installPath, translate(TEXT_CREATE_FOLDER_FAILED_2));
        return false;
    }
    return copyGame(mainWindow, script, group, groupFolder, earlier);
}

// A folder named "game" or "games" (any case) at root; its name as listed goes to name.
bool findGameFolder(const char* root, char* name, std::size_t capacity) {
    char pattern[16];
    joinInto(pattern, sizeof pattern, root, "game*.");
    WIN32_FIND_DATAA entry;
    const FindHandle listing(FindFirstFileA(pattern, &entry));
    if (!listing) {
        return false;
    }
    bool found = false;
    do {
        found =
            (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (lstrcmpiA(entry.cFileName, "game") == 0 || lstrcmpiA(entry.cFileName, "games") == 0) &&
            joinInto(name, capacity, entry.cFileName, "");
    } while (!found && FindNextFileA(listing.get(), &entry));
    return found;
}

// Deletes each file of folder that search lists and pattern matches, with the folders it empties
// below kept; false when none matched. The listing is closed on return, so that the folder can
// go next.
bool deleteListedMatches(const char* search, const char* folder, const char* pattern,
                         const char* kept, UndeletedFiles& undeleted) {
    WIN32_FIND_DATAA found;
    const FindHandle find(FindFirstFileA(search, &found));
    if (!find) {
        return false;
    }
    bool matched = false;
    do {
        char file[kInstallPathCapacity];
        if (matchesPattern(found.cFileName, pattern) &&
            joinInto(file, sizeof file, folder, found.cFileName)) {
            matched = true;
            FileTransfer::removeFile(file, kept, undeleted);
        }
    } while (FindNextFileA(find.get(), &found));
    return matched;
}

// --- The order of the uninstall ---

// What a later run of the uninstall needs goes last, so that a run cut short (a file held
// open, the program ended) leaves what finishes the job: the scripts that list the files, and
// last of all the launcher the record is checked by, so that the record stays valid while
// anything else stays. They are the installation's own names and go by name, even when a
// script no longer lists them. The texts a second run needs go once nothing names the
// installation any more, and the uninstaller itself last, deleted by its temporary copy.
constexpr const char* kRemovedLast[] = {kInstallScripts[0], kInstallScripts[1], kInstallScripts[2],
                                        kGroupScript, kRecordCheckFile};

bool isRemovedFirst(const char* dstName) {
    for (const char* name : kRemovedLast) {
        if (lstrcmpiA(dstName, name) == 0) {
            return false;
        }
    }
    return lstrcmpiA(dstName, kTextTableFile) != 0 && lstrcmpiA(dstName, kUninstallerName) != 0;
}

// The texts are loaded already; a file left behind is taken by the next run with the uninstaller.
void removeTextTable(const char* installFolder) {
    char path[kInstallPathCapacity];
    if (joinInto(path, sizeof path, installFolder, kTextTableFile)) {
        DeleteFileA(path);
    }
}

void removeFilesNeededToFinish(const char* kept, UndeletedFiles& undeleted) {
    for (const char* name : kRemovedLast) {
        char path[kInstallPathCapacity];
        if (name == kRecordCheckFile && undeleted.count() > 0) {
            return;
        }
        if (joinInto(path, sizeof path, RegGame::installDir(), name)) {
            FileTransfer::removeFile(path, kept, undeleted);
        }
    }
}

// The folder the uninstall keeps however empty it gets; "" (nothing removed above a file)
// when it cannot be named.
class KeptFolder {
public:
    KeptFolder() {
        if (!RegGame::keptFolder(path, sizeof path)) {
            path[0] = '\0';
        }
    }
    const char* get() const { return path; }

private:
    char path[kInstallPathCapacity];
};

// The script of the recorded install type as the installation holds it; false when it is not
// there. The install writes only the maximum, so a damaged type is read as that.
bool loadInstalledScript(ConfigParser& script) {
    std::int32_t type = RegGame::installSize();
    if (type < 0 || type >= kInstallTypeCount) {
        type = kInstallTypeMaximum;
    }
    char path[kInstallPathCapacity];
    return joinInto(path, sizeof path, RegGame::installDir(), kInstallScripts[type]) &&
           script.loadInstalled(path);
}

// An extra file is deleted only when it names a file below the install directory, reached
// without a link: the list is in the registry, where other programs and damage reach it.
bool isFileOfInstallation(const char* path) {
    const char* folder = RegGame::installDir();
    const DWORD attributes = GetFileAttributesA(path);
    return liesBelow(path, folder) && staysInsideFolder(path + std::strlen(folder)) &&
           attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
           !FileTransfer::reachedThroughLink(folder, path);
}

// What the uninstall leaves in the top folder on purpose: what a later run needs.
bool isLeftForALaterRun(const char* name) {
    return !isRemovedFirst(name) || lstrcmpiA(name, kTextTableFile) == 0 ||
           lstrcmpiA(name, kUninstallerName) == 0;
}

// Adds each file below folder + relative (a path ending with a backslash, or "") that the
// uninstall did not mean to leave: what no script named for it. Links lead elsewhere.
void addFilesLeft(const char* folder, const char* relative, bool savedGamesKept,
                  UndeletedFiles& left) {
    char search[kInstallPathCapacity];
    if (!joinInto(search, sizeof search, folder, relative) ||
        !appendText(search, sizeof search, "*")) {
        return;
    }
    WIN32_FIND_DATAA entry;
    const FindHandle listing(FindFirstFileA(search, &entry));
    if (!listing) {
        return;
    }
    do {
        char name[kInstallPathCapacity];
        const bool dots =
            std::strcmp(entry.cFileName, ".") == 0 || std::strcmp(entry.cFileName, "..") == 0;
        if (dots || (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
            !joinInto(name, sizeof name, relative, entry.cFileName)) {
            continue;
        }
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if (appendText(name, sizeof name, "\\")) {
                addFilesLeft(folder, name, savedGamesKept, left);
            }
        } else if (!(savedGamesKept && isSavedGame(entry.cFileName)) &&
                   !(relative[0] == '\0' && isLeftForALaterRun(entry.cFileName))) {
            char path[kInstallPathCapacity];
            if (joinInto(path, sizeof path, folder, name)) {
                left.add(path);
            }
        }
    } while (FindNextFileA(listing.get(), &entry));
}

// The first few names, one a line.
void listNames(const UndeletedFiles& files, char* list, std::size_t capacity) {
    list[0] = '\0';
    for (int n = 0; n < files.count() && n < UndeletedFiles::kNamed; ++n) {
        appendText(list, capacity, files.name(n));
        appendText(list, capacity, "\r\n");
    }
}

// The first few files that stayed under a heading, then what to do.
void tellFilesLeft(const UndeletedFiles& files, TextId heading, TextId advice) {
    constexpr std::size_t kListCapacity =
        UndeletedFiles::kNamed * (UndeletedFiles::kNameCapacity + 2) + 1;
    char list[kListCapacity];
    listNames(files, list, sizeof list);
    const bool more = files.count() > UndeletedFiles::kNamed;
    messageTextArgs(translate(TEXT_UNINSTALL_INCOMPLETE_CAPTION), MB_OK | MB_ICONEXCLAMATION,
                    "%s\r\n\r\n%s%s%s\r\n%s", translate(heading), list,
                    more ? translate(TEXT_UNINSTALL_INCOMPLETE_MORE) : "", more ? "\r\n" : "",
                    translate(advice));
}

// Whether the player is sure; when not, the game stays and the player is told so.
bool confirmUninstall() {
    const int answer =
        messageTextArgs(translate(TEXT_UNINSTALL_CONFIRM_CAPTION), MB_YESNO, "%s %s%s",
                        translate(TEXT_UNINSTALL_CONFIRM_1), translate(TEXT_PRODUCT_NAME),
                        translate(TEXT_UNINSTALL_CONFIRM_2));
    if (answer == IDYES) {
        return true;
    }
    messageBox(translate(TEXT_UNINSTALL_DECLINED), translate(TEXT_UNINSTALL_DECLINED_CAPTION),
               MB_OK);
    return false;
}

// Said once the uninstall is complete, so that it never claims what did not happen.
void tellSavedGames(SavedGames savedGames) {
    if (savedGames != SavedGames::None) {
        messageBox(translate(savedGames == SavedGames::Removed ? TEXT_SAVED_GAMES_REMOVED
                                                               : TEXT_SAVED_GAMES_KEPT),
                   translate(TEXT_SAVED_GAMES_RESULT_CAPTION), MB_ICONINFORMATION);
    }
}

} // namespace

bool Game::install() {
    const Tracked<char> chosenPath(NEW char[kInstallPathCapacity]);
    installPath = chosenPath.get();
    installPath[0] = '\0';
    const Tracked<char> scriptPath(NEW char[kInstallWorkCapacity]);
    const Tracked<char> groupScriptPath(NEW char[kInstallWorkCapacity]);
    const Tracked<char> groupFolder(NEW char[kInstallWorkCapacity]);
    const bool installed = installWith(scriptPath.get(), groupScriptPath.get(), groupFolder.get());
    installPath = nullptr;
    return installed;
}

bool Game::measureInstallSizes() {
    const char* script = kInstallScripts[kInstallTypeMaximum];
    if (!fileExists(script)) {
        return false;
    }
    ConfigParser parser;
    parser.load(script, true, true);
    installSizes[0] = 0;
    installSizes[1] = 0;
    installSizes[kInstallTypeMaximum] = std::uint64_t(parser.getTotalSize());
    return true;
}

void Game::findDefaultInstallPath(char* destination, std::size_t capacity) {
    // An install cut short is finished where it began, where its files are.
    if (RegGame::recordedInstallDir(destination, capacity) && isAbsoluteFolderPath(destination)) {
        return;
    }
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const char root[] = {letter, ':', '\\', '\0'};
        const UINT type = GetDriveTypeA(root);
        char folder[MAX_PATH];
        if ((type == DRIVE_REMOVABLE || type == DRIVE_FIXED) &&
            findGameFolder(root, folder, sizeof folder) &&
            joinInto(destination, capacity, root, folder) &&
            appendFolder(destination, capacity, "Dark Tide")) {
            return;
        }
    }
    joinInto(destination, capacity, RegGame::installDir(), "");
}

bool Game::programGroupPath(char* destination, std::size_t capacity) {
    if (!shortcutFolder(kProgramsFolder, destination, capacity)) {
        messageBox("(GAME (2)) Could not get windows directory", "Icon Creation Error",
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return appendFolder(destination, capacity, kGroupFolder);
}

bool Game::desktopLinkPath(char* destination, std::size_t capacity) {
    char folder[kShortcutPathCapacity];
    return shortcutFolder(kDesktopFolder, folder, sizeof folder) &&
           desktopLinkIn(folder, destination, capacity);
}

// The fallback desktop folder below the Windows directory may not exist yet: it is made first.
void Game::createDesktopLink() {
    char link[kShortcutPathCapacity];
    char target[kShortcutPathCapacity];
    if (!desktopLinkPath(link, sizeof link) ||
        !joinInto(target, sizeof target, RegGame::installDir(), kDesktopShortcutTarget)) {
        return;
    }
    FileTransfer::createDirectoryPath(link);
    FileTransfer::createShortcut(target, link, translate(TEXT_PRODUCT_NAME));
}

// --- Playing ---

// A game program that is missing or cannot start is the player's to hear about, in the words of
// the text table; so is an installation found broken by it.
void Game::play() {
    char path[kGamePathCapacity];
    joinInto(path, sizeof path, RegGame::installDir(), kGameProgram);
    if (execute(path, nullptr, HwndStack::top(), true, nullptr, false) == kExecuteStarted) {
        return;
    }
    messageTextArgs(translate(TEXT_PRODUCT_NAME), MB_OK | MB_ICONEXCLAMATION, "%s\r\n%s",
                    translate(TEXT_GAME_NOT_STARTED), path);
    if (RegGame::validateInstall()) {
        return;
    }
    RegGame::remove();
    messageBox(translate(TEXT_INSTALL_BROKEN), translate(TEXT_INSTALL_BROKEN_CAPTION),
               MB_OK | MB_ICONEXCLAMATION);
}

// --- Removing ---

// A drive root or a system folder would have the uninstall's walks empty what is not ours.
bool Game::checkUninstallDirectory(const char* folder) {
    if (isInstallDirectoryAllowed(folder)) {
        return true;
    }
    messageTextArgs(translate(TEXT_UNINSTALL_DECLINED_CAPTION), MB_OK | MB_ICONEXCLAMATION,
                    "%s\r\n%s\r\n%s\r\n\r\n%s", translate(TEXT_BAD_PATH_1), folder,
                    translate(TEXT_UNSAFE_RECORDED_DIRECTORY), translate(TEXT_UNINSTALL_DECLINED));
    return false;
}

UninstallResult Game::uninstall(bool ask) {
    if (!checkUninstallDirectory(RegGame::installDir())) {
        return UninstallResult::NotStarted;
    }
    if (ask && !confirmUninstall()) {
        return UninstallResult::NotStarted;
    }
    const KeptFolder kept;
    UndeletedFiles undeleted;
    ConfigParser script;
    const bool listed = loadInstalledScript(script);
    removeDesktopLink();
    removeProgramGroup(undeleted);
    removeInstalledFiles(script, undeleted);
    const SavedGames savedGames = askRemoveSavedGames();
    if (savedGames == SavedGames::Removed) {
        removeSavedGames(undeleted);
    }
    for (const char* pattern : kGameWrittenPatterns) {
        removeFilesByPattern(pattern, undeleted);
    }
    // Without its script the uninstall cannot tell the game's files from others: it names what
    // is left instead of taking the folder for empty.
    UndeletedFiles unlisted;
    if (!listed) {
        addFilesLeft(RegGame::installDir(), "", savedGames != SavedGames::Removed, unlisted);
    }
    if (undeleted.count() == 0 && unlisted.count() == 0) {
        removeFilesNeededToFinish(kept.get(), undeleted);
    }
    if (undeleted.count() > 0) {
        tellFilesLeft(undeleted, TEXT_UNINSTALL_INCOMPLETE, TEXT_UNINSTALL_INCOMPLETE_ADVICE);
        return UninstallResult::Incomplete;
    }
    if (unlisted.count() > 0) {
        tellFilesLeft(unlisted, TEXT_UNLISTED_FILES_LEFT, TEXT_UNLISTED_FILES_ADVICE);
        return UninstallResult::Incomplete;
    }
    // Removing the record resets the folder it named.
    char folder[kInstallPathCapacity];
    std::snprintf(folder, sizeof folder, "%s", RegGame::installDir());
    RegGame::remove();
    if (RegGame::recordKeyExists()) {
        char key[kInstallPathCapacity] = "HKEY_LOCAL_MACHINE\\";
        RegGame::keyPath(key + std::strlen(key), sizeof key - std::strlen(key));
        undeleted.add(key);
        tellFilesLeft(undeleted, TEXT_UNINSTALL_INCOMPLETE, TEXT_UNINSTALL_INCOMPLETE_ADVICE);
        return UninstallResult::Incomplete;
    }
    RegGame::setInstalled(false);
    removeTextTable(folder);
    tellSavedGames(savedGames);
    return UninstallResult::Completed;
}

// From the shell's desktop, and from where earlier builds put it; only a shortcut into the
// installation is the game's: one of the player's with the same name stays.
void Game::removeDesktopLink() {
    char folder[kShortcutPathCapacity];
    char link[kShortcutPathCapacity];
    char target[kShortcutPathCapacity];
    const bool shell = shortcutFolder(kDesktopFolder, folder, sizeof folder);
    for (const bool fallback : {false, true}) {
        if ((fallback ? windowsShortcutFolder(kDesktopFolder, folder, sizeof folder) : shell) &&
            desktopLinkIn(folder, link, sizeof link) &&
            FileTransfer::shortcutTarget(link, target, sizeof target) &&
            liesBelow(target, RegGame::installDir())) {
            FileTransfer::deleteFile(link, nullptr, false);
        }
    }
}

// From the shell's programs folder, and from where earlier builds put it.
void Game::removeProgramGroup(UndeletedFiles& undeleted) {
    const Tracked<char> folder(NEW char[kInstallWorkCapacity]);
    if (shortcutFolder(kProgramsFolder, folder.get(), kInstallWorkCapacity)) {
        removeProgramGroupFrom(folder.get(), undeleted);
    }
    if (windowsShortcutFolder(kProgramsFolder, folder.get(), kInstallWorkCapacity)) {
        removeProgramGroupFrom(folder.get(), undeleted);
    } else {
        messageBox("(GAME (3)) Could not get windows directory", "Icon Creation Error",
                   MB_OK | MB_ICONEXCLAMATION);
    }
}

void Game::removeInstalledFiles(ConfigParser& script, UndeletedFiles& undeleted) {
    const KeptFolder kept;
    std::int32_t count = 0;
    char* const* extraFiles = RegGame::extraFiles(&count);
    for (std::int32_t i = 1; i <= count && i < kExtraFileSlots; ++i) {
        if (extraFiles != nullptr && extraFiles[i] != nullptr &&
            isFileOfInstallation(extraFiles[i])) {
            FileTransfer::removeFile(extraFiles[i], nullptr, undeleted);
        }
    }
    script.deleteAll(RegGame::installDir(), kept.get(), isRemovedFirst, undeleted, PB::feed());
}

SavedGames Game::askRemoveSavedGames() {
    const char* folder = RegGame::installDir();
    if (!FileTransfer::findFileTypeInPathAndBelow(kSavedGamePatterns[0], folder) &&
        !FileTransfer::findFileTypeInPathAndBelow(kSavedGamePatterns[1], folder)) {
        return SavedGames::None;
    }
    return messageBox(translate(TEXT_SAVED_GAMES_FOUND), translate(TEXT_SAVED_GAMES_CAPTION),
                      MB_YESNO | MB_ICONQUESTION) == IDYES
               ? SavedGames::Removed
               : SavedGames::Kept;
}

void Game::removeSavedGames(UndeletedFiles& undeleted) {
    const KeptFolder kept;
    for (const char* pattern : kSavedGamePatterns) {
        FileTransfer::deleteFileTypesInPathAndBelow(pattern, RegGame::installDir(), kept.get(),
                                                    undeleted);
    }
}

void Game::removeFilesByPattern(const char* pattern, UndeletedFiles& undeleted) {
    const KeptFolder kept;
    const char* folder = RegGame::installDir();
    char search[kInstallPathCapacity];
    if (!joinInto(search, sizeof search, folder, pattern)) {
        return;
    }
    if (!deleteListedMatches(search, folder, pattern, kept.get(), undeleted)) {
        FileTransfer::deleteDirectoryPath(folder, kept.get(), false);
    }
}

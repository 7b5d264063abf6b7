// RegGame: the game's registration record, its uninstall entry and the list of extra files.
#include "RegGame.h"

#include "Fatal.h"
#include "FileIo.h"
#include "MemTrack.h"
#include "Misc.h"
#include "PathText.h"
#include "Registry.h"
#include "TextIds.h"
#include "Translate.h"
#include "Version.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#define VENDOR_KEY "Software\\Kelvane"
#define GAME_TITLE "Starlance Dark Tide"

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\RegGame";
constexpr const char* kVendorPath = VENDOR_KEY "\\";
constexpr const char* kGameKeyPath = VENDOR_KEY "\\" GAME_TITLE;
constexpr const char* kUninstallBase = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The launcher's first icon stands for the game in Add/Remove Programs.
constexpr const char* kDisplayIcon = "Launcher.exe,0";
constexpr std::uint64_t kKibibyte = 1024;
constexpr const char* kInstallDirValue = "Installed To:";
constexpr const char* kInstalledValue = "Dark Tide Installed";
constexpr const char* kExtraFileCountValue = "Extra File Count";
// The outermost folder the install made ("" when the install directory was there before);
// records of earlier builds lack it.
constexpr const char* kCreatedFolderValue = "First Created Folder";
constexpr const char* kDefaultExtraFiles[] = {"register.bin", "episode.bin", "inputmap.out"};
constexpr std::size_t kPathCapacity = kRegGamePathCapacity;
// No text of the record comes near this; a larger value is taken for damage, not allocated.
constexpr DWORD kMaxHeapText = 0x10000;

struct Record {
    char* installDir = nullptr;
    char sourcePath[kPathCapacity] = "C:\\";
    unsigned char installed = 0;
    std::int32_t installSize = 0;
    char* videoCardDescription = nullptr;
    std::int32_t videoCardNumber = 0;
    std::int32_t videoCardMajorVersion = 0;
    std::int32_t videoCardMinorVersion = 0;
    bool createdFolderKnown = false;
    char createdFolder[kPathCapacity] = "";
} record;

// The CD search may move the source drive before the record is loaded; saving then would
// overwrite a registration with defaults, so the move waits for load.
bool loadCalled = false;
char pendingSourceDrive = 0;

std::int32_t extraFileCount = 0;
char* extraFileSlots[kExtraFileSlots] = {};

// One value of the game key: where it lives in memory and the boxes of its failing steps.
struct RecordValue {
    const char* name;
    char** heapText;
    char* pathText;
    unsigned char* flag;
    std::int32_t* number;
    int sizeQueryBox;
    int loadBox;
    int saveBox;
};

const RecordValue kRecordValues[] = {
    {kInstallDirValue, &record.installDir, nullptr, nullptr, nullptr, 128, 138, 218},
    {"Installed From:", nullptr, record.sourcePath, nullptr, nullptr, 0, 143, 224},
    {kInstalledValue, nullptr, nullptr, &record.installed, nullptr, 0, 148, 228},
    {"Install Size:", nullptr, nullptr, nullptr, &record.installSize, 0, 153, 232},
    {"Video Card Description:", &record.videoCardDescription, nullptr, nullptr, nullptr, 157, 167,
     236},
    {"Video Card Number", nullptr, nullptr, nullptr, &record.videoCardNumber, 0, 172, 240},
    {"Video Card Major Version:", nullptr, nullptr, nullptr, &record.videoCardMajorVersion, 0, 177,
     244},
    {"Video Card Minor Version:", nullptr, nullptr, nullptr, &record.videoCardMinorVersion, 0, 182,
     248},
};

void showDiagnostic(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    MessageBoxA(nullptr, text, kSourcePath, MB_OK);
}

char* copyText(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    char* copy = NEW char[size];
    std::memcpy(copy, text, size);
    return copy;
}

// The record owns its texts: a field gives up what it held when it takes another block.
void replaceField(char*& field, char* text) {
    trackedDelete(field);
    field = text;
}

void replaceText(char*& field, const char* text) {
    replaceField(field, copyText(text));
}

char* joinPath(const char* directory, const char* name) {
    const std::size_t directoryLength = std::strlen(directory);
    const std::size_t nameLength = std::strlen(name);
    char* path = NEW char[directoryLength + nameLength + 2];
    std::memcpy(path, directory, directoryLength);
    std::memcpy(path + directoryLength, name, nameLength + 1);
    return path;
}

// Copies text into a buffer of capacity bytes; false, leaving it alone, when it does not fit.
bool copyBounded(char* buffer, std::size_t capacity, const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    if (size > capacity) {
        return false;
    }
    std::memcpy(buffer, text, size);
    return true;
}

bool endsWithBackslash(const char* text) {
    const std::size_t length = std::strlen(text);
    return length > 0 && text[length - 1] == '\\';
}

// Reads a string value into data, which has room for capacity bytes and one more: other tools
// store texts without their terminating zero, so the text ends at the first zero or after the
// stored bytes.
bool readText(Registry& key, const char* name, char* data, DWORD capacity) {
    DWORD stored = capacity;
    if (!key.queryValue(name, REG_SZ, data, &stored)) {
        return false;
    }
    data[stored] = '\0';
    return true;
}

// Reads a string value into a buffer of kPathCapacity bytes; a value that does not fit fails
// and leaves the buffer alone.
bool readPath(Registry& key, const char* name, char* buffer) {
    char data[kPathCapacity + 1];
    if (!readText(key, name, data, static_cast<DWORD>(kPathCapacity))) {
        return false;
    }
    const std::size_t length = std::strlen(data);
    if (length >= kPathCapacity) {
        return false;
    }
    std::memcpy(buffer, data, length + 1);
    return true;
}

// A step of reading that failed: its box, unless the record is known to be cut short.
bool failedStep(int box, bool report) {
    if (report) {
        showDiagnostic(box);
    }
    return false;
}

// Size first, then the text. The field keeps its buffer when that is long enough.
bool readHeapText(Registry& key, const RecordValue& value, bool report) {
    DWORD size = 0;
    if (!key.queryValue(value.name, REG_SZ, nullptr, &size)) {
        return failedStep(value.sizeQueryBox, report);
    }
    Tracked<char> text(size < kMaxHeapText ? NEW char[size + 1] : nullptr);
    if (text.get() == nullptr || !readText(key, value.name, text.get(), size)) {
        return failedStep(value.loadBox, report);
    }
    char*& field = *value.heapText;
    const std::size_t length = std::strlen(text.get());
    if (field != nullptr && std::strlen(field) >= length) {
        std::memcpy(field, text.get(), length + 1);
    } else {
        replaceField(field, text.release());
    }
    return true;
}

bool readFixed(Registry& key, const RecordValue& value) {
    if (value.pathText != nullptr) {
        return readPath(key, value.name, value.pathText);
    }
    if (value.flag != nullptr) {
        DWORD size = sizeof *value.flag;
        return key.queryValue(value.name, REG_BINARY, value.flag, &size);
    }
    DWORD size = sizeof *value.number;
    return key.queryValue(value.name, REG_DWORD, value.number, &size);
}

bool readValue(Registry& key, const RecordValue& value, bool report) {
    if (value.heapText != nullptr) {
        return readHeapText(key, value, report);
    }
    return readFixed(key, value) || failedStep(value.loadBox, report);
}

bool writeText(Registry& key, const char* name, const char* text) {
    return key.setValue(name, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
}

bool writeNumber(Registry& key, const char* name, std::int32_t number) {
    return key.setValue(name, REG_DWORD, &number, sizeof number);
}

bool writeValue(Registry& key, const RecordValue& value) {
    if (value.heapText != nullptr) {
        const char* text = *value.heapText;
        return writeText(key, value.name, text != nullptr ? text : "");
    }
    if (value.pathText != nullptr) {
        return writeText(key, value.name, value.pathText);
    }
    if (value.flag != nullptr) {
        return key.setValue(value.name, REG_BINARY, value.flag, sizeof *value.flag);
    }
    return writeNumber(key, value.name, *value.number);
}

// The installed flag is written last, so a key without it is a save cut short (by a power cut
// during an install): it is read as far as it goes, without a box, and is no record.
bool holdsInstalledFlag(Registry& key) {
    DWORD size = 0;
    return key.queryValue(kInstalledValue, REG_BINARY, nullptr, &size);
}

// The whole record, or false at the first value that cannot be read (after its box).
bool readRecord() {
    Registry key;
    if (!key.open(HKEY_LOCAL_MACHINE, kGameKeyPath, KEY_ALL_ACCESS)) {
        return false;
    }
    if (key.isEmpty()) {
        key.close();
        return false;
    }
    const bool report = holdsInstalledFlag(key);
    for (const RecordValue& value : kRecordValues) {
        if (!readValue(key, value, report)) {
            key.close();
            return false;
        }
    }
    record.createdFolderKnown = readPath(key, kCreatedFolderValue, record.createdFolder);
    key.close();
    return true;
}

void setSourcePathToWorkingDirectory() {
    char directory[kPathCapacity];
    const DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
    if (length == 0 || length >= sizeof directory) {
        return;
    }
    // A directory of 259 characters has no room for the backslash: it is kept as it is.
    if (directory[length - 1] != '\\' && length + 1 < sizeof directory) {
        directory[length] = '\\';
        directory[length + 1] = '\0';
    }
    copyBounded(record.sourcePath, sizeof record.sourcePath, directory);
}

void releaseExtraFiles() {
    for (char*& slot : extraFileSlots) {
        replaceField(slot, nullptr);
    }
}

void extraFileValueName(char* name, std::size_t capacity, std::int32_t number) {
    std::snprintf(name, capacity, "Extra File %d", static_cast<int>(number));
}

char* newExtraFileSlot(const char* path) {
    char* slot = NEW char[kPathCapacity];
    copyBounded(slot, kPathCapacity, path);
    return slot;
}

// A value of another size than four bytes is no count, and leaves count as it was.
bool readStoredCount(Registry& key, std::int32_t& count) {
    std::int32_t stored = 0;
    DWORD size = sizeof stored;
    if (!key.queryValue(kExtraFileCountValue, REG_DWORD, &stored, &size) || size != sizeof stored) {
        return false;
    }
    count = stored;
    return true;
}

void readExtraFileSlots(Registry& key) {
    for (std::int32_t n = 1; n < kExtraFileSlots; ++n) {
        char name[32];
        extraFileValueName(name, sizeof name, n);
        char path[kPathCapacity];
        if (readPath(key, name, path)) {
            extraFileSlots[n] = newExtraFileSlot(path);
        }
    }
}

std::int32_t lowestFreeExtraFileSlot() {
    for (std::int32_t n = 1; n < kExtraFileSlots; ++n) {
        if (extraFileSlots[n] == nullptr) {
            return n;
        }
    }
    return 0;
}

void applyPendingSourceDrive(bool recordLoaded) {
    if (pendingSourceDrive == 0) {
        return;
    }
    RegGame::setSourceDrive(pendingSourceDrive);
    pendingSourceDrive = 0;
    if (recordLoaded) {
        RegGame::save();
    }
}

} // namespace

void RegGame::setDefaults() {
    replaceField(record.installDir, nullptr);
    installDir();
    setSourcePathToWorkingDirectory();
    record.installed = 0;
    replaceText(record.videoCardDescription, "Software");
    record.videoCardNumber = 6;
    record.videoCardMajorVersion = 1;
    record.videoCardMinorVersion = 0;
    record.createdFolderKnown = false;
    record.createdFolder[0] = '\0';
}

bool RegGame::load() {
    loadCalled = true;
    bool loaded = readRecord();
    if (loaded) {
        loadExtraFiles();
        if (!validateInstall()) {
            remove();
            loaded = false;
        }
    }
    applyPendingSourceDrive(loaded);
    return loaded;
}

bool RegGame::save() {
    installDir();
    Registry key;
    if (!key.create(HKEY_LOCAL_MACHINE, kGameKeyPath, KEY_ALL_ACCESS)) {
        showDiagnostic(214);
        return false;
    }
    if (record.createdFolderKnown && !writeText(key, kCreatedFolderValue, record.createdFolder)) {
        key.close();
        return false;
    }
    // The installed flag last: a save cut short by a power cut never claims an installation
    // that the key did not claim before.
    for (const bool flag : {false, true}) {
        for (const RecordValue& value : kRecordValues) {
            if ((value.flag != nullptr) == flag && !writeValue(key, value)) {
                showDiagnostic(value.saveBox);
                key.close();
                return false;
            }
        }
    }
    key.close();
    return true;
}

bool RegGame::recordedInstallDir(char* folder, std::size_t capacity) {
    Registry key;
    if (capacity == 0 || !key.open(HKEY_LOCAL_MACHINE, kGameKeyPath, KEY_READ)) {
        return false;
    }
    DWORD size = DWORD(capacity - 1);
    const bool read = key.queryValue(kInstallDirValue, REG_SZ, folder, &size);
    key.close();
    if (read) {
        folder[size] = '\0'; // other tools may store the text without its terminator
    }
    return read;
}

bool RegGame::validateInstall() {
    if (record.installed == 0) {
        return true;
    }
    // A relative or empty directory would be looked up in whatever folder the program runs from.
    if (!isAbsoluteFolderPath(installDir())) {
        return false;
    }
    const Tracked<char> setup(joinPath(installDir(), "setup.exe"));
    return fileExists(setup.get());
}

bool RegGame::remove() {
    // The entry first: while it stays, the record it needs to be carried out stays too.
    removeUninstallEntry();
    bool vendorOpened = false;
    Registry vendor;
    if (vendor.open(HKEY_LOCAL_MACHINE, kVendorPath, KEY_ALL_ACCESS)) {
        // With what other tools keep below it: a key that stays would still name the game.
        if (!vendor.deleteSubKey(GAME_TITLE)) {
            vendor.deleteSubTree(GAME_TITLE);
        }
        const bool empty = vendor.isEmpty();
        vendor.close();
        if (empty) {
            Registry::deleteKey(HKEY_LOCAL_MACHINE, VENDOR_KEY);
        }
        vendorOpened = true;
    }
    setDefaults();
    return vendorOpened;
}

bool RegGame::recordKeyExists() {
    Registry game;
    if (!game.open(HKEY_LOCAL_MACHINE, kGameKeyPath, KEY_READ)) {
        return false;
    }
    game.close();
    return true;
}

void RegGame::recordCreatedFolder(const char* folder) {
    record.createdFolderKnown = copyBounded(record.createdFolder, kPathCapacity, folder);
}

bool RegGame::createdFolder(char* folder, std::size_t capacity) {
    return record.createdFolderKnown && copyBounded(folder, capacity, record.createdFolder);
}

void RegGame::forgetCreatedFolder() {
    record.createdFolderKnown = false;
    record.createdFolder[0] = '\0';
}

bool RegGame::keptFolder(char* folder, std::size_t capacity) {
    const char* installed = installDir();
    const bool created = record.createdFolderKnown && record.createdFolder[0] != '\0' &&
                         (lstrcmpiA(record.createdFolder, installed) == 0 ||
                          liesBelow(installed, record.createdFolder));
    if (!copyBounded(folder, capacity, created ? record.createdFolder : installed)) {
        return false;
    }
    // What the install made goes, and so does an installation of earlier builds, which did not
    // say: its folder was taken as the game's own.
    if (created || !record.createdFolderKnown) {
        cutToParent(folder);
    }
    return true;
}

void RegGame::release() {
    replaceField(record.installDir, nullptr);
    replaceField(record.videoCardDescription, nullptr);
    releaseExtraFiles();
}

const char* RegGame::installDir() {
    if (record.installDir != nullptr) {
        return record.installDir;
    }
    char* directory = NEW char[kPathCapacity];
    // Room for the backslash that may follow.
    if (!copyBounded(directory, kPathCapacity - 1, translate(TEXT_DEFAULT_INSTALL_DIRECTORY))) {
        fatal("(REGG (3)) RegGame::installDir !room for text %d", TEXT_DEFAULT_INSTALL_DIRECTORY);
    }
    if (!endsWithBackslash(directory)) {
        std::strcat(directory, "\\");
    }
    std::int32_t capacity = kPathCapacity;
    Tracked<char> windows(NEW char[capacity]);
    if (getWindowsDirectory(windows.replaceable(), capacity, 0) &&
        std::strchr(windows.get(), '\\') != nullptr) {
        directory[0] = windows.get()[0];
    }
    record.installDir = directory;
    return directory;
}

void RegGame::setInstallDir(const char* path) {
    replaceText(record.installDir, path);
}

char* RegGame::sourcePath() {
    return record.sourcePath;
}

void RegGame::setSourceDrive(char letter) {
    record.sourcePath[0] = letter;
}

void RegGame::moveSourceDrive(char letter) {
    if (!loadCalled) {
        pendingSourceDrive = letter;
        return;
    }
    setSourceDrive(letter);
    save();
}

bool RegGame::isInstalled() {
    return record.installed != 0;
}

void RegGame::setInstalled(bool installed) {
    record.installed = installed ? 1 : 0;
}

std::int32_t RegGame::installSize() {
    return record.installSize;
}

void RegGame::setInstallSize(std::int32_t size) {
    record.installSize = size;
}

const char* RegGame::videoCardDescription() {
    return record.videoCardDescription;
}

void RegGame::setVideoCardDescription(const char* text) {
    replaceText(record.videoCardDescription, text);
}

std::int32_t RegGame::videoCardNumber() {
    return record.videoCardNumber;
}

void RegGame::setVideoCardNumber(std::int32_t number) {
    record.videoCardNumber = number;
}

void RegGame::setVideoCardMajorVersion(std::int32_t version) {
    record.videoCardMajorVersion = version;
}

void RegGame::setVideoCardMinorVersion(std::int32_t version) {
    record.videoCardMinorVersion = version;
}

void RegGame::keyPath(char* buffer, std::size_t capacity) {
    if (!copyBounded(buffer, capacity, kGameKeyPath)) {
        fatal("(REGG (4)) RegGame::keyPath !room for '%s'", kGameKeyPath);
    }
}

const char* RegGame::installDirValueName() {
    return kInstallDirValue;
}

char* RegGame::uninstallKeyPath() {
    char* path = NEW char[std::strlen(kUninstallBase) + std::strlen(GAME_TITLE) + 2];
    std::strcpy(path, kUninstallBase);
    std::strcat(path, "\\" GAME_TITLE);
    return path;
}

bool RegGame::createUninstallEntry() {
    const Tracked<char> path(uninstallKeyPath());
    bool written = false;
    Registry entry;
    if (entry.create(HKEY_LOCAL_MACHINE, path.get(), KEY_ALL_ACCESS)) {
        const Tracked<char> uninstaller(joinPath(installDir(), kUninstallerName));
        written = writeText(entry, "DisplayName", GAME_TITLE) &&
                  writeText(entry, "UninstallString", uninstaller.get());
        entry.close();
    }
    if (!written) {
        messageTextArgs("(REGG (2)) Uninstall Registry Error", MB_OK,
                        "(REGG (1)) The uninstall registry entry for\r\n\r\n'%s\r\n\r\ncould not "
                        "be created",
                        GAME_TITLE);
    }
    return written;
}

namespace {

// Add/Remove Programs counts in KiB; a size beyond its 32-bit field shows as the largest.
std::int32_t kibibytesOf(std::uint64_t bytes) {
    const std::uint64_t kibibytes = bytes / kKibibyte + (bytes % kKibibyte != 0 ? 1 : 0);
    return static_cast<std::int32_t>(kibibytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : kibibytes);
}

} // namespace

void RegGame::describeUninstallEntry(std::uint64_t installedBytes) {
    const Tracked<char> path(uninstallKeyPath());
    Registry entry;
    if (entry.open(HKEY_LOCAL_MACHINE, path.get(), KEY_ALL_ACCESS)) {
        const Tracked<char> icon(joinPath(installDir(), kDisplayIcon));
        writeText(entry, "DisplayIcon", icon.get());
        writeText(entry, "DisplayVersion", STARLANCE_VERSION_TEXT);
        writeText(entry, "Publisher", STARLANCE_COMPANY);
        writeText(entry, "InstallLocation", installDir());
        writeText(entry, "URLInfoAbout", STARLANCE_WEB_SITE);
        writeNumber(entry, "EstimatedSize", kibibytesOf(installedBytes));
        writeNumber(entry, "NoModify", 1);
        writeNumber(entry, "NoRepair", 1);
        entry.close();
    }
}

bool RegGame::removeUninstallEntry() {
    const Tracked<char> path(uninstallKeyPath());
    Registry entry;
    const bool existed = entry.open(HKEY_LOCAL_MACHINE, path.get(), KEY_ALL_ACCESS);
    if (existed) {
        entry.close();
        Registry::deleteKey(HKEY_LOCAL_MACHINE, path.get());
    }
    return existed;
}

void RegGame::loadExtraFiles() {
    Registry key;
    if (!key.open(HKEY_LOCAL_MACHINE, kGameKeyPath, KEY_ALL_ACCESS)) {
        return;
    }
    // The slots mirror the key afresh, so an earlier list never lingers in memory.
    releaseExtraFiles();
    if (readStoredCount(key, extraFileCount)) {
        readExtraFileSlots(key);
        key.close();
        return;
    }
    extraFileCount = 0;
    writeNumber(key, kExtraFileCountValue, 0);
    key.close();
    for (const char* name : kDefaultExtraFiles) {
        const Tracked<char> path(joinPath(installDir(), name));
        addExtraFile(path.get());
    }
}

void RegGame::addExtraFile(const char* path) {
    if (path == nullptr || std::strlen(path) >= kPathCapacity) {
        return;
    }
    Registry key;
    if (!key.open(HKEY_LOCAL_MACHINE, kGameKeyPath, KEY_ALL_ACCESS)) {
        return;
    }
    std::int32_t stored = 0;
    const std::int32_t slot = lowestFreeExtraFileSlot();
    if (!readStoredCount(key, stored) || stored != extraFileCount || slot == 0) {
        key.close();
        return;
    }
    extraFileSlots[slot] = newExtraFileSlot(path);
    char name[32];
    extraFileValueName(name, sizeof name, slot);
    writeText(key, name, path);
    ++extraFileCount;
    writeNumber(key, kExtraFileCountValue, extraFileCount);
    key.close();
}

char* const* RegGame::extraFiles(std::int32_t* count) {
    if (count != nullptr) {
        // Never more entries than there are slots, whatever the registry claims.
        const std::int32_t last = kExtraFileSlots - 1;
        *count = extraFileCount < 0 ? 0 : (extraFileCount > last ? last : extraFileCount);
    }
    return extraFileSlots;
}

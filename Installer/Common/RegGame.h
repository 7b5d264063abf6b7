// RegGame: the game's registration record, its uninstall entry and the list of extra files.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr std::int32_t kRegGamePathCapacity = 260;
constexpr std::int32_t kExtraFileSlots = 256;
// The uninstaller in the installation folder, which the uninstall entry and the launcher start.
constexpr const char* kUninstallerName = "uninstal.exe";

class RegGame {
public:
    static void setDefaults();
    // True when the whole record was read and still names a real installation.
    static bool load();
    static bool save();
    static bool validateInstall();
    static bool remove();
    // Whether the game's key is there (a record, or what is left of one).
    static bool recordKeyExists();
    // The folder the registry's record names as it stands (perhaps empty or relative), even when
    // the record is cut short or would fail its check; false when it has no such value.
    static bool recordedInstallDir(char* folder, std::size_t capacity);
    static void release();

    // The outermost folder the install made on the way to the install directory ("" when the
    // directory was there before); saved with the record.
    static void recordCreatedFolder(const char* folder);
    // The recorded folder; false when the record does not say (records of earlier builds).
    static bool createdFolder(char* folder, std::size_t capacity);
    static void forgetCreatedFolder();
    // The folder that the uninstall keeps however empty it gets: the parent of the outermost one
    // the install made, or the install directory when the install made none.
    static bool keptFolder(char* folder, std::size_t capacity);

    static const char* installDir();
    static void setInstallDir(const char* path);
    static char* sourcePath();
    static void setSourceDrive(char letter);
    // Moves the source path to another drive and saves the record; before the record has been
    // loaded only the letter is remembered, and load applies it.
    static void moveSourceDrive(char letter);
    static bool isInstalled();
    static void setInstalled(bool installed);
    static std::int32_t installSize();
    static void setInstallSize(std::int32_t size);
    static const char* videoCardDescription();
    static void setVideoCardDescription(const char* text);
    static std::int32_t videoCardNumber();
    static void setVideoCardNumber(std::int32_t number);
    static void setVideoCardMajorVersion(std::int32_t version);
    static void setVideoCardMinorVersion(std::int32_t version);

    static void keyPath(char* buffer, std::size_t capacity);
    static const char* installDirValueName();

    // The uninstall entry's sub-key path, a tracked string the caller releases.
    static char* uninstallKeyPath();
    static bool createUninstallEntry();
    // The entry's further values, which Add/Remove Programs shows and uses; each is written on
    // its own, and one that cannot be written is left out without a word.
    static void describeUninstallEntry(std::uint64_t installedBytes);
    static bool removeUninstallEntry();

    static void loadExtraFiles();
    static void addExtraFile(const char* path);
    // Slots 1 to 255, each null or a path; count receives the number of entries added.
    static char* const* extraFiles(std::int32_t* count);
};

// Game: installing, playing and removing the game, and where its program group and shortcuts live.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

// Install types index the scripts "minimum.cfg", "medium.cfg" and "maximum.cfg"; the install
// always takes the maximum.
constexpr std::int32_t kInstallTypeCount = 3;
constexpr std::int32_t kInstallTypeMaximum = 2;
constexpr std::size_t kInstallPathCapacity = 260;
// The install flow's script paths and program-group folder live in buffers of this size.
constexpr std::size_t kInstallWorkCapacity = 51200;

class ConfigParser;
class UndeletedFiles;

enum class UninstallResult {
    NotStarted, // the user declined, or the recorded directory is no install directory
    Incomplete, // files stayed; the record and the uninstall entry stay for another run
    Completed,
};

// What the player chose for the saved games found in the installation.
enum class SavedGames {
    None, // none were found
    Kept,
    Removed,
};

class Game {
public:
    // Asks for the directory, copies the game, makes its shortcuts and registers it; false
    // when the user cancelled, a check failed or the game files could not all be copied.
    static bool install();
    // Starts the installed game, waits for it and checks the installation afterwards.
    static void play();

    // Loads "maximum.cfg" of the current directory with its sizes; false when it is not there.
    static bool measureInstallSizes();
    // A "game" or "games" folder at the root of a removable or fixed drive, else the record's.
    static void findDefaultInstallPath(char* destination, std::size_t capacity);
    // The Start-menu folder of the program group; false (after a message) without a Windows
    // directory or room in destination.
    static bool programGroupPath(char* destination, std::size_t capacity);
    static bool desktopLinkPath(char* destination, std::size_t capacity);
    static void createDesktopLink();

    // Removes the installation, after asking when ask is set. A recorded directory that is no
    // install directory is left alone, with a message; so are the record and the uninstall
    // entry while any file of the installation stays (the user is told which).
    static UninstallResult uninstall(bool ask);
    // Whether folder may be uninstalled; when not, the user is told that nothing was removed.
    static bool checkUninstallDirectory(const char* folder);
    static void removeDesktopLink();
    static void removeProgramGroup(UndeletedFiles& undeleted);
    // The extra files inside the installation, and the script's files but those a later run of
    // the uninstall needs.
    static void removeInstalledFiles(ConfigParser& script, UndeletedFiles& undeleted);
    // Whether saved games were found, and what the user chose; the outcome is told once the
    // uninstall is complete.
    static SavedGames askRemoveSavedGames();
    static void removeSavedGames(UndeletedFiles& undeleted);
    static void removeFilesByPattern(const char* pattern, UndeletedFiles& undeleted);
};

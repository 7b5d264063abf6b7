// GetPath: the Change the Install Directory dialog, browsing folders or taking a typed path.
#pragma once
#include <windows.h>

#include <cstddef>

// Paths of this dialog hold at most this many bytes with their terminator.
constexpr std::size_t kGetPathCapacity = 260;

// Whether the drive with that letter is there (of any type).
bool driveExists(char letter);

// Whether path can be an install directory, a folder of the game's own that its uninstall may
// empty and remove: absolute, on a drive, and neither a drive root nor the Windows or system
// directory, a user's profile folder or one of the shell's folders.
bool isInstallDirectoryAllowed(const char* path);
// isInstallDirectoryAllowed, and the folder, when it is there, holds nothing of the player's:
// it is empty, holds only files the product's size script installs, or holds an installation
// of the game. When either fails the user is told why the path was refused.
bool checkInstallDirectory(const char* path);

class GetPath {
public:
    // Shows the dialog starting at initialPath. On OK copies the accepted path, which ends with
    // a backslash, into destination (kGetPathCapacity bytes) and returns true; on Cancel, or
    // when the dialog cannot be shown, returns false and leaves destination alone. The current
    // directory is the same afterwards.
    static bool run(HINSTANCE instance, HWND owner, const char* initialPath, char* destination);
};

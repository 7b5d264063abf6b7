// InstallFolder: which folders may become the game's install directory, a folder its uninstall
// may empty and remove; the Change the Install Directory dialog, Install Game and the uninstaller
// ask it.
#pragma once

// Whether the drive with that letter is there (of any type).
bool driveExists(char letter);

// A typed path's characters: letter, colon, backslash, then letters and digits of the system's
// ANSI code page, spaces and ".\_~" only.
bool followsCharacterRule(const char* text);

// Whether path can be an install directory, a folder of the game's own that its uninstall may
// empty and remove: absolute, on a drive, and neither a drive root nor the Windows or system
// directory, a user's profile folder or one of the shell's folders.
bool isInstallDirectoryAllowed(const char* path);
// isInstallDirectoryAllowed, and the folder, when it is there, holds nothing of the player's:
// it is empty, holds only files the product's size script installs, or holds an installation
// of the game. When either fails the user is told why the path was refused.
bool checkInstallDirectory(const char* path);

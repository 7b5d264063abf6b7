// InstallFolder: which folders may become the game's install directory, a folder its uninstall
// may empty and remove; the Change the Install Directory dialog, Install Game and the uninstaller
// ask it.
#pragma once

#include "TextIds.h"

#include <cstddef>

// What the game writes into its folder and an uninstall may leave there for the player: saved
// games anywhere below it, scores and settings at its top.
constexpr const char* kSavedGamePatterns[] = {"*.wsg", "*.gsw"};
constexpr const char* kGameWrittenPatterns[] = {"scores.sim", "apps.cfg", "*.dkt"};

// Whether a file of that name is a saved game of the player's.
bool isSavedGame(const char* name);

// Whether the drive with that letter is there (of any type); when not, the player is told so in
// the words of message, with the drive's root on the line below.
bool checkDrive(char letter, TextId message);

// Asks the player the question about folder (on the line below it); true for Yes.
bool askAboutFolder(TextId question, const char* folder);

// The folder "X:\..." in the one spelling that is checked, shown and recorded: normalFolderPath's
// (PathText), with no device name, and with the short names of its longest existing start made
// long. canonical may be path; it is left alone when false.
bool canonicalFolderPath(const char* path, char* canonical, std::size_t capacity);

// Whether path ("X:\...\") can be an install directory, a folder of the game's own that its
// uninstall may empty and remove: it has a canonical spelling, and that is neither a drive root,
// the Windows folder or anything below it, the temporary folder, the users' profiles nor any
// folder the shell names.
bool isInstallDirectoryAllowed(const char* path);
// Reads the shell's folders that isInstallDirectoryAllowed compares with, ahead of the first
// check, which reads them otherwise (once a process).
void readShellFolders();
// isInstallDirectoryAllowed, and the folder, when it is there, holds nothing of the player's:
// it is empty, holds only files the product's size script installs and what the game writes,
// or holds an installation of the game. Then its canonical spelling goes to canonical (which
// may be path); otherwise the user is told why the path was refused.
bool checkInstallDirectory(const char* path, char* canonical, std::size_t capacity);

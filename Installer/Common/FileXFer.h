// FileTransfer: the installer's file-system operations, each failure reported by its own message.
#pragma once

class FileTransfer {
public:
    // Copies over an existing destination and makes the copy writable; createFolders first
    // makes the destination's folders.
    static bool copyFile(const char* source, const char* destination, bool createFolders);
    // Clears the read-only attribute that files from a CD bring along; a failure is reported.
    static bool makeWritable(const char* file);
    // removeFolders also removes the file's folder and the ones above it as they empty.
    static bool deleteFile(const char* file, bool removeFolders, bool report);
    // Creates each folder of a path ending with a backslash; a trailing file name is no folder.
    static bool createDirectoryPath(const char* folder);
    static bool deleteDirectory(const char* folder, bool report);
    // Removes the folder and then each parent in turn while they are empty.
    static void deleteDirectoryPath(const char* folder, bool report);
    static bool findFileTypeInPathAndBelow(const char* pattern, const char* folder);
    // Deletes the matching files of every sub-folder, then of the folder, then empty folders.
    static void deleteFileTypesInPathAndBelow(const char* pattern, const char* folder);
    // A shell shortcut to target that starts in the target's folder; true when it was saved.
    static bool createShortcut(const char* target, const char* shortcutFile,
                               const char* description);
};

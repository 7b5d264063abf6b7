// FileTransfer: the installer's file-system operations, each failure reported by its own message.
#pragma once
#include <windows.h>

#include <cstddef>

// The files a removal could not delete: how many, and the first few names, to tell the player.
class UndeletedFiles {
public:
    static constexpr int kNamed = 5;
    static constexpr std::size_t kNameCapacity = 260;

    void add(const char* path);
    int count() const { return total; }
    // Name n of the first kNamed, cut to kNameCapacity - 1 characters.
    const char* name(int n) const { return names[n]; }

private:
    char names[kNamed][kNameCapacity] = {};
    int total = 0;
};

// A file's contents read before its copy: its bytes and its time of last writing.
struct FileContents {
    char* bytes;
    DWORD size;
    FILETIME written;
};

class FileTransfer {
public:
    // Copies over an existing destination; the copy is writable and has the source's time of
    // last writing. createFolders first makes the destination's folders. With contents, they
    // are the source's, already read, and the copy is made of them.
    static bool copyFile(const char* source, const char* destination, bool createFolders,
                         const FileContents* contents = nullptr);
    // Clears the read-only attribute that files from a CD bring along; a failure is reported.
    static bool makeWritable(const char* file);
    // With keptFolder (a folder path ending with a backslash) the file's folder and the ones
    // above it are removed as they empty, as long as they lie below keptFolder: folders that
    // were there before an install are not the uninstall's to take. Null removes no folder.
    static bool deleteFile(const char* file, const char* keptFolder, bool report);
    // deleteFile without a message: a file still there afterwards (held open, read-only) is
    // added to undeleted; one that was not there counts as removed. True when it is gone. A
    // read-only file is made writable and tried again: it is the installation's, to be removed.
    static bool removeFile(const char* file, const char* keptFolder, UndeletedFiles& undeleted);
    // Creates each folder of a path ending with a backslash; a trailing file name is no folder.
    static bool createDirectoryPath(const char* folder);
    static bool deleteDirectory(const char* folder, bool report);
    // Removes the folder and then each parent in turn while they are empty and below keptFolder
    // (a folder path ending with a backslash); nothing when folder does not lie below it.
    static void deleteDirectoryPath(const char* folder, const char* keptFolder, bool report);
    // Whether path, below folder, is reached through a link (a junction, a symbolic link or any
    // reparse point) on its way from folder, itself included: it then lies elsewhere.
    static bool reachedThroughLink(const char* folder, const char* path);
    static bool findFileTypeInPathAndBelow(const char* pattern, const char* folder);
    // Deletes the matching files of every sub-folder, then of the folder, then empty folders
    // below keptFolder; false when a match stayed (each one that did is added to undeleted).
    static bool deleteFileTypesInPathAndBelow(const char* pattern, const char* folder,
                                              const char* keptFolder, UndeletedFiles& undeleted);
    // A shell shortcut to target that starts in the target's folder; true when it was saved.
    static bool createShortcut(const char* target, const char* shortcutFile,
                               const char* description);
    // The path a shortcut file points to, as it stores it; false when it cannot be read.
    static bool shortcutTarget(const char* shortcutFile, char* target, std::size_t capacity);
};

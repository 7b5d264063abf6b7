// A scratch folder tree below the temporary folder for file-system tests; removed when done.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

class TempTree {
public:
    // A fresh folder named after name and the process in parent (a folder path ending with a
    // backslash), by default the temporary folder; root() ends with a backslash.
    explicit TempTree(const std::string& name, const std::string& parent = temporaryFolder());
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return rootPath; }
    std::string path(const std::string& relative) const { return rootPath + relative; }

    // Writes a file (making its folders) and returns its full path.
    std::string write(const std::string& relative, const std::string& content = "x") const;
    // A file of that length whose bytes take no disk space (the length is what counts).
    std::string writeSparse(const std::string& relative, std::uint64_t length) const;
    void makeFolder(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    std::string read(const std::string& relative) const;

private:
    static std::string temporaryFolder();

    std::string rootPath;
};

// Removes a folder with everything in it, read-only files too.
void removeTree(const std::string& folder);

// The name of the file or folder as the system lists it (its case on disk), or "" when absent.
std::string listedName(const std::string& path);

// Free bytes of the drive with that letter.
std::uint64_t freeBytes(char drive);

// Scratch directories and files for the plug-in's tests.
#pragma once
#include <string>

// A fresh directory under the temporary directory, removed with its files at the end.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    // The directory with a trailing backslash.
    const std::string& path() const { return path_; }
    void write(const std::string& name, const std::string& contents) const;
    void remove(const std::string& name) const;

private:
    std::string path_;
};

// The directory of this test program, with a trailing backslash.
std::string programDirectory();

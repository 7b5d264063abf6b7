// A scratch installation folder holding test renderer libraries with their settings, and their log.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Builds of tests/renderers/TestRenderer.c, and the sample product's renderer.
enum class RendererBuild { Complete, WithoutCreate, WithoutDestroy, WithoutInit, Software };

class RendererFolder {
public:
    RendererFolder();
    ~RendererFolder();
    RendererFolder(const RendererFolder&) = delete;
    RendererFolder& operator=(const RendererFolder&) = delete;

    // The folder with a trailing backslash, as an installation directory is recorded.
    const std::string& path() const { return folderPath; }
    std::string pathOf(const std::string& fileName) const { return folderPath + fileName; }

    // Copies the build in as fileName and writes its settings ("key=value" lines) beside it.
    void install(const std::string& fileName, const std::string& settings = "",
                 RendererBuild build = RendererBuild::Complete) const;

    // What the libraries recorded, one "<file name> <event>" per line; the log starts empty again.
    std::vector<std::string> takeLog() const;

private:
    std::string folderPath;
};

// Reads the plug-in's debugger output in its own process: every OutputDebugStringA text.
#pragma once
#include <string>
#include <vector>

class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    // All texts sent so far, joined.
    std::string text() const;
    // The paths of the "Searching for file:" texts, in order.
    std::vector<std::string> searchedPaths() const;

private:
    void* handler;
};

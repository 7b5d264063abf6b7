// Reading shortcut files back through the shell link object, as Windows itself reads them.
#pragma once
#include <string>

struct ShortcutSeen {
    std::string path;
    std::string workingDirectory;
    std::string description;
};

// False when the file cannot be loaded as a shortcut.
bool readShortcut(const std::string& file, ShortcutSeen& seen);

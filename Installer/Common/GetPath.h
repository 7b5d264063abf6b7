// GetPath: the Change the Install Directory dialog, browsing folders or taking a typed path.
#pragma once
#include <windows.h>

#include <cstddef>

// Paths of this dialog hold at most this many bytes with their terminator.
constexpr std::size_t kGetPathCapacity = 260;

class GetPath {
public:
    // Shows the dialog starting at initialPath. On OK copies the accepted folder, in its
    // canonical spelling (canonicalFolderPath), into destination (kGetPathCapacity bytes) and
    // returns true; on Cancel, or when the dialog cannot be shown, returns false and leaves
    // destination alone. The current directory is the same afterwards.
    static bool run(HINSTANCE instance, HWND owner, const char* initialPath, char* destination);
};

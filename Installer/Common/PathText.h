// Rules for the shape of a Windows path held as text (no file system involved).
#pragma once

#include <cstddef>

// "X:\...\": a drive letter, a colon, a backslash, and a backslash at the end; false for null.
bool isAbsoluteFolderPath(const char* path);

// "X:\" and nothing more.
bool isDriveRoot(const char* path);

// "C:\A\B\" becomes "C:\A\"; a drive root stays as it is.
void cutToParent(char* path);

// The folder "X:\..." written the one way Windows reads it: "." and ".." resolved (never above
// the root), "\\" and "/" made one backslash, the dots and spaces Windows drops from the end of a
// name dropped, and one backslash at the end. False for any other form, a name that would be left
// empty ("...", ". ."), a character no name may hold, or a result (or a name on the way to it,
// before a ".." takes it back) that does not fit capacity.
bool normalFolderPath(const char* path, char* normal, std::size_t capacity);

// The first character of a typed folder path, after its "X:\", that no folder path may hold
// there: one of < > : " / | ? * or a control character (below 32); '\0' when there is none.
char refusedFolderCharacter(const char* path);

// Whether a name in path is one Windows reads as a device: CON, PRN, AUX, NUL, COM0 to COM9,
// LPT0 to LPT9 (also with the superscript digits), CONIN$ or CONOUT$, with any extension.
bool hasDeviceName(const char* path);

// A path relative to some folder that names nothing outside it: not absolute, no drive (no
// colon at all), and no component of dots alone ("..", ".", "...", which Windows also reads as
// a way up or as the folder itself); "\\" and "/" both separate components. "" names the folder.
bool staysInsideFolder(const char* relative);

// Whether a file name matches a pattern of "*" (any run of characters) and "?" (any one
// character), without regard to ASCII case. The system's own listing also matches the short
// names it makes up ("keep.dktx" listed for "*.dkt"): its results are checked with this.
bool matchesPattern(const char* name, const char* pattern);

// Whether path names something inside folder (a path ending with a backslash), folder itself
// excluded, without regard to ASCII case; false for null.
bool liesBelow(const char* path, const char* folder);

// The length of the longest prefix ending with a backslash that a and b share, without regard
// to ASCII case: the folder both lie in. 0 when they share none.
std::size_t sharedFolderLength(const char* a, const char* b);

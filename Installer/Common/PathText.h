// Rules for the shape of a Windows path held as text (no file system involved).
#pragma once

// "X:\...\": a drive letter, a colon, a backslash, and a backslash at the end; false for null.
bool isAbsoluteFolderPath(const char* path);

// "X:\" and nothing more.
bool isDriveRoot(const char* path);

// "C:\A\B\" becomes "C:\A\"; a drive root stays as it is.
void cutToParent(char* path);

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

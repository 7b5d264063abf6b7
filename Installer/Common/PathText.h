// Rules for the shape of a Windows path held as text (no file system involved).
#pragma once

// "X:\...\": a drive letter, a colon, a backslash, and a backslash at the end; false for null.
bool isAbsoluteFolderPath(const char* path);

// "X:\" and nothing more.
bool isDriveRoot(const char* path);

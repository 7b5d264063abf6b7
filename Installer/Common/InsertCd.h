// The Insert-CD search: the source path, every CD-ROM drive, then asking for the disc.
#pragma once
#include <cstddef>

// Candidate paths (source path and file name) are shorter than this.
constexpr std::size_t kCdCandidateCapacity = 256;

// True when the file was found; path (null, or kCdCandidateCapacity bytes at least) then
// holds its full path, and otherwise the empty text. False when the user cancels the dialog.
bool findFileOnCd(const char* fileName, char* path);

// Where a movie the host asks for may lie: the candidate paths and the caption code of its name.
#pragma once
#include <array>
#include <cstddef>

constexpr std::size_t kMoviePathCapacity = 500;
constexpr std::array<const char*, 6> kMovieExtensions = {"vob", "avi", "wmv", "mp4", "mpg", "mpeg"};

constexpr std::size_t kMovieCodeLength = 4;
using MovieCode = char[kMovieCodeLength + 1];

// The four characters before the dot and three-letter extension ("intro0042.vob" gives
// "0042"). False, and an empty code, for a name shorter than eight characters or too long
// to make any candidate path.
bool movieCodeOf(const char* name, MovieCode& code);

// A code of four zero digits marks a movie without captions.
bool isSilentCode(const MovieCode& code);

// directory followed by name with its last three characters replaced by extension. False when
// the name is shorter than three characters or the path would not fit the buffer.
bool candidatePath(const char* directory, const char* name, const char* extension,
                   char (&path)[kMoviePathCapacity]);

// The routines the patched host code jumps to: the movie hook and the layout hook.
#pragma once
#include <cstdint>

extern "C" {
// Entered from the host's movie site; continues the host as its replaced bytes would.
void cinefixMovieEntry();
// Entered from the host's layout site; pushes the layout values and continues the host.
void cinefixLayoutEntry();
// dx, dy, dx + 239 and dy + 180, set before the layout hook is written.
extern std::int32_t cinefixLayoutValues[4];
}

std::uint32_t routineAddress(void (*routine)());

// The dump tool's print of an IFF block tree, one indented line per block.
#pragma once
#include "Iff.h"

#include <cstdint>

// Prints the block, everything under it and its following siblings to standard output.
void dumpBlocks(const IffBlock* block, std::int32_t indent);

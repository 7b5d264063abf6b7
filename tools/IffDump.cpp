// The dump tool's print of an IFF block tree, one indented line per block.
#include "IffDump.h"

#include "IffWalk.h"

#include <cstdio>

void dumpBlocks(const IffBlock* block, std::int32_t indent) {
    walkBlocks(
        block,
        [indent](const IffBlock* at, std::int32_t depth) {
            std::printf("%*s%s%c%c%c%c (%d)\n", static_cast<int>(indent + 2 * depth), "",
                        at->isForm ? "FORM " : "CHUNK ", static_cast<char>(at->id >> 24),
                        static_cast<char>(at->id >> 16), static_cast<char>(at->id >> 8),
                        static_cast<char>(at->id), static_cast<int>(at->size));
        },
        [](const IffBlock*) {});
}

// The walk over an IFF block tree that the reader, the writer and the dump tool share.
#pragma once
#include <cstdint>

// Visits the blocks of a list and everything under them in file order without recursion:
// enter(block, depth) on the way down, leave(block) once a block's children are done.
template <class Block, class Enter, class Leave>
void walkBlocks(Block* first, Enter enter, Leave leave) {
    std::int32_t depth = 0;
    Block* block = first;
    while (block != nullptr) {
        enter(block, depth);
        if (block->child != nullptr) {
            block = block->child;
            ++depth;
            continue;
        }
        for (;;) {
            leave(block);
            if (block->next != nullptr) {
                block = block->next;
                break;
            }
            if (depth == 0) {
                return;
            }
            block = block->parent;
            --depth;
        }
    }
}

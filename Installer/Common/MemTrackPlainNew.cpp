// Linked into the programs only: any plain allocation is a bug, since every block must be tracked.
#include "Fatal.h"

#include <cstddef>
#include <new>

void* operator new(std::size_t) {
    fatal("operator new must become NEW");
}
void* operator new[](std::size_t) {
    fatal("operator new must become NEW");
}

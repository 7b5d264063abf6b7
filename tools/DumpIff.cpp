// Prints the block tree of any IFF file, one line per block, in dumpBlocks' format.
#include "IffDump.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dump_iff FILE\n");
        return 2;
    }
    Iff file(argv[1]);
    dumpBlocks(file.rootBlock()->child, 0);
    return 0;
}

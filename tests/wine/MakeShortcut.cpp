// Makes one shortcut with FileTransfer::createShortcut for a reader outside Wine to check:
// MakeShortcut TARGET SHORTCUT DESCRIPTION; exit code 0 when it was saved.
#include "FileXFer.h"
#include "MemTrack.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        return 2;
    }
    MemTrack::init();
    return FileTransfer::createShortcut(argv[1], argv[2], argv[3]) ? 0 : 1;
}

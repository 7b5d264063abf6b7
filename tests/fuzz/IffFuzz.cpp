// Fuzz target of the IFF reader: parse or refuse, walk and read, write back to a stable form.
#include "FuzzFatal.h"
#include "Iff.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

struct Run {
    Iff* file;
    const std::uint8_t* bytes;
    std::size_t size;
    std::string* written;
};

class StringOutput : public IffOutput {
public:
    explicit StringOutput(std::string& bytes) : bytes(bytes) {}
    bool put(const void* data, std::uint32_t count) override {
        bytes.append(static_cast<const char*>(data), count);
        return true;
    }

private:
    std::string& bytes;
};

// Visits every block through the navigation calls, reading each chunk in pieces.
void readEverything(Iff& file) {
    unsigned char piece[7];
    for (;;) {
        const IffBlock* block = file.currentBlock();
        if (block == nullptr) {
            if (file.depth() == 1) {
                return;
            }
            file.exitForm();
        } else if (block->isForm) {
            file.enterForm(true);
        } else {
            file.enterChunk(true);
            for (std::uint32_t left = file.chunkLen(); left > 0;) {
                const std::uint32_t count = left < sizeof piece ? left : sizeof piece;
                file.readMisc(piece, count);
                left -= count;
            }
            file.exitChunk();
        }
    }
}

void parseWalkAndWrite(void* context) {
    Run& run = *static_cast<Run*>(context);
    run.file->openCopy(run.bytes, static_cast<std::uint32_t>(run.size));
    readEverything(*run.file);
    StringOutput output(*run.written);
    run.file->writeTo(output);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::string written;
    std::string rewritten;
    {
        Iff file;
        Run run{&file, bytes, size, &written};
        if (!runUntilFatal(parseWalkAndWrite, &run)) {
            return 0;
        }
    }
    // What we wrote from a file we could walk must parse, walk and write again, unchanged.
    Iff again;
    Run second{&again, reinterpret_cast<const std::uint8_t*>(written.data()), written.size(),
               &rewritten};
    if (!runUntilFatal(parseWalkAndWrite, &second)) {
        std::fprintf(stderr, "our own output was refused: %s\n", lastFatalReport());
        __builtin_trap();
    }
    if (rewritten != written) {
        std::fprintf(stderr, "our own output changed when written again\n");
        __builtin_trap();
    }
    return 0;
}

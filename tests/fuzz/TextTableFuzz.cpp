// Fuzz target of the text-table loader: load or refuse, then every id answers from the table.
#include "FuzzFatal.h"
#include "Iff.h"
#include "Translate.h"
#include "TranslateTable.h"

#include <cstdint>
#include <cstring>

namespace {

struct Run {
    Iff* file;
    const std::uint8_t* bytes;
    std::size_t size;
};

void load(void* context) {
    Run& run = *static_cast<Run*>(context);
    run.file->openCopy(run.bytes, static_cast<std::uint32_t>(run.size));
    loadTextTable(*run.file);
}

// The texts lie back to back, each ended by its NUL, and ids outside get the bug string.
void checkTable() {
    const std::int32_t count = textTableCount();
    const char* expected = translate(0);
    for (std::int32_t id = 0; id < count; ++id) {
        if (translate(id) != expected) {
            __builtin_trap();
        }
        expected += std::strlen(expected) + 1;
    }
    if (std::strcmp(translate(count), "INSTALLER BUG STRING") != 0 ||
        std::strcmp(translate(-1), "INSTALLER BUG STRING") != 0) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    {
        Iff file;
        Run run{&file, bytes, size};
        if (runUntilFatal(load, &run)) {
            checkTable();
        }
    }
    freeTranslations();
    return 0;
}

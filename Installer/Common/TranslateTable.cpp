// The text table behind translate: the TEXT chunk of install.iff, indexed once by text id.
#include "TranslateTable.h"

#include "Fatal.h"
#include "Iff.h"
#include "MemTrack.h"
#include "Translate.h"

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\Translate";
constexpr const char* kBugString = "INSTALLER BUG STRING";

char* textData = nullptr;
const char** textIndex = nullptr;
std::int32_t textCount = 0;

// The chunk's bytes; it must hold at least one string and end with that string's NUL.
char* copyTextChunk(Iff& file, std::uint32_t length) {
    if (length == 0) {
        fatal("(TRANS (3)) loadTranslations TEXT chunk is empty");
    }
    char* bytes = NEW char[length];
    file.readMisc(bytes, length);
    if (bytes[length - 1] != '\0') {
        // Released by hand, not by a holder: in the fuzz targets the report leaves this frame by
        // longjmp, which runs no destructor.
        trackedDelete(bytes);
        fatal("(TRANS (4)) loadTranslations TEXT chunk does not end with NUL");
    }
    return bytes;
}

} // namespace

void loadTextTable(Iff& file) {
    freeTranslations();
    file.seekForm(iffId("DATA"), true);
    file.seekForm(iffId("LANG"), true);
    file.seekChunk(iffId("TEXT"), true);
    const std::uint32_t length = file.chunkLen();
    char* bytes = copyTextChunk(file, length);
    file.exitChunk();
    file.exitForm();
    file.exitForm();
    file.close();

    std::int32_t count = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        count += bytes[i] == '\0';
    }
    const char** index = NEW const char * [static_cast<std::size_t>(count)];
    index[0] = bytes;
    std::int32_t next = 1;
    for (std::uint32_t i = 0; i + 1 < length; ++i) {
        if (bytes[i] == '\0') {
            index[next++] = bytes + i + 1;
        }
    }
    textData = bytes;
    textIndex = index;
    textCount = count;
}

std::int32_t textTableCount() {
    return textCount;
}

const char* translate(std::int32_t id) {
    return id >= 0 && id < textCount ? textIndex[id] : kBugString;
}

void freeTranslations() {
    trackedDelete(textIndex);
    trackedDelete(textData);
    textIndex = nullptr;
    textData = nullptr;
    textCount = 0;
}

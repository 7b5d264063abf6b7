// libFuzzer target: the install-script scanner on arbitrary bytes.
#include "CfgParsr.h"
#include "PathText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Every record keeps its source's base name at the end of its destination, and neither name
// leaves its root.
void checkRecords(const ConfigParser& parser) {
    char source[4096];
    char destination[4096];
    for (std::int32_t n = 0; n < parser.getCount(); ++n) {
        if (!parser.getRecord(n, source, sizeof source, destination, sizeof destination, nullptr)) {
            continue; // names longer than the buffers
        }
        const char* slash = std::strrchr(source, '\\');
        const char* base = slash != nullptr ? slash + 1 : source;
        const std::size_t baseLength = std::strlen(base);
        const std::size_t length = std::strlen(destination);
        if (length < baseLength || std::strcmp(destination + length - baseLength, base) != 0 ||
            baseLength == 0 || !staysInsideFolder(source) || !staysInsideFolder(destination)) {
            std::abort();
        }
    }
    if (parser.getRecord(parser.getCount(), nullptr, 0, nullptr, 0, nullptr)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) {
        return 0;
    }
    char* text = static_cast<char*>(std::malloc(size + 2));
    std::memcpy(text, data, size);
    ConfigParser parser;
    ScriptError error{};
    if (parser.scan(text, static_cast<std::int32_t>(size), nullptr, RecordsLeavingRoot::Refused,
                    error)) {
        checkRecords(parser);
    } else if (error.text < text || error.text > text + size + 1 || error.line < 0) {
        std::abort();
    }
    std::free(text);
    return 0;
}

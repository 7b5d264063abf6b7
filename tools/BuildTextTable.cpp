// Builds install.iff (FORM DATA / FORM LANG / chunk TEXT) from the text source with our Iff writer.
#include "Iff.h"
#include "TextSource.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

// Exits with 2 on wrong usage and 1 on an unreadable or invalid source.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: build_text_table SOURCE OUTPUT ID_COUNT\n");
        return 2;
    }
    std::ifstream source(argv[1], std::ios::binary);
    if (!source) {
        std::fprintf(stderr, "build_text_table: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> texts;
    std::string error;
    if (!readTextSource(source, std::atoi(argv[3]), texts, error)) {
        std::fprintf(stderr, "build_text_table: %s: %s\n", argv[1], error.c_str());
        return 1;
    }

    // Each text ends in a NUL, so the chunk holds the strings back to back: "Yes" and "No" give
    // the 7 bytes "Yes\0No\0".
    std::string strings;
    for (const std::string& text : texts) {
        strings += text;
        strings += '\0';
    }
    Iff file;
    // Each addForm opens a form nested in the last, and each exitForm closes the innermost, so
    // TEXT lands inside LANG inside DATA.
    file.addForm(iffId("DATA"));
    file.addForm(iffId("LANG"));
    file.addChunk(iffId("TEXT"), strings.data(), static_cast<std::uint32_t>(strings.size()));
    file.exitForm();
    file.exitForm();
    file.write(argv[2]);
    return 0;
}

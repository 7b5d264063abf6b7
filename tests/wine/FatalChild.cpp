// A program that ends in a fatal report chosen by its argument, for the report's own tests.
#include "Misc.h"

#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "null") == 0) {
        fatal(nullptr);
    }
    if (std::strcmp(mode, "long") == 0) {
        fatal("%s", std::string(600, 'x').c_str());
    }
    fatal("report %d '%s'", 42, mode);
}

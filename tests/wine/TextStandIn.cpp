// Test-only stand-in for the text table until it is on main: every text names its id.
#include "Translate.h"

#include <string>

const char* translate(std::int32_t id) {
    static std::string texts[200];
    if (id < 0 || id >= 200) {
        return "INSTALLER BUG STRING";
    }
    texts[id] = "text " + std::to_string(id);
    return texts[id].c_str();
}

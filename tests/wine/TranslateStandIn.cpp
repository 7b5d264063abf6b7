// Test stand-in for the text table until the real one is merged: only the default install
// directory.
#include "Translate.h"

const char* translate(std::int32_t id) {
    return id == 136 ? "D:\\Games\\Starlance Dark Tide" : "INSTALLER BUG STRING";
}

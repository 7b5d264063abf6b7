// The module of the dialog templates in a test program: its own, or a resource library.
#include "TemplateModule.h"

#include "Win.h"

namespace {

HINSTANCE library = nullptr;

} // namespace

HINSTANCE instanceHandle() {
    return library != nullptr ? library : GetModuleHandleA(nullptr);
}

bool useTemplates(const char* name) {
    if (library != nullptr) {
        FreeLibrary(library);
        library = nullptr;
    }
    if (name == nullptr) {
        return true;
    }
    library = LoadLibraryA(name);
    return library != nullptr;
}

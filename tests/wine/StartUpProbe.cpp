// The launcher's first start-up steps in their order: the text table, then the registration record.
#include "HwndStck.h"
#include "MemTrack.h"
#include "RegGame.h"
#include "Translate.h"

// Exit code 0 when the record was loaded, 1 when it was not, 2 when the text table was not.
int main() {
    MemTrack::init();
    HwndStack::create();
    HwndStack::push(nullptr);
    if (!loadTranslations()) {
        return 2;
    }
    RegGame::setDefaults();
    const bool loaded = RegGame::load();
    RegGame::release();
    freeTranslations();
    HwndStack::destroy();
    return loaded ? 0 : 1;
}

// The English text table of the build, loaded for tests as start-up loads install.iff.
#include "EnglishTexts.h"

#include "Iff.h"
#include "TranslateTable.h"

void loadEnglishTexts() {
    Iff file(STARLANCE_INSTALL_IFF);
    loadTextTable(file);
}

// The fixture of the installer's Windows tests: tracked memory, the English texts, and a
// window stack whose empty bottom entry owns the boxes, as at start-up.
#pragma once
#include "EnglishTexts.h"
#include "ProgramStartTest.h"

class InstallerTest : public ProgramStartTest {
protected:
    void SetUp() override {
        ProgramStartTest::SetUp();
        loadEnglishTexts();
    }
};

// The fixture of the installer's Windows tests: tracked memory, the English texts, and a
// window stack whose empty bottom entry owns the boxes, as at start-up.
#pragma once
#include "EnglishTexts.h"
#include "HwndStck.h"
#include "MemTrack.h"

#include <gtest/gtest.h>

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        MemTrack::init();
        loadEnglishTexts();
        HwndStack::create();
        HwndStack::push(nullptr);
    }
    void TearDown() override { HwndStack::destroy(); }
};

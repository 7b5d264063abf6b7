// The Insert-CD search in a program linked without the dialog's resources: the dialog cannot open.
#include "FatalBoxes.h"
#include "HwndStck.h"
#include "InsertCd.h"
#include "MemTrack.h"
#include "RegGame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(InsertCdFatalTest, ADialogThatCannotBeCreatedIsFatal) {
    MemTrack::init();
    HwndStack::create();
    HwndStack::push(nullptr);
    RegGame::setDefaults();
    // Nowhere to be found: no such drive, and the test prefix has no CD-ROM drive.
    std::strcpy(RegGame::sourcePath(), "q:\\");
    EXPECT_FATAL(findFileOnCd("install.iff", nullptr),
                 "Fatal box: \\(TRANS \\(1\\)\\) Could not create the 'Insert CD' dialogbox\n");
    RegGame::release();
    HwndStack::destroy();
}

} // namespace

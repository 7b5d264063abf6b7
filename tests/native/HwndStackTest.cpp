// The window stack's bookkeeping and its overflow report.
#include "HwndStck.h"
#include "MemTrack.h"

#include <gtest/gtest.h>

namespace {

// Makes a distinct handle from a small integer. These handles are only stored and compared here.
HWND fakeWindow(std::uintptr_t n) {
    return reinterpret_cast<HWND>(n);
}

class HwndStackTest : public ::testing::Test {
protected:
    // MemTrack is started before create so that the slot block is counted. TearDown destroys the
    // stack, so each test begins with an empty one.
    void SetUp() override {
        MemTrack::init();
        HwndStack::create();
    }
    void TearDown() override { HwndStack::destroy(); }
};

TEST_F(HwndStackTest, TopFollowsPushAndPopAndPopClearsTheSlot) {
    EXPECT_EQ(HwndStack::top(), nullptr);
    HwndStack::push(fakeWindow(0xA0));
    HwndStack::push(fakeWindow(0xB0));
    EXPECT_EQ(HwndStack::top(), fakeWindow(0xB0));
    HwndStack::pop();
    EXPECT_EQ(HwndStack::top(), fakeWindow(0xA0));
    // Pop clears the slot it frees as well as lowering the count.
    EXPECT_EQ(HwndStack::slot(1), nullptr);
    EXPECT_EQ(HwndStack::count(), 1);
}

TEST_F(HwndStackTest, EmptyBottomEntryMakesTopNone) {
    // A null handle still takes a slot, so the count is 1 while top reports none.
    HwndStack::push(nullptr);
    EXPECT_EQ(HwndStack::count(), 1);
    EXPECT_EQ(HwndStack::top(), nullptr);
}

TEST_F(HwndStackTest, PopOnEmptyStackStaysEmpty) {
    HwndStack::pop();
    HwndStack::pop();
    EXPECT_EQ(HwndStack::count(), 0);
    EXPECT_EQ(HwndStack::top(), nullptr);
}

TEST_F(HwndStackTest, FivePushesFitAndTheSixthIsFatal) {
    // kHwndStackCapacity pushes fill the stack. The death test runs the sixth push apart from this
    // process, so the count check afterwards still sees a full stack.
    for (std::uintptr_t i = 1; i <= kHwndStackCapacity; ++i) {
        HwndStack::push(fakeWindow(i));
    }
    EXPECT_EQ(HwndStack::top(), fakeWindow(5));
    EXPECT_DEATH(HwndStack::push(fakeWindow(6)),
                 "^FATAL: \\(HWNDS \\(1\\)\\) HwndStack::push overflow\n");
    EXPECT_EQ(HwndStack::count(), kHwndStackCapacity);
}

TEST_F(HwndStackTest, SlotsAreOneTrackedBlock) {
    EXPECT_EQ(HwndStack::count(), 0);
    std::int32_t before = MemTrack::liveBytes();
    HwndStack::destroy();
    // Destroy returns exactly kHwndStackCapacity handles' worth of bytes, so all slots come from
    // one block made by create. The stack is created again so that TearDown's destroy has
    // something to free.
    EXPECT_EQ(MemTrack::liveBytes(), before - kHwndStackCapacity * std::int32_t(sizeof(HWND)));
    HwndStack::create();
}

TEST(HwndStackLifecycle, PushBeforeCreateIsFatal) {
    // No fixture runs here, so create was never called and the first push dies.
    EXPECT_DEATH(HwndStack::push(fakeWindow(1)), "HwndStack::push !create");
}

} // namespace

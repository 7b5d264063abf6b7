// A test fixture that starts the support library the way the programs do: tracked memory and a
// window stack whose bottom entry is empty, so boxes have no owner until a window is pushed.
#pragma once
#include "HwndStck.h"
#include "MemTrack.h"

#include <gtest/gtest.h>

class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        MemTrack::init();
        HwndStack::create();
        HwndStack::push(nullptr);
    }
    void TearDown() override { HwndStack::destroy(); }
};

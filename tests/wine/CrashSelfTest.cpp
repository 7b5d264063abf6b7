// Test programs that must fail: a crash after a thread ran, and an end with status 0 before the
// runner's closing summary. The suite runs each one expecting it to be reported as failed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

TEST(MustFail, CrashAfterAThreadRan) {
    std::thread([] {}).join();
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

TEST(MustFail, EndWithStatusZeroBeforeTheSummary) {
    std::exit(0);
}

TEST(MustFail, NeverReached) {
    SUCCEED();
}

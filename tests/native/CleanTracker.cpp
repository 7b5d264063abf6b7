// Every test starts from a clean tracker: records left by earlier tests would slow each release
// and let one test's blocks answer for another's.
#include "MemTrack.h"

#include <gtest/gtest.h>

namespace {

class CleanTracker : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { MemTrack::reset(); }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanTracker);
    return true;
}();

} // namespace

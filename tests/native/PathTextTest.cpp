// The shape of folder paths as text.
#include "PathText.h"

#include <gtest/gtest.h>

namespace {

TEST(PathText, AbsoluteFolderPathsAndDriveRoots) {
    struct Case {
        const char* path;
        bool absoluteFolder;
        bool driveRoot;
    };
    const Case cases[] = {
        {"C:\\Games\\Dark Tide\\", true, false},
        {"c:\\x\\", true, false},
        {"C:\\", true, true},
        {"C:\\Games\\Dark Tide", false, false},
        {"C:Games\\", false, false},
        {"Games\\Dark Tide\\", false, false},
        {"\\Games\\", false, false},
        {"\\\\server\\share\\", false, false},
        {"1:\\Games\\", false, false},
        {"C:", false, false},
        {"C", false, false},
        {"", false, false},
        {nullptr, false, false},
    };
    for (const Case& c : cases) {
        const char* shown = c.path != nullptr ? c.path : "(null)";
        EXPECT_EQ(isAbsoluteFolderPath(c.path), c.absoluteFolder) << shown;
        EXPECT_EQ(isDriveRoot(c.path), c.driveRoot) << shown;
    }
}

} // namespace

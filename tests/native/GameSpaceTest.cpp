// Byte counts as people read them, and the install's free-space test on one and on two drives.
#include "GameSpace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(ByteCountTest, CommasSeparateGroupsOfThreeDigits) {
    struct Case {
        std::uint64_t count;
        const char* text;
    };
    // Groups are counted from the right, so 1234 becomes "1,234" and a leading group may hold one
    // to three digits.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234, "1,234"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {UINT64_MAX, "18,446,744,073,709,551,615"},
    };
    // Each case is written into a buffer of kByteCountCapacity characters. The largest 64-bit
    // count has 20 digits and 6 separators, 26 characters, and the check after the loop pins the
    // capacity at exactly that plus the terminator.
    for (const Case& c : cases) {
        char text[kByteCountCapacity];
        formatByteCount(c.count, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.count;
    }
    EXPECT_EQ(std::string("18,446,744,073,709,551,615").size() + 1, kByteCountCapacity);
}

TEST(ByteCountTest, TheReadersLanguageMayGroupDigitsWithAnotherCharacter) {
    char text[kByteCountCapacity];
    formatByteCount(1234567, text, sizeof text, '.');
    EXPECT_STREQ(text, "1.234.567");
    // '\xA0' is a single byte used as the separator. The expected text is split into adjacent
    // literals so the hex escape cannot swallow the digits after it.
    formatByteCount(UINT64_MAX, text, sizeof text, '\xA0');
    EXPECT_STREQ(text, "18\xA0"
                       "446\xA0"
                       "744\xA0"
                       "073\xA0"
                       "709\xA0"
                       "551\xA0"
                       "615");
}

// A 6-byte buffer holds five characters and the terminator, so 1,234,567 is cut to "1,234". With a
// size of 1 only the terminator fits, which overwrites the "xxxxx" with an empty string.
TEST(ByteCountTest, ASmallBufferKeepsTheLeadingDigits) {
    char text[6] = "xxxxx";
    formatByteCount(1234567, text, sizeof text);
    EXPECT_STREQ(text, "1,234");
    formatByteCount(1234567, text, 1);
    EXPECT_STREQ(text, "");
}

// A need that exactly equals the free space fails, so the need must be strictly below it.
TEST(InstallSpaceTest, EachNeedMustStayBelowTheFreeSpaceOfItsDrive) {
    struct Case {
        const char* name;
        DriveNeed install;
        DriveNeed group;
        bool fits;
        SpaceShortage shortage;
    };
    // When both paths are on one drive, the two needs add up and are checked against that drive's
    // space. For example, 70 + 90 = 160 against 150 free is reported as required 160 and available
    // 150, named by the install path's letter. On two drives each need stands alone, and the
    // group's drive is reported first. Past 64 bits, UINT64_MAX + 1 does not wrap to a fitting 1:
    // the required amount stays at UINT64_MAX.
    const Case cases[] = {
        {"same drive, room", {"d:\\games\\", 70, 101}, {"D:\\WINDOWS\\", 30, 101}, true, {}},
        // The lower-case install letter and the upper-case Windows letter are one drive.
        {"same drive, exactly full",
         {"c:\\games\\", 70, 100},
         {"C:\\WINDOWS\\", 30, 100},
         false,
         {'c', 100, 100}},
        {"same drive, short",
         {"c:\\games\\", 70, 150},
         {"C:\\WINDOWS\\", 90, 150},
         false,
         {'c', 150, 160}},
        {"two drives, room", {"d:\\games\\", 70, 71}, {"C:\\WINDOWS\\", 30, 31}, true, {}},
        {"two drives, install exactly full",
         {"d:\\games\\", 70, 70},
         {"C:\\WINDOWS\\", 30, 31},
         false,
         {'d', 70, 70}},
        {"two drives, group exactly full",
         {"d:\\games\\", 70, 71},
         {"C:\\WINDOWS\\", 30, 30},
         false,
         {'C', 30, 30}},
        // The group's drive is named even when the install drive is short as well.
        {"two drives, both short",
         {"d:\\games\\", 70, 10},
         {"C:\\WINDOWS\\", 30, 10},
         false,
         {'C', 10, 30}},
        {"needs beyond 64 bits",
         {"c:\\", UINT64_MAX, UINT64_MAX},
         {"c:\\", 1, UINT64_MAX},
         false,
         {'c', UINT64_MAX, UINT64_MAX}},
    };
    for (const Case& c : cases) {
        // The shortage starts as '?' and zeros, so a failing call that never fills it in shows up
        // as a mismatch.
        SpaceShortage shortage{'?', 0, 0};
        EXPECT_EQ(installFits(c.install, c.group, shortage), c.fits) << c.name;
        if (!c.fits) {
            EXPECT_EQ(shortage.drive, c.shortage.drive) << c.name;
            EXPECT_EQ(shortage.available, c.shortage.available) << c.name;
            EXPECT_EQ(shortage.required, c.shortage.required) << c.name;
        }
    }
}

} // namespace

// highres.txt reading, the screen-size and layout stores, and the hook bytes.
#include "HostPatches.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Fields may be split by any whitespace including tab and CR LF, a leading plus sign is accepted,
// words after the third are ignored, and a long word is cut to 29 characters, as the 40-character
// case shows.
TEST(HighresTest, ThreeFieldsAreReadLikeTheHostsFormat) {
    struct Case {
        std::string text;
        int width, height;
        const char* word;
    };
    const Case cases[] = {
        {"1024 768 Farreach", 1024, 768, "Farreach"},
        {"  800\r\n600\tword\r\n", 800, 600, "word"},
        {"+1280 +1024 x y z", 1280, 1024, "x"},
        {"640 480 " + std::string(40, 'w'), 640, 480, "wwwwwwwwwwwwwwwwwwwwwwwwwwwww"},
        {"2147483647 1 w", 2147483647, 1, "w"},
    };
    for (const Case& c : cases) {
        Highres highres;
        ASSERT_TRUE(parseHighres(c.text.data(), c.text.size(), highres)) << c.text;
        EXPECT_EQ(highres.width, c.width) << c.text;
        EXPECT_EQ(highres.height, c.height) << c.text;
        EXPECT_STREQ(highres.text, c.word) << c.text;
    }
}

TEST(HighresTest, AFileWithoutThreeUsableFieldsIsLikeNoFile) {
    // Each case lacks a field, has a non-numeric, zero, negative or over-INT_MAX size, or has an
    // embedded NUL before the word, which ends the text there.
    const std::string cases[] = {
        "",
        "1024",
        "1024 768",
        "1024 768   \r\n",
        "1024x768 word",
        "width 768 word",
        "0 768 word",
        "1024 0 word",
        "-1024 768 word",
        "1024 -768 word",
        "2147483648 768 word",
        "99999999999999999999 768 word",
        "- 768 word",
        std::string("1024 768 \0word", 14),
    };
    for (const std::string& text : cases) {
        Highres highres;
        // The sentinel text, with the 640 by 480 that a fresh Highres holds, shows that a refused
        // parse writes none of the three fields.
        std::strcpy(highres.text, "kept");
        EXPECT_FALSE(parseHighres(text.data(), text.size(), highres)) << text;
        EXPECT_EQ(highres.width, 640) << text;
        EXPECT_EQ(highres.height, 480) << text;
        EXPECT_STREQ(highres.text, "kept") << text;
    }
    Highres highres;
    // A null buffer is refused even with a nonzero length.
    EXPECT_FALSE(parseHighres(nullptr, 10, highres));
}

TEST(HighresTest, ReadingStopsAtTheGivenLength) {
    const char text[] = "1024 768 wordXYZ";
    Highres highres;
    // Length 13 ends right after word, so the XYZ past it is never read; length 9 leaves only the
    // two numbers and a space, with no third field.
    ASSERT_TRUE(parseHighres(text, 13, highres));
    EXPECT_STREQ(highres.text, "word");
    EXPECT_FALSE(parseHighres(text, 9, highres));
}

// Returns the value of the first store at the address; a missing store becomes a test failure with
// value 0 rather than a crash.
std::uint32_t valueAt(const HostStore* begin, const HostStore* end, std::uint32_t address) {
    for (const HostStore* store = begin; store != end; ++store) {
        if (store->address == address) {
            return store->value;
        }
    }
    ADD_FAILURE() << "no store at 0x" << std::hex << address;
    return 0;
}

TEST(HostStoresTest, ScreenSizeStoresSetWidthHeightAndHeightLessTheStatusBar) {
    // At 1024 by 768 the height less the status bar is 688, so the bar takes 80 lines; the loop
    // expects nine stores of that height and ten of the width, counting the one at 0x43F619, and
    // every one a Set.
    const auto stores = screenSizeStores(1024, 768);
    EXPECT_EQ(valueAt(stores.begin(), stores.end(), 0x43F619), 1024u);
    EXPECT_EQ(valueAt(stores.begin(), stores.end(), 0x43F622), 768u);
    int heights = 0;
    int widths = 0;
    for (const HostStore& store : stores) {
        EXPECT_EQ(store.kind, StoreKind::Set) << std::hex << store.address;
        heights += store.value == 688u;
        widths += store.value == 1024u;
    }
    EXPECT_EQ(heights, 9);
    EXPECT_EQ(widths, 10);
}

TEST(HostStoresTest, LayoutMovesBySizeDependentOffsets) {
    struct Case {
        int width, height;
        std::int32_t dx, dy, panelShift, markerShift;
        float scale;
    };
    // dx and dy are half the width over 640 and half the height over 480, rounded down so 641 by
    // 481 gives 0 and 0; panelShift is dx minus 1 and markerShift is dy plus 30, e.g. 1024 by 768
    // gives 192, 144, 191, 174.
    const Case cases[] = {
        {1024, 768, 192, 144, 191, 174, 14.0f},
        {800, 600, 80, 60, 79, 90, 10.0f},
        {1280, 1024, 320, 272, 319, 302, 0.0f},
        {641, 481, 0, 0, -1, 30, 0.0f},
    };
    constexpr std::uint32_t kScaleAddress = 0x10002000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const auto stores = layoutStores(c.width, c.height, kScaleAddress);
        const auto value = [&](std::uint32_t address) {
            // Values are read back as signed, so the Add of -1 at 641 by 481 compares as -1.
            return static_cast<std::int32_t>(valueAt(stores.begin(), stores.end(), address));
        };
        EXPECT_EQ(value(0x4A1E49), c.dy);
        EXPECT_EQ(value(0x4EEE04), c.dy);
        EXPECT_EQ(value(0x4A1E59), c.dx);
        EXPECT_EQ(value(0x409060), c.dx);
        EXPECT_EQ(value(0x4A1EA2), c.height - 480);
        EXPECT_EQ(value(0x4A17ED), c.height - 480);
        EXPECT_EQ(value(0x4A17FA), c.width - 640);
        EXPECT_EQ(value(0x4EEDF8), c.panelShift);
        EXPECT_EQ(value(0x4EEE00), c.panelShift);
        EXPECT_EQ(value(0x40905B), c.markerShift);
        EXPECT_EQ(layoutScaleFor(c.width), c.scale);
        // layoutValues gives dx, dy, dx plus 239 and dy plus 180, e.g. 192, 144, 431, 324 at 1024
        // by 768.
        const std::array<std::int32_t, 4> pushed = {c.dx, c.dy, c.dx + 239, c.dy + 180};
        EXPECT_EQ(layoutValues(c.width, c.height), pushed);
        // Every layout store adds its offset to the value already there, except the one at
        // 0x4A2037, which is set to the address of the scale.
        for (const HostStore& store : stores) {
            EXPECT_EQ(store.kind, store.address == 0x4A2037 ? StoreKind::Set : StoreKind::Add)
                << std::hex << store.address;
        }
        EXPECT_EQ(valueAt(stores.begin(), stores.end(), 0x4A2037), kScaleAddress);
    }
}

TEST(HostStoresTest, AddWrapsAroundAndSetReplaces) {
    // Add works modulo 2 to the 32: 0xFFFFFFF0 plus 0x20 wraps to 0x10, and -3 stored unsigned
    // takes 10 down to 7; Set ignores the old value.
    EXPECT_EQ(storedValue({0x401000, StoreKind::Add, 0x20}, 0xFFFFFFF0u), 0x10u);
    EXPECT_EQ(storedValue({0x401000, StoreKind::Add, static_cast<std::uint32_t>(-3)}, 10u), 7u);
    EXPECT_EQ(storedValue({0x401000, StoreKind::Set, 1024}, 0xCCCCCCCCu), 1024u);
}

TEST(HostStoresTest, HooksPushTheRoutineAndReturnToIt) {
    // Each hook holds 0x68, then the routine's address low byte first (0x12345678 gives 78 56 34
    // 12), then 0xC3; the layout hook has two more bytes after those six.
    const std::array<std::uint8_t, 6> movie = {0x68, 0x78, 0x56, 0x34, 0x12, 0xC3};
    EXPECT_EQ(movieHookBytes(0x12345678), movie);
    const std::array<std::uint8_t, 8> layout = {0x68, 0x0D, 0xF0, 0xAD, 0x0B, 0xC3, 0x8B, 0x11};
    EXPECT_EQ(layoutHookBytes(0x0BADF00D), layout);
    // Execution resumes right after the six-byte movie hook, and for the layout hook after its
    // first six bytes, so the last two of its eight bytes sit at the return point.
    EXPECT_EQ(kMovieHookSite + movie.size(), kMovieHookReturn);
    EXPECT_EQ(kLayoutHookSite + 6, kLayoutHookReturn);
}

} // namespace

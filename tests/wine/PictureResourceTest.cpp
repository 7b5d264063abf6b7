// Pictures come only from palette bitmaps that lie wholly inside their resource; an Insert-CD
// window with another kind is a fatal report.
#include "DpiScale.h"
#include "FatalBoxes.h"
#include "InsertCd.h"
#include "PalettePicture.h"
#include "PictureResources.h"
#include "RegGame.h"

#include "InstallerTest.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(PictureResources, OnlyPaletteBitmapsWhollyInsideTheirResourceAreTaken) {
    struct Case {
        int id;
        const char* what;
        bool taken;
    };
    const Case cases[] = {
        {PICTURE_PALETTE_8, "256 colours", true},
        {PICTURE_PALETTE_4, "16 colours", true},
        {PICTURE_PALETTE_1, "2 colours, rows padded", true},
        {PICTURE_PIXELS_CUT, "one pixel byte missing", false},
        {PICTURE_TABLE_CUT, "colour table shorter than its count", false},
        {PICTURE_TRUE_COLOUR, "24 bits, no palette", false},
        {PICTURE_TOO_MANY_COLOURS, "257 colours", false},
        {PICTURE_RUN_LENGTH, "run-length compressed", false},
        {PICTURE_TOP_DOWN, "negative height", false},
        {PICTURE_NO_WIDTH, "width 0", false},
        {PICTURE_HEADER_TOO_LONG, "header size past the resource", false},
        {PICTURE_HEADER_TOO_SHORT, "old 12-byte header", false},
        {PICTURE_HUGE_ROWS, "rows that no resource could hold", false},
        {299, "no such resource", false},
    };
    HMODULE library = LoadLibraryA("picture_resources.dll");
    ASSERT_NE(library, nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(lockPaletteBitmap(library, c.id) != nullptr, c.taken) << c.what;
    }
    FreeLibrary(library);
}

// A picture is given at 96 DPI: at another scale it is drawn at that many times its size, and a
// plain picture stays plain (the filter mixes nothing in); at 96 DPI it is drawn as it is.
TEST(PictureResources, APictureIsScaledByTheDisplaysDpiAndKeepsItsColours) {
    struct Case {
        UINT dpi;
        LONG width;
        LONG height;
    };
    // The picture is 5 x 3 pixels of one colour; sizes round to the nearest pixel.
    const Case cases[] = {{120, 6, 4}, {144, 8, 5}, {192, 10, 6}, {288, 15, 9}};
    HMODULE library = LoadLibraryA("picture_resources.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(scaledBitmapResource(library, PICTURE_PLAIN, kBaseDpi), nullptr);
    const RGBQUAD colour = lockPaletteBitmap(library, PICTURE_PLAIN)->bmiColors[200];
    const DWORD expected =
        DWORD(colour.rgbRed) << 16 | DWORD(colour.rgbGreen) << 8 | colour.rgbBlue;
    for (const Case& c : cases) {
        HBITMAP scaled = scaledBitmapResource(library, PICTURE_PLAIN, c.dpi);
        ASSERT_NE(scaled, nullptr) << c.dpi;
        DIBSECTION section{};
        ASSERT_EQ(GetObjectA(scaled, sizeof section, &section), int(sizeof section)) << c.dpi;
        EXPECT_EQ(section.dsBm.bmWidth, c.width) << c.dpi;
        EXPECT_EQ(section.dsBm.bmHeight, c.height) << c.dpi;
        const auto* pixels = static_cast<const DWORD*>(section.dsBm.bmBits);
        for (LONG i = 0; i < c.width * c.height; ++i) {
            EXPECT_EQ(pixels[i] & 0xFFFFFF, expected) << c.dpi << ", pixel " << i;
        }
        DeleteObject(scaled);
    }
    FreeLibrary(library);
}

class BadInsertCdTest : public InstallerTest {};

TEST_F(BadInsertCdTest, APictureRunningPastItsResourceIsAFatalReport) {
    std::strcpy(RegGame::sourcePath(), "X:\\no-such-source\\");
    EXPECT_FATAL(findFileOnCd("install.iff", nullptr),
                 "Fatal box: \\(TRANS \\(2\\)\\) Bitmap 110 of the 'Insert CD' dialogbox is not a "
                 "palette bitmap");
}

} // namespace

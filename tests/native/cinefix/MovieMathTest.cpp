// Picture placement, letter-box, caption band, caption timing and caption font size.
#include "MovieMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Compares edge by edge so a failure names both the edge and the case.
void expectBox(const Box& box, const Box& expected, const std::string& what) {
    EXPECT_EQ(box.left, expected.left) << what;
    EXPECT_EQ(box.top, expected.top) << what;
    EXPECT_EQ(box.right, expected.right) << what;
    EXPECT_EQ(box.bottom, expected.bottom) << what;
}

TEST(MovieMathTest, PictureLosesSixtyFourLinesAtEachEdgeAndFillsTheWidth) {
    struct Case {
        int nativeWidth, nativeHeight, overlayWidth, overlayHeight;
        int movieHeight, letterboxHeight;
        float aspect;
        Box destination;
    };
    // Trace of the first case: 480 rows less 64 at each edge leave 352, the aspect is 704/352 = 2,
    // the picture fills 1024 wide and 512 high, centred at (768-512)/2 = 128; the last case is
    // taller than the overlay, so its top goes negative.
    const Case cases[] = {
        {704, 480, 1024, 768, 352, 512, 2.0f, {0, 128, 1024, 640}},
        {704, 480, 800, 600, 352, 400, 2.0f, {0, 100, 800, 500}},
        {704, 608, 1024, 768, 480, 698, 704.0f / 480.0f, {0, 35, 1024, 733}},
        {704, 129, 1024, 768, 1, 1, 704.0f, {0, 383, 1024, 385}},
        {352, 1024, 1024, 768, 896, 2606, 352.0f / 896.0f, {0, -919, 1024, 1687}},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.nativeWidth) + " x " +
                                 std::to_string(c.nativeHeight) + " on " +
                                 std::to_string(c.overlayWidth);
        PicturePlacement placement;
        ASSERT_TRUE(
            placePicture(c.nativeWidth, c.nativeHeight, c.overlayWidth, c.overlayHeight, placement))
            << what;
        EXPECT_EQ(placement.movieWidth, c.nativeWidth) << what;
        EXPECT_EQ(placement.movieHeight, c.movieHeight) << what;
        EXPECT_FLOAT_EQ(placement.letterbox.aspect, c.aspect) << what;
        EXPECT_EQ(placement.letterbox.height, c.letterboxHeight) << what;
        EXPECT_EQ(placement.letterbox.top, c.destination.top) << what;
        expectBox(placement.source, {0, 64, c.nativeWidth, c.nativeHeight - 64}, what);
        expectBox(placement.destination, c.destination, what);
    }
}

TEST(MovieMathTest, NoPictureLeftMeansNoPlacement) {
    struct Case {
        int width, height;
    };
    // Refused: 128 rows or fewer leave nothing after the two 64-row cuts, and so are non-positive
    // or oversized extents, including a height of INT_MAX.
    const Case cases[] = {{704, 128},
                          {704, 100},
                          {704, 0},
                          {0, 480},
                          {-704, 480},
                          {704, -480},
                          {kMaxExtent + 1, 480},
                          {704, INT_MAX}};
    for (const Case& c : cases) {
        PicturePlacement placement{};
        EXPECT_FALSE(placePicture(c.width, c.height, 1024, 768, placement))
            << c.width << " x " << c.height;
    }
}

TEST(MovieMathTest, LetterboxOfTheDefaultMovieSize) {
    Letterbox letterbox{};
    // Arguments are the overlay size, then the movie size: 1024/(704/480) is about 698.2, kept as
    // 698, with top (768-698)/2 = 35; a zero overlay gives an empty letterbox, while a zero movie
    // height and the extreme sizes below are refused.
    ASSERT_TRUE(letterboxFor(1024, 768, 704, 480, letterbox));
    EXPECT_EQ(letterbox.height, 698);
    EXPECT_EQ(letterbox.top, 35);
    ASSERT_TRUE(letterboxFor(0, 0, 704, 480, letterbox));
    EXPECT_EQ(letterbox.height, 0);
    EXPECT_EQ(letterbox.top, 0);
    EXPECT_FALSE(letterboxFor(1024, 768, 704, 0, letterbox));
    EXPECT_FALSE(letterboxFor(INT_MAX, 768, 704, 480, letterbox));
    EXPECT_FALSE(letterboxFor(1024, INT_MIN, 704, 480, letterbox));
    EXPECT_FALSE(letterboxFor(kMaxExtent, 768, 1, kMaxExtent, letterbox));
}

TEST(MovieMathTest, CaptionBandIsTheStripUnderATwoToOnePicture) {
    // The band runs from the bottom of a centred 2:1 picture to the overlay bottom: at 1024 by 768
    // the picture is 512 high, from 128 to 640.
    expectBox(captionBand(1024, 768), {0, 640, 1024, 768}, "1024 x 768");
    expectBox(captionBand(800, 600), {0, 500, 800, 600}, "800 x 600");
    expectBox(captionBand(1280, 1024), {0, 832, 1280, 1024}, "1280 x 1024");
    expectBox(captionBand(641, 481), {0, 401, 641, 481}, "641 x 481");
}

TEST(MovieMathTest, CaptionFrameRunsFourFifthsOfASecondAheadAtFifteenFrames) {
    struct Case {
        long long position;
        int frame;
    };
    // Positions count 10,000,000 per second: one second adds 15 frames, position 0 already gives
    // 12 (0.8 s at 15 frames), half a second gives 19.5 kept as 19, and the largest and smallest
    // positions clamp to the int limits.
    const Case cases[] = {
        {0, 12},          {10000000, 27},       {5000000, 19},
        {-20000000, -18}, {LLONG_MAX, INT_MAX}, {LLONG_MIN, INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(captionFrameIndex(c.position), c.frame) << c.position;
    }
}

TEST(MovieMathTest, CaptionFontScalesWithTheOverlayWidth) {
    struct Case {
        int overlayWidth, height, width;
    };
    // The listed sizes fit overlay width times 35/1024 for the height and times 14/1024 for the
    // width, rounded down: 800 gives 27.3 and 10.9, so 27 and 10; INT_MAX still gives positive
    // values.
    for (const Case& c : {Case{1024, 35, 14}, Case{800, 27, 10}, Case{640, 21, 8}, Case{0, 0, 0},
                          Case{INT_MAX, 73400319, 29360127}}) {
        const FontSize size = captionFontSize(c.overlayWidth);
        EXPECT_EQ(size.height, c.height) << c.overlayWidth;
        EXPECT_EQ(size.width, c.width) << c.overlayWidth;
    }
}

} // namespace

// The candidate paths of a movie the host asks for, and the caption code of its name.
#include "MovieSearch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MovieSearchTest, CodeIsTheFourCharactersBeforeTheExtension) {
    struct Case {
        const char* name;
        bool found;
        const char* code;
    };
    const std::string tooLong = std::string(kMoviePathCapacity, 'a');
    // The last four characters count as the extension whether or not they hold a dot, so abcdefgh
    // gives abcd; seven characters or fewer, null, or a name as long as the buffer give no code,
    // and then the code is left empty, not junk.
    const Case cases[] = {
        {"intro0042.vob", true, "0042"},
        {"c:\\movies\\end0000.dat", true, "0000"},
        {"abcdefgh", true, "abcd"},
        {"abcdefg", false, ""},
        {"a.vob", false, ""},
        {"", false, ""},
        {nullptr, false, ""},
        {tooLong.c_str(), false, ""},
    };
    for (const Case& c : cases) {
        MovieCode code = "junk";
        EXPECT_EQ(movieCodeOf(c.name, code), c.found) << (c.name ? c.name : "(null)");
        EXPECT_STREQ(code, c.code) << (c.name ? c.name : "(null)");
    }
}

TEST(MovieSearchTest, OnlyFourZeroDigitsMeanNoCaptions) {
    // Any other code, the empty one included, is not silent.
    const MovieCode silent = "0000";
    const MovieCode spoken = "0042";
    const MovieCode none = "";
    EXPECT_TRUE(isSilentCode(silent));
    EXPECT_FALSE(isSilentCode(spoken));
    EXPECT_FALSE(isSilentCode(none));
}

TEST(MovieSearchTest, CandidatesReplaceTheLastThreeCharacters) {
    const char* const expected[] = {"intro0042.vob", "intro0042.avi", "intro0042.wmv",
                                    "intro0042.mp4", "intro0042.mpg", "intro0042.mpeg"};
    for (std::size_t i = 0; i < kMovieExtensions.size(); ++i) {
        char path[kMoviePathCapacity];
        // The last three characters of the name are replaced by the extension and the directory
        // goes in front, so mpeg makes the name one character longer.
        ASSERT_TRUE(candidatePath("", "intro0042.dat", kMovieExtensions[i], path));
        EXPECT_STREQ(path, expected[i]);
        ASSERT_TRUE(
            candidatePath("C:\\Game\\Movies\\", "intro0042.dat", kMovieExtensions[i], path));
        EXPECT_EQ(std::string(path), std::string("C:\\Game\\Movies\\") + expected[i]);
    }
    char path[kMoviePathCapacity];
    // A null directory counts as empty; a three-character name is replaced whole, while a shorter
    // or null name is refused.
    ASSERT_TRUE(candidatePath(nullptr, "abc", "mpeg", path));
    EXPECT_STREQ(path, "mpeg");
    EXPECT_FALSE(candidatePath("", "ab", "vob", path));
    EXPECT_FALSE(candidatePath("", nullptr, "vob", path));
}

TEST(MovieSearchTest, APathThatWouldNotFitTheBufferIsSkipped) {
    char path[kMoviePathCapacity];
    const std::string directory(400, 'd');
    // 499 characters is one less than the buffer, leaving room for the terminator; mpeg adds one
    // more, so that path no longer fits and is refused rather than cut.
    const std::string fits = std::string(95, 'n') + ".dat"; // 400 + 96 + 3 = 499 characters
    ASSERT_TRUE(candidatePath(directory.c_str(), fits.c_str(), "mpg", path));
    EXPECT_EQ(std::string(path).size(), kMoviePathCapacity - 1);
    EXPECT_FALSE(candidatePath(directory.c_str(), fits.c_str(), "mpeg", path));
    const std::string longName(kMoviePathCapacity + 20, 'n');
    // A name or a directory alone longer than the buffer is refused as well.
    EXPECT_FALSE(candidatePath("", longName.c_str(), "vob", path));
    EXPECT_FALSE(candidatePath(longName.c_str(), "intro0042.dat", "vob", path));
}

} // namespace

// The text source reader of the install.iff builder: what it accepts and every source it refuses.
#include "TextSource.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(TextSource, ReadsIdsInOrderWithTextsAsTheyStand) {
    // '#' lines and blank lines are skipped, an id alone gives an empty text, a CR before the LF
    // is dropped, and only the first blank after the id separates it from the text.
    std::istringstream source("# comment\n"
                              "0\n"
                              "\n"
                              "1 C:\\Games\\Dark Tide\\\r\n"
                              "2  two blanks keep one\n");
    std::vector<std::string> texts;
    std::string error;
    // The count 3 asks for ids 0 to 2.
    ASSERT_TRUE(readTextSource(source, 3, texts, error)) << error;
    EXPECT_EQ(texts,
              (std::vector<std::string>{"", "C:\\Games\\Dark Tide\\", " two blanks keep one"}));
}

TEST(TextSource, RefusesSourcesThatWouldShiftOrBreakTexts) {
    struct Case {
        const char* name;
        std::string source;
        const char* error;
    };
    // Ids must come in order from 0 with no gaps or repeats, and the expected line numbers count
    // from 1, including comment and blank lines.
    const Case cases[] = {
        {"missing id", "0 a\n2 c\n", "line 2: text id 1 is missing"},
        {"repeated id", "0 a\n1 b\n1 c\n", "line 3: text id 1 is repeated"},
        {"earlier id again", "0 a\n1 b\n0 c\n", "line 3: text id 0 is repeated"},
        {"id past the last", "0 a\n1 b\n2 c\n3 d\n", "line 4: text id 3 is beyond the last id 2"},
        {"missing at the end", "0 a\n1 b\n", "text id 2 is missing at the end"},
        {"percent sign", "0 a\n1 100% sure\n", "line 2: text id 1 holds a percent sign"},
        {"NUL byte", std::string("0 a\n1 b\0c\n", 10), "line 2: text id 1 holds a NUL byte"},
        {"no id", "0 a\ntext\n", "line 2: expected a text id, a blank and the text"},
        {"id glued to text", "0a\n", "line 1: expected a text id"},
        {"negative id", "-1 a\n", "line 1: expected a text id"},
    };
    for (const Case& c : cases) {
        std::istringstream source(c.source);
        std::vector<std::string> texts;
        std::string error;
        EXPECT_FALSE(readTextSource(source, 3, texts, error)) << c.name;
        // rfind at position 0 matches only when the error starts with the expected text, so
        // further detail after it is allowed.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    }
}

TEST(TextSource, GivesUtf8TextsInWindows1252) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string windows1252;
    };
    const Case cases[] = {
        {"ASCII as it stands", "C:\\Games\\Dark Tide\\", "C:\\Games\\Dark Tide\\"},
        {"German letters",
         "Gr\xC3\xB6\xC3\x9F"
         "e \xC3\xA4\xC3\xBC",
         "Gr\xF6\xDF"
         "e \xE4\xFC"},
        {"French letters", "\xC3\xA9t\xC3\xA9 \xC3\xA8 \xC3\xA7\xC5\x93",
         "\xE9t\xE9 \xE8 \xE7\x9C"},
        {"Spanish marks", "\xC2\xBF\xC3\xB1? \xC2\xA1", "\xBF\xF1? \xA1"},
        {"no-break space", "Dossier\xC2\xA0:", "Dossier\xA0:"},
        {"euro, ellipsis, quotes", "\xE2\x82\xAC\xE2\x80\xA6\xE2\x80\x9E\xE2\x80\x9C",
         "\x80\x85\x84\x93"},
    };
    for (const Case& c : cases) {
        // Each source holds a single text, so the count passed is 1.
        std::istringstream source("0 " + c.utf8 + "\n");
        std::vector<std::string> texts;
        std::string error;
        ASSERT_TRUE(readTextSource(source, 1, texts, error)) << c.name << ": " << error;
        EXPECT_EQ(texts, std::vector<std::string>{c.windows1252}) << c.name;
    }
}

TEST(TextSource, SkipsAByteOrderMarkAtTheStart) {
    // The mark is skipped before the first line, so that line is still read as a comment.
    std::istringstream source("\xEF\xBB\xBF# comment\n0 a\n");
    std::vector<std::string> texts;
    std::string error;
    ASSERT_TRUE(readTextSource(source, 1, texts, error)) << error;
    EXPECT_EQ(texts, std::vector<std::string>{"a"});
}

TEST(TextSource, RefusesWhatWindows1252CannotHoldNamingIdAndCharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // A character outside Windows-1252 is named with its UTF-8 bytes and its code point; bytes
    // that are not UTF-8 (cut short, overlong, surrogate or beyond range) are named by the 1-based
    // column of the first bad byte, as with 3 in "Gr" followed by a lone byte.
    const Case cases[] = {
        {"arrow", "Weiter \xE2\x86\x92",
         "line 2: text id 1 holds \"\xE2\x86\x92\" (U+2192), which Windows-1252 cannot hold"},
        {"Polish letter",
         "\xC5\x82\xC3\xB3"
         "d\xC5\xBA",
         "line 2: text id 1 holds \"\xC5\x82\" (U+0142)"},
        {"C1 control", "\xC2\x81", "line 2: text id 1 holds \"\xC2\x81\" (U+0081)"},
        {"emoji", "\xF0\x9F\x8E\xAE", "line 2: text id 1 holds \"\xF0\x9F\x8E\xAE\" (U+1F3AE)"},
        {"Windows-1252 byte",
         "Gr\xF6\xDF"
         "e",
         "line 2: text id 1 holds a byte sequence that is not UTF-8 at column 3"},
        {"cut short", "ab\xC3",
         "line 2: text id 1 holds a byte sequence that is not UTF-8 at column 3"},
        {"overlong slash", "\xC0\xAF",
         "line 2: text id 1 holds a byte sequence that is not UTF-8 at column 1"},
        {"surrogate", "\xED\xA0\x80",
         "line 2: text id 1 holds a byte sequence that is not UTF-8 at column 1"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80",
         "line 2: text id 1 holds a byte sequence that is not UTF-8"},
    };
    for (const Case& c : cases) {
        std::istringstream source("0 a\n1 " + c.text + "\n");
        std::vector<std::string> texts;
        std::string error;
        EXPECT_FALSE(readTextSource(source, 2, texts, error)) << c.name;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    }
}

// A translator fixes every such character at once: each text is named with all of them.
TEST(TextSource, NamesEveryCharacterThatWindows1252CannotHold) {
    std::istringstream source("0 a \xE2\x86\x92 b \xE2\x87\x92\n1 ok\n2 \xC5\x82\n");
    std::vector<std::string> texts;
    std::string error;
    EXPECT_FALSE(readTextSource(source, 3, texts, error));
    // One line per text, joined by newlines, with no newline at the end.
    EXPECT_EQ(error,
              "line 1: text id 0 holds \"\xE2\x86\x92\" (U+2192), \"\xE2\x87\x92\" (U+21D2), "
              "which Windows-1252 cannot hold\n"
              "line 3: text id 2 holds \"\xC5\x82\" (U+0142), which Windows-1252 cannot hold");
}

} // namespace

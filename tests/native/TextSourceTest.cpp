// The text source reader of the install.iff builder: what it accepts and every source it refuses.
#include "TextSource.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(TextSource, ReadsIdsInOrderWithTextsAsTheyStand) {
    std::istringstream source("# comment\n"
                              "0\n"
                              "\n"
                              "1 C:\\Games\\Dark Tide\\\r\n"
                              "2  two blanks keep one\n");
    std::vector<std::string> texts;
    std::string error;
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
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    }
}

} // namespace

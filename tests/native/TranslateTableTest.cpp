// The text table: indexing the TEXT chunk, lookups inside and outside it, and malformed files.
#include "TranslateTable.h"
#include "IffBytes.h"
#include "MemTrack.h"
#include "Translate.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace iffbytes;

namespace {

// translate gives this text for any id outside the table.
constexpr const char* kBugString = "INSTALLER BUG STRING";

// Nests the LANG children in the FORM LANG inside FORM DATA that loading looks for.
std::string textFile(const std::string& langChildren) {
    return form("DATA", form("LANG", langChildren));
}

// The Iff ends with this function, so any text read later must live beyond the file.
void load(const std::string& bytes) {
    Iff file;
    open(file, bytes);
    loadTextTable(file);
}

class TranslateTableTest : public ::testing::Test {
protected:
    // Frees the table after each test so the next one starts empty.
    void TearDown() override { freeTranslations(); }
};

TEST_F(TranslateTableTest, EveryNulEndsOneTextEmptyOnesIncluded) {
    // Five bytes with three NULs give three texts, the middle one empty.
    load(textFile(chunk("TEXT", std::string("A\0\0B\0", 5))));
    EXPECT_EQ(textTableCount(), 3);
    EXPECT_STREQ(translate(0), "A");
    EXPECT_STREQ(translate(1), "");
    EXPECT_STREQ(translate(2), "B");
    // Negative ids and both int extremes fall outside the table.
    for (std::int32_t outside : {3, -1, INT_MIN, INT_MAX}) {
        EXPECT_STREQ(translate(outside), kBugString) << "id " << outside;
    }
}

TEST_F(TranslateTableTest, TextsOutliveTheFileAndComeFromTheFirstTextChunk) {
    {
        Iff file;
        // The TEXT chunk directly under DATA, the NAME chunk, the second TEXT and the second LANG
        // are all passed over; only the first LANG's first TEXT is loaded.
        open(file, form("DATA", chunk("TEXT", std::string("beside\0", 7)) + form("INFO", "") +
                                    form("LANG", chunk("NAME", std::string("x\0", 2)) +
                                                     chunk("TEXT", std::string("first\0", 6)) +
                                                     chunk("TEXT", std::string("second\0", 7))) +
                                    form("LANG", chunk("TEXT", std::string("other\0", 6)))));
        loadTextTable(file);
        EXPECT_EQ(file.rootBlock()->child, nullptr) << "the loader closes the file's tree";
    }
    EXPECT_EQ(textTableCount(), 1);
    EXPECT_STREQ(translate(0), "first");
}

TEST_F(TranslateTableTest, ReloadReplacesAndFreeEmptiesTheTable) {
    load(textFile(chunk("TEXT", std::string("one\0two\0", 8))));
    // The second load replaces the first, so id 1 no longer exists.
    load(textFile(chunk("TEXT", std::string("three\0", 6))));
    EXPECT_EQ(textTableCount(), 1);
    EXPECT_STREQ(translate(1), kBugString);
    freeTranslations();
    EXPECT_EQ(textTableCount(), 0);
    EXPECT_STREQ(translate(0), kBugString);
}

TEST_F(TranslateTableTest, TableIsTrackedUnderTranslate) {
    MemTrack::init();
    load(textFile(chunk("TEXT", std::string("tracked\0", 8))));
    // translate(0) points at the start of the tracked block, which holds the whole 8-byte chunk,
    // NUL included.
    const MemTrackRecord* record = MemTrack::findLive(translate(0));
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->file, "tools\\Installer\\Installer\\Common\\Translate");
    EXPECT_EQ(record->size, 8);
}

TEST_F(TranslateTableTest, MalformedTableIsFatal) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // Form and chunk ids are compared with case, so the lowercase ones are not found; the messages
    // are regexes, hence the escaped parentheses.
    const Case cases[] = {
        {"top form not DATA", form("INFO", form("LANG", chunk("TEXT", std::string("a\0", 2)))),
         "!seekForm 'DATA'"},
        {"DATA without LANG", form("DATA", form("lang", chunk("TEXT", std::string("a\0", 2)))),
         "!seekForm 'LANG'"},
        {"LANG without TEXT", textFile(chunk("text", std::string("a\0", 2))), "!seekChunk 'TEXT'"},
        {"empty LANG", textFile(""), "seekChunk\\('TEXT'\\) end of data region"},
        {"empty TEXT", textFile(chunk("TEXT", "")),
         "\\(TRANS \\(3\\)\\) loadTranslations TEXT chunk is empty"},
        {"TEXT without its last NUL", textFile(chunk("TEXT", std::string("a\0b", 3))),
         "\\(TRANS \\(4\\)\\) loadTranslations TEXT chunk does not end with NUL"},
    };
    for (const Case& c : cases) {
        // Each load runs in a death test, so the fatal ends only the child process.
        EXPECT_DEATH(load(c.bytes), std::string("^FATAL: ") + c.message + "\n") << c.name;
    }
}

} // namespace

// The renderer list: numbers taken from library file names, the preferred entry, and its release.
#include "MemTrack.h"
#include "Video.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kSourcePath = "tools\\Tests\\VideoListTest";

// Gives the list a heap copy of the text made through NEW; freeList releases these descriptions
// along with the entries, and they count among the deletes checked in
// ListIsNewestFirstAndReleasedWhole.
char* trackedText(const char* text) {
    char* copy = NEW char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

class VideoListTest : public ::testing::Test {
protected:
    void SetUp() override { MemTrack::init(); }
    // Frees the list after every test, so entries left by a test that stopped at a failed
    // assertion never reach the next one.
    void TearDown() override { Video::freeList(); }

    // Adds entries in the order the libraries were found; the preference names each.
    static void found(std::initializer_list<std::int32_t> preferences) {
        // Numbers start at 1 and follow the order of the given preferences, so a case's bestNumber
        // is the position of the winner counted from 1; every entry gets version 1.0.
        std::int32_t number = 0;
        for (std::int32_t preference : preferences) {
            Video::addEntry(trackedText("renderer"), ++number, 1, 0, preference);
        }
    }
};

TEST_F(VideoListTest, NumberIsTheFirstDigitRunOfTheFileName) {
    struct Case {
        const char* fileName;
        std::int32_t number;
    };
    // The number ends at the first non-digit and only the first run counts: gl_10x gives 10,
    // gl_3d5 gives 3, leading zeros drop so 007 gives 7, and 2147483647 is the largest value
    // accepted.
    for (const Case& c :
         {Case{"gl_2.dll", 2}, Case{"gl_10x.dll", 10}, Case{"gl_007.dll", 7}, Case{"gl_6.dll", 6},
          Case{"gl_3d5.dll", 3}, Case{"9.dll", 9}, Case{"gl_2147483647.dll", 2147483647}}) {
        EXPECT_EQ(Video::extractFilename(c.fileName), c.number) << c.fileName;
    }
}

TEST_F(VideoListTest, FileNameWithoutDigitsBeforeMoreTextIsFatal) {
    // Each name gets the fatal report: no digits, digits with nothing after them (gl_12, 7), an
    // empty name, or a run past 2147483647; the parentheses are escaped because the expected text
    // is a regular expression.
    for (const char* fileName :
         {"gl_.dll", "gl_12", "7", "", "gl_x.dll", "gl_2147483648.dll", "gl_99999999999999.dll"}) {
        EXPECT_DEATH(Video::extractFilename(fileName),
                     "FATAL: \\(VID \\(6\\)\\) Video::extractFilename bad filename: '" +
                         std::string(fileName) + "'\n")
            << fileName;
    }
}

TEST_F(VideoListTest, BestIsTheHighestPreferenceAndAmongEqualsTheLibraryFoundLast) {
    struct Case {
        const char* name;
        std::initializer_list<std::int32_t> preferences;
        std::int32_t bestNumber; // 0: none
    };
    // Trace of higher found first: entries 1 to 4 carry 9, 2, 9, 4, so entries 1 and 3 tie at 9
    // and the later one, 3, wins; with negatives the highest, -2, still wins, and the extremes
    // pick the INT32_MAX entry.
    const Case cases[] = {
        {"no library", {}, 0},
        {"one library", {5}, 1},
        {"two equal", {3, 3}, 2},
        {"three equal", {0, 0, 0}, 3},
        {"higher found first", {9, 2, 9, 4}, 3},
        {"strictly higher found last", {1, 1, 2}, 3},
        {"negative preferences", {-5, -2, -7}, 2},
        {"extremes", {INT32_MIN, INT32_MAX, INT32_MIN}, 2},
    };
    for (const Case& c : cases) {
        found(c.preferences);
        const RendererEntry* best = Video::findBest();
        if (c.bestNumber == 0) {
            EXPECT_EQ(best, nullptr) << c.name;
        } else {
            ASSERT_NE(best, nullptr) << c.name;
            EXPECT_EQ(best->number, c.bestNumber) << c.name;
        }
        // Empties the list between cases; found restarts its numbering at 1, so each case sees
        // only its own entries.
        Video::freeList();
    }
}

TEST_F(VideoListTest, ListIsNewestFirstAndReleasedWhole) {
    // Counters are taken before the adds so that the release is measured against whatever was
    // already tracked.
    const std::int32_t bytes = MemTrack::liveBytes();
    const std::int32_t deletes = MemTrack::deleteCount();
    Video::addEntry(trackedText("first"), 2, 1, 0, 0);
    Video::addEntry(trackedText("second"), 7, 3, 4, 5);
    // Each add goes to the front, so the entry numbered 7, added second, is the head and the first
    // entry is its successor.
    const RendererEntry* entry = Video::list();
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->description, "second");
    EXPECT_EQ(entry->number, 7);
    EXPECT_EQ(entry->majorVersion, 3);
    EXPECT_EQ(entry->minorVersion, 4);
    EXPECT_EQ(entry->preference, 5);
    ASSERT_NE(entry->next, nullptr);
    EXPECT_STREQ(entry->next->description, "first");
    EXPECT_EQ(entry->next->next, nullptr);
    // The entry block is recorded against Video's allocation site rather than this test's, so
    // Video allocates the entry itself while the description is the test's own copy.
    const MemTrackRecord* record = MemTrack::findLive(entry);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->file, "tools\\Installer\\Installer\\Launcher\\Video");

    Video::freeList();
    EXPECT_EQ(Video::list(), nullptr);
    EXPECT_EQ(MemTrack::liveBytes(), bytes);
    // Four deletes are each entry and its description; live bytes back at the starting value show
    // nothing of the two adds remains.
    EXPECT_EQ(MemTrack::deleteCount(), deletes + 4) << "two entries and their descriptions";
}

TEST_F(VideoListTest, LibraryFileNamesOutliveTheLibraryAndAreSharedByName) {
    // libraryFileName keeps its own copy: overwriting the source leaves the kept text unchanged,
    // the same text again returns the same pointer, a different text gets a different one, and
    // null gets the fixed fallback.
    char source[32] = "Renderer.c";
    const char* kept = Video::libraryFileName(source);
    std::strcpy(source, "overwritten");
    EXPECT_STREQ(kept, "Renderer.c");
    EXPECT_EQ(Video::libraryFileName("Renderer.c"), kept);
    EXPECT_NE(Video::libraryFileName("Other.c"), kept);
    EXPECT_STREQ(Video::libraryFileName(nullptr), "renderer library");
}

TEST_F(VideoListTest, LibraryFileNamesBeyondTheRoomAreNamedAlike) {
    // A name too long for the store gets the fallback text instead of a copy.
    EXPECT_STREQ(Video::libraryFileName(std::string(5000, 'n').c_str()), "renderer library");
    std::string name(100, 'f');
    std::vector<const char*> kept;
    for (int i = 0; i < 100; ++i) {
        // The first two characters follow i as 'A'+i%26 and 'A'+i/26, so all 100 names differ and
        // none reuses an earlier copy; the loop stops at the first fallback.
        name[0] = static_cast<char>('A' + i % 26);
        name[1] = static_cast<char>('A' + i / 26);
        const char* copy = Video::libraryFileName(name.c_str());
        if (std::strcmp(copy, "renderer library") == 0) {
            break;
        }
        EXPECT_EQ(copy, name) << "name " << i;
        kept.push_back(copy);
    }
    // Fewer than 100 copies fit, and filling the store does not drop the names kept before it.
    ASSERT_LT(kept.size(), 100u) << "the room is bounded";
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(Video::libraryFileName(kept.front()), kept.front()) << "earlier names stay";
}

} // namespace

// The English install.iff that the build makes: every id the program reads has a text to show.
#include "Iff.h"
#include "Translate.h"
#include "TranslateTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

namespace {

// The ids in 0 to 179 that the program never reads.
bool unused(std::int32_t id) {
    // Inclusive first-to-last pairs. An id inside any pair may hold an empty text, and every other
    // id below 180 must have one.
    static const std::int32_t ranges[][2] = {{0, 0},     {13, 13},   {27, 27},   {45, 50},
                                             {53, 53},   {55, 55},   {62, 69},   {99, 129},
                                             {132, 134}, {137, 140}, {150, 160}, {163, 168}};
    for (const auto& range : ranges) {
        if (id >= range[0] && id <= range[1]) {
            return true;
        }
    }
    return false;
}

class EnglishTextsTest : public ::testing::Test {
protected:
    // Loads the table from the built install.iff before each test. TearDown frees it, so each test
    // reads a freshly loaded table.
    void SetUp() override {
        Iff file(STARLANCE_INSTALL_IFF);
        loadTextTable(file);
    }
    void TearDown() override { freeTranslations(); }
};

TEST_F(EnglishTextsTest, HoldsTextsFor0To179AndEveryReadIdIsFilledAndSafe) {
    // The table holds exactly 180 texts. The '%' check covers every id, used or not, while
    // emptiness is checked only for ids outside the unused ranges.
    EXPECT_EQ(textTableCount(), 180);
    for (std::int32_t id = 0; id < 180; ++id) {
        const char* text = translate(id);
        EXPECT_EQ(std::strchr(text, '%'), nullptr) << "id " << id << ": " << text;
        if (!unused(id)) {
            EXPECT_STRNE(text, "") << "id " << id;
        }
    }
}

TEST_F(EnglishTextsTest, FolderTextsHaveTheShapesTheirUsersJoin) {
    // Id 136 is the default install folder. It must start with a letter and ":\" and be at most
    // 258 characters long.
    const char* installDir = translate(136);
    ASSERT_GE(std::strlen(installDir), 3u);
    EXPECT_LE(std::strlen(installDir), 258u);
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(installDir[0])) &&
                std::strncmp(installDir + 1, ":\\", 2) == 0)
        << installDir;
    // Ids 135 and 161 are appended after a folder, so a leading backslash would double the
    // separator.
    for (std::int32_t subPath : {135, 161}) {
        EXPECT_NE(translate(subPath)[0], '\\') << "id " << subPath << " is joined below a folder";
    }
}

} // namespace

// Every language's install.iff that the build makes: every id the program reads has a text to
// show, and the folder texts have the shapes their users join.
#include "Iff.h"
#include "Languages.h"
#include "Translate.h"
#include "TranslateTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>

// Found by GoogleTest beside LanguageTable, so that each case names its language.
void PrintTo(const LanguageTable& table, std::ostream* out) {
    *out << table.language;
}

namespace {

class LanguageTextsTest : public ::testing::TestWithParam<LanguageTable> {
protected:
    void SetUp() override {
        Iff file(GetParam().path);
        loadTextTable(file);
    }
    void TearDown() override { freeTranslations(); }
};

TEST_P(LanguageTextsTest, HoldsEveryTextAndEveryReadIdIsFilledAndSafe) {
    ASSERT_EQ(textTableCount(), kTextCount);
    for (std::int32_t id = 0; id < kTextCount; ++id) {
        const char* text = translate(id);
        EXPECT_EQ(std::strchr(text, '%'), nullptr) << "id " << id << ": " << text;
        if (isUnusedTextId(id)) {
            EXPECT_STREQ(text, "") << "id " << id << " is never read";
        } else {
            EXPECT_STRNE(text, "") << "id " << id;
        }
    }
}

TEST_P(LanguageTextsTest, FolderTextsHaveTheShapesTheirUsersJoin) {
    const char* installDir = translate(136);
    ASSERT_GE(std::strlen(installDir), 4u);
    EXPECT_LE(std::strlen(installDir), 258u);
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(installDir[0])) &&
                std::strncmp(installDir + 1, ":\\", 2) == 0)
        << installDir;
    EXPECT_EQ(installDir[std::strlen(installDir) - 1], '\\') << installDir;
    for (std::int32_t subPath : {135, 161}) {
        const char* text = translate(subPath);
        EXPECT_NE(text[0], '\\') << "id " << subPath << " is joined below a folder";
        EXPECT_NE(text[std::strlen(text) - 1], '\\') << "id " << subPath << " gets its own";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LanguageTextsTest, ::testing::ValuesIn(kLanguageTables),
                         [](const ::testing::TestParamInfo<LanguageTable>& info) {
                             return std::string(info.param.language);
                         });

} // namespace

// The install-script scanner and the destination rule, on script texts held in memory.
#include "CfgParsr.h"
#include "MemTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Record {
    std::string source;
    std::string destination;
    bool operator==(const Record& other) const {
        return source == other.source && destination == other.destination;
    }
};

std::ostream& operator<<(std::ostream& out, const Record& record) {
    return out << "{'" << record.source << "', '" << record.destination << "'}";
}

std::vector<Record> recordsOf(const ConfigParser& parser) {
    std::vector<Record> records;
    char source[260];
    char destination[260];
    for (std::int32_t n = 0;
         parser.getRecord(n, source, sizeof source, destination, sizeof destination, nullptr);
         ++n) {
        records.push_back({source, destination});
    }
    return records;
}

// Scans script into parser; the buffer outlives the call, as load's does.
bool scanScript(ConfigParser& parser, const std::string& script, ScriptError& error,
                SourceSizer sizer = nullptr,
                RecordsLeavingRoot leaving = RecordsLeavingRoot::Refused) {
    static std::vector<char> buffer;
    buffer.assign(script.begin(), script.end());
    buffer.resize(script.size() + 2);
    return parser.scan(buffer.data(), static_cast<std::int32_t>(script.size()), sizer, leaving,
                       error);
}

class ScanTest : public ::testing::Test {
protected:
    void SetUp() override { MemTrack::init(); }
};

TEST_F(ScanTest, RecordsFollowTheTokenAndDestinationRules) {
    struct Case {
        const char* script;
        std::vector<Record> records;
    };
    const Case cases[] = {
        {"", {}},
        {"\r\n\n  \t\r\n", {}},
        {"// only a comment\n\r\n// another\n", {}},
        {"a.dat \"\"\r\n", {{"a.dat", "a.dat"}}},
        {"a.dat movies\n", {{"a.dat", "movies\\a.dat"}}},
        {"sub\\a.dat movies\n", {{"sub\\a.dat", "movies\\a.dat"}}},
        {"sub\\a.dat \"\"\n", {{"sub\\a.dat", "a.dat"}}},
        {"\"my file.dat\" \"\"\n", {{"my file.dat", "my file.dat"}}},
        {"\"my file.dat\" \"my folder\"\n", {{"my file.dat", "my folder\\my file.dat"}}},
        // A tab does not end an unquoted token; leading tabs are skipped.
        {"\ta\tb.dat \"\"\n", {{"a\tb.dat", "a\tb.dat"}}},
        {"a.dat\tsub \"\"\n", {{"a.dat\tsub", "a.dat\tsub"}}},
        // A destination with a backslash is a folder path: the base name follows it once.
        {"a.dat music\\intro\n", {{"a.dat", "music\\intro\\a.dat"}}},
        {"x\\a.dat music\\intro\\\n", {{"x\\a.dat", "music\\intro\\a.dat"}}},
        // Line breaks are not needed between records; the end of the text ends a token.
        {"a.dat \"\" b.dat sub", {{"a.dat", "a.dat"}, {"b.dat", "sub\\b.dat"}}},
        {"a.dat\"sub\"\n", {{"a.dat", "sub\\a.dat"}}},
        // A quoted token also ends at a line end.
        {"\"a.dat\n\"\"\n", {{"a.dat", "a.dat"}}},
        {"a.dat \"\" // trailing comment\nb.dat \"\"\n", {{"a.dat", "a.dat"}, {"b.dat", "b.dat"}}},
        // Dots inside names are no way up.
        {"a..b.dat \"...x\"\n", {{"a..b.dat", "...x\\a..b.dat"}}},
        {".hidden \"\"\n", {{".hidden", ".hidden"}}},
    };
    for (const Case& c : cases) {
        ConfigParser parser;
        ScriptError error{};
        ASSERT_TRUE(scanScript(parser, c.script, error))
            << "script '" << c.script << "' failed at '" << error.text << "'";
        EXPECT_EQ(recordsOf(parser), c.records) << "script '" << c.script << "'";
        EXPECT_EQ(parser.getCount(), std::int32_t(c.records.size())) << c.script;
        EXPECT_EQ(parser.getTotalSize(), 0) << c.script;
    }
}

TEST_F(ScanTest, BadTextIsReportedWithWhereItFailed) {
    struct Case {
        const char* script;
        ScriptFault fault;
        const char* text;
        std::int32_t line;
    };
    constexpr ScriptFault kBad = ScriptFault::BadToken;
    constexpr ScriptFault kUnended = ScriptFault::UnendedToken;
    const Case cases[] = {
        {"a.dat \"\"\n// comment without line end", kBad, "// comment without line end ", 2},
        {"/a.dat \"\"\n", kBad, "/a.dat \"\"\n ", 0},
        {"a.dat \"\"\r\n/", kBad, "/ ", 2},
        {"a.dat \"\"\nb.dat \"sub", kUnended, "b.dat", 2},
        {"a.dat sub\n\"never closed", kUnended, "never closed ", 1},
        {"a.dat", kUnended, "a.dat", 0},
        {"a.dat \t", kUnended, "a.dat", 0},
    };
    for (const Case& c : cases) {
        ConfigParser parser;
        ScriptError error{};
        ASSERT_FALSE(scanScript(parser, c.script, error)) << c.script;
        EXPECT_EQ(error.fault, c.fault) << c.script;
        EXPECT_STREQ(error.text, c.text) << c.script;
        EXPECT_EQ(error.line, c.line) << c.script;
    }
}

// Records that would reach outside the folder they are copied from or into.
struct LeavingCase {
    const char* line;
    const char* token;
};

const LeavingCase kLeavingRoot[] = {
    {"readme.txt \"..\\Docs\"", "..\\Docs"},
    {"\"..\\PlayerStuff\\letter.txt\" \"\"", "..\\PlayerStuff\\letter.txt"},
    {"readme.txt \"Docs\\..\\..\\Other\"", "Docs\\..\\..\\Other"},
    {"readme.txt ..", ".."},
    {"readme.txt \"sub\\..\"", "sub\\.."},
    {"readme.txt \"sub/../..\"", "sub/../.."},
    {"readme.txt .", "."},
    {"readme.txt \".\\sub\"", ".\\sub"},
    {"readme.txt ...", "..."},
    {"readme.txt \".. \"", ".. "},
    {"readme.txt \"C:\\Docs\"", "C:\\Docs"},
    {"readme.txt C:Docs", "C:Docs"},
    {"readme.txt \"\\Docs\"", "\\Docs"},
    {"readme.txt \"\\\\server\\share\"", "\\\\server\\share"},
    {"readme.txt /Docs", "/Docs"},
    {"\"C:\\Windows\\win.ini\" \"\"", "C:\\Windows\\win.ini"},
    {"\"\\Windows\\win.ini\" \"\"", "\\Windows\\win.ini"},
    {"..\\letter.txt \"\"", "..\\letter.txt"},
    {"readme.txt:stream \"\"", "readme.txt:stream"},
    // A source that names a folder, not a file.
    {"\"\" \"\"", ""},
    {"sub\\ \"\"", "sub\\"},
    {"sub/ \"\"", "sub/"},
    // The base name is the record's name in its folder: a name of its own.
    {"\"sub\\/x\" \"\"", "sub\\/x"},
};

TEST_F(ScanTest, ARecordLeavingItsRootIsRefusedWithItsLine) {
    for (const LeavingCase& c : kLeavingRoot) {
        const std::string script = std::string("a.dat \"\"\n// the next line\n") + c.line + "\n";
        ConfigParser parser;
        ScriptError error{};
        ASSERT_FALSE(scanScript(parser, script, error)) << c.line;
        EXPECT_EQ(error.fault, ScriptFault::LeavesRoot) << c.line;
        EXPECT_STREQ(error.text, c.token) << c.line;
        EXPECT_EQ(error.line, 3) << c.line; // the counter of the other messages
    }
}

TEST_F(ScanTest, ARecordLeavingItsRootCanBeSkippedAlone) {
    for (const LeavingCase& c : kLeavingRoot) {
        const std::string script = std::string("a.dat \"\"\n") + c.line + "\nb.dat sub\n";
        ConfigParser parser;
        ScriptError error{};
        ASSERT_TRUE(scanScript(parser, script, error, nullptr, RecordsLeavingRoot::Skipped))
            << c.line;
        EXPECT_EQ(recordsOf(parser),
                  (std::vector<Record>{{"a.dat", "a.dat"}, {"b.dat", "sub\\b.dat"}}))
            << c.line;
    }
}

TEST_F(ScanTest, LineCounterCountsRecordsAndTheLineEndsTheyLeave) {
    // A bare line feed after a record is its terminator and counts once; a carriage return
    // or closing quote before it makes the line count twice. A comment counts its line.
    struct Case {
        const char* script;
        std::int32_t line;
    };
    const Case cases[] = {
        {"a b\nc d\n\"", 2},
        {"a b\r\nc d\r\n\"", 4},
        {"a \"\"\nc \"\"\n\"", 4},
        {"// one\n// two\na b\n\"", 3},
    };
    for (const Case& c : cases) {
        ConfigParser parser;
        ScriptError error{};
        ASSERT_FALSE(scanScript(parser, c.script, error)) << c.script;
        EXPECT_EQ(error.line, c.line) << c.script;
    }
}

// The sizer is given both names of a record: the source's length in thousands, the
// destination's in ones.
std::int64_t nameLengths(const char* srcName, const char* dstName) {
    return static_cast<std::int64_t>(std::string(srcName).size()) * 1000 +
           static_cast<std::int64_t>(std::string(dstName).size());
}

TEST_F(ScanTest, SizesComeFromTheSizerAndAddUpBeyond32Bits) {
    ConfigParser parser;
    ScriptError error{};
    ASSERT_TRUE(scanScript(parser, "a \"\"\nbb sub\n", error, nameLengths));
    std::int64_t size = 0;
    ASSERT_TRUE(parser.getRecord(1, nullptr, 0, nullptr, 0, &size));
    EXPECT_EQ(size, 2006); // "sub\\bb"
    EXPECT_EQ(parser.getTotalSize(), 3007);

    ConfigParser big;
    ASSERT_TRUE(scanScript(big, "a \"\"\nb \"\"\nc \"\"\n", error,
                           [](const char*, const char*) { return std::int64_t(3) << 30; }));
    EXPECT_EQ(big.getTotalSize(), 9 * (std::int64_t(1) << 30));
}

TEST_F(ScanTest, ClearEmptiesAndGetRecordRefusesWhatDoesNotFit) {
    ConfigParser parser;
    ScriptError error{};
    ASSERT_TRUE(scanScript(parser, "abcdef.dat sub\n", error));
    char small[10];
    char exact[15];
    EXPECT_FALSE(parser.getRecord(0, small, sizeof small, nullptr, 0, nullptr));
    EXPECT_TRUE(parser.getRecord(0, nullptr, 0, exact, sizeof exact, nullptr));
    EXPECT_STREQ(exact, "sub\\abcdef.dat");
    EXPECT_FALSE(parser.getRecord(0, nullptr, 0, small, sizeof small, nullptr));
    EXPECT_FALSE(parser.getRecord(1, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_FALSE(parser.getRecord(-1, nullptr, 0, nullptr, 0, nullptr));

    const std::int32_t live = MemTrack::liveBytes();
    parser.clear();
    EXPECT_EQ(parser.getCount(), 0);
    EXPECT_FALSE(parser.getRecord(0, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_LT(MemTrack::liveBytes(), live);
}

} // namespace

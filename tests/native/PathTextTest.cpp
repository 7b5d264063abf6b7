// The shape of folder paths as text.
#include "PathText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The cases show that an absolute folder path needs a letter, a colon, a backslash and a trailing
// backslash, so drive-relative, rooted, UNC, digit-drive, empty and null paths all fail; only
// "C:\" is a drive root.
TEST(PathText, AbsoluteFolderPathsAndDriveRoots) {
    struct Case {
        const char* path;
        bool absoluteFolder;
        bool driveRoot;
    };
    const Case cases[] = {
        {"C:\\Games\\Dark Tide\\", true, false},
        {"c:\\x\\", true, false},
        {"C:\\", true, true},
        {"C:\\Games\\Dark Tide", false, false},
        {"C:Games\\", false, false},
        {"Games\\Dark Tide\\", false, false},
        {"\\Games\\", false, false},
        {"\\\\server\\share\\", false, false},
        {"1:\\Games\\", false, false},
        {"C:", false, false},
        {"C", false, false},
        {"", false, false},
        {nullptr, false, false},
    };
    for (const Case& c : cases) {
        // Stands in for a null path in messages, because streaming a null char pointer is
        // undefined.
        const char* shown = c.path != nullptr ? c.path : "(null)";
        EXPECT_EQ(isAbsoluteFolderPath(c.path), c.absoluteFolder) << shown;
        EXPECT_EQ(isDriveRoot(c.path), c.driveRoot) << shown;
    }
}

// Every spelling Windows reads as one folder comes out as that folder's one spelling.
TEST(PathText, FolderPathsTakeTheOneSpellingWindowsReads) {
    struct Case {
        const char* path;
        const char* normal; // null: refused
    };
    // With its backslash and terminator the longest fills 260 bytes.
    const std::string longest = "C:\\" + std::string(255, 'a');
    // 3 + 255 characters plus the added backslash and the terminator make 260 bytes, which exactly
    // fills the buffer at the loop.
    const std::string longestNormal = longest + "\\";
    // One character more needs 261 bytes, so it is refused.
    const std::string tooLong = "C:\\" + std::string(256, 'a');
    // The cases show that trailing dots and blanks are stripped from each component and that ".."
    // stops at the root; slashes become single backslashes; components of only dots and blanks
    // other than "." and "..", a lone blank, and characters no name may hold are refused.
    const Case cases[] = {
        {"C:\\Games\\Dark Tide\\", "C:\\Games\\Dark Tide\\"},
        {"C:\\Games\\Dark Tide", "C:\\Games\\Dark Tide\\"},
        {"C:\\Games\\..\\DT", "C:\\DT\\"},
        {"C:\\DT\\.", "C:\\DT\\"},
        {"C:\\.\\DT\\.\\", "C:\\DT\\"},
        {"C:\\Games\\\\DT", "C:\\Games\\DT\\"},
        {"c:/Games//DT/", "c:\\Games\\DT\\"},
        {"C:\\DT.", "C:\\DT\\"},
        {"C:\\DT ", "C:\\DT\\"},
        {"C:\\DT. .\\x..\\", "C:\\DT\\x\\"},
        {"C:\\..\\..\\DT", "C:\\DT\\"},
        {"C:\\Games\\..", "C:\\"},
        {"C:\\", "C:\\"},
        {"C:\\ DT", "C:\\ DT\\"},
        {"C:\\.hidden\\a..b", "C:\\.hidden\\a..b\\"},
        {"C:\\Spiele\\\xC4rger", "C:\\Spiele\\\xC4rger\\"},
        {longest.c_str(), longestNormal.c_str()},
        {tooLong.c_str(), nullptr},
        {"C:\\a\\...\\b", nullptr},
        {"C:\\a\\. .\\b", nullptr},
        {"C:\\a\\.. \\b", nullptr},
        {"C:\\ \\b", nullptr},
        {"C:\\a:b", nullptr},
        {"C:\\a?", nullptr},
        {"C:\\a*", nullptr},
        {"C:\\<a>", nullptr},
        {"C:\\a|b", nullptr},
        {"C:\\\"a\"", nullptr},
        {"C:\\a\tb", nullptr},
        {"C:DT", nullptr},
        {"DT\\x", nullptr},
        {"\\\\server\\share\\", nullptr},
        {"1:\\DT", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const char* shown = c.path != nullptr ? c.path : "(null)";
        // Pre-filled so that a failure message shows whether anything was written.
        char normal[260] = "untouched";
        const bool made = normalFolderPath(c.path, normal, sizeof normal);
        EXPECT_EQ(made, c.normal != nullptr) << shown << " -> " << normal;
        // The text is compared only when both sides made a path; a disagreement about making one
        // has already been reported.
        if (made && c.normal != nullptr) {
            EXPECT_STREQ(normal, c.normal) << shown;
        }
    }
}

// The result and its terminator fit the buffer exactly, or the path is refused.
TEST(PathText, NormalFolderPathsStayWithinTheirBuffer) {
    // The capacities run both sides of the 9 bytes the result needs.
    for (std::size_t capacity = 0; capacity <= 12; ++capacity) {
        // 8 extra bytes of '#' past the capacity catch any write beyond it.
        std::string buffer(capacity + 8, '#');
        // The slash becomes a backslash, "." is dropped and the trailing dot of "x." is stripped:
        // "C:\DT\x\" is 8 characters plus the terminator.
        const bool made = normalFolderPath("C:/DT\\.\\x.", buffer.data(), capacity);
        // "C:\DT\x\" and its terminator: 9 bytes.
        EXPECT_EQ(made, capacity >= 9) << capacity;
        // Nothing past the capacity may change, even when the path is refused.
        EXPECT_EQ(buffer.substr(capacity), std::string(8, '#')) << capacity;
    }
}

// Every character a Windows name may hold passes; the first one it may not, after the drive's
// colon, is the one named.
TEST(PathText, TypedFoldersAreRefusedOnlyForCharactersNoNameMayHold) {
    struct Case {
        const char* path;
        char refused;
    };
    // '\0' means accepted; otherwise the first offending character is expected, so the last case
    // gives '|' ahead of '?'. A colon passes only as the drive's, '/' is refused here, control
    // bytes below 0x20 are refused, and 0x7F and the high bytes pass.
    const Case cases[] = {
        {"C:\\Games\\Dark-Tide\\", '\0'},
        {"C:\\Program Files (x86)\\Dark Tide\\", '\0'},
        {"C:\\Games\\Director's Cut [v2] {b} #1 & @ ! + = , ; $ % ^ ` ~\\", '\0'},
        {"C:\\Spiele\\Dunkle Flut \xE4\xF6\xFC\xDF \x80 \xA7 \xA0\xAB\xBB\x7F\\", '\0'},
        {"C:\\Games\\\\Dark Tide\\.\\", '\0'},
        {"C:\\", '\0'},
        {"C:\\Games\\Dark|Tide\\", '|'},
        {"C:\\Games\\Dark<Tide>\\", '<'},
        {"C:\\Games\\Dark>Tide\\", '>'},
        {"C:\\Games\\\"Dark Tide\"\\", '"'},
        {"C:\\Games\\Dark?\\", '?'},
        {"C:\\Games\\Dark*\\", '*'},
        {"C:\\Games:Dark Tide\\", ':'},
        {"C:\\Games\\D:\\", ':'},
        {"C:\\Games/Dark Tide\\", '/'},
        {"C:\\Games\\Dark\tTide\\", '\t'},
        {"C:\\Games\\Dark\x1FTide\\", '\x1F'},
        {"C:\\Dark|Tide\\Dark?Tide\\", '|'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusedFolderCharacter(c.path), c.refused) << c.path;
    }
}

TEST(PathText, DeviceNamesAreFoundInAnyComponent) {
    struct Case {
        const char* path;
        bool device;
    };
    // The names are matched in any component regardless of case, and an extension after them, even
    // after blanks, still makes a device; a longer name, COM10, a bare COM or a leading dot does
    // not.
    const Case cases[] = {
        {"C:\\Games\\CON\\", true},
        {"C:\\Games\\con", true},
        {"C:\\NUL\\Games\\", true},
        {"C:\\Games\\nul.txt\\", true},
        {"C:\\Games\\CON .txt\\", true},
        {"C:\\Games\\Aux\\", true},
        {"C:\\Games\\prn.a.b\\", true},
        {"C:\\Games\\COM1\\", true},
        {"C:\\Games\\com9\\", true},
        {"C:\\Games\\COM0\\", true},
        {"C:\\Games\\LPT1\\", true},
        {"C:\\Games\\lpt9.log\\", true},
        {"C:\\Games\\COM\xB9\\", true},
        {"C:\\Games\\LPT\xB3\\", true},
        {"C:\\Games\\CONIN$\\", true},
        {"C:\\Games\\conout$\\", true},
        {"C:\\Games\\Dark Tide\\", false},
        {"C:\\Games\\CONSOLE\\", false},
        {"C:\\Games\\icon\\", false},
        {"C:\\Games\\NUL_\\", false},
        {"C:\\Games\\COM10\\", false},
        {"C:\\Games\\COM\\", false},
        {"C:\\Games\\LPTX\\", false},
        {"C:\\Games\\COM\xB4\\", false},
        {"C:\\Games\\.con\\", false},
        {"C:\\", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasDeviceName(c.path), c.device) << c.path;
    }
}

TEST(PathText, OnlyPlainRelativeNamesStayInsideTheirFolder) {
    struct Case {
        const char* path;
        bool inside;
    };
    // Empty and plain names pass; any component that is "." or ".." or made only of dots and
    // blanks fails, as do rooted, drive, UNC and colon paths, and '/' counts as a separator.
    const Case cases[] = {
        {"", true},
        {"readme.txt", true},
        {"Movies\\Intro\\a.mpg", true},
        {"Movies\\", true},
        {"a..b\\...c.txt", true},
        {".hidden\\x", true},
        {"..", false},
        {"..\\Docs\\readme.txt", false},
        {"Docs\\..\\..\\x", false},
        {"Docs\\..", false},
        {"Docs/../x", false},
        {".", false},
        {".\\x", false},
        {"...", false},
        {". .\\x", false},
        {"..  \\x", false},
        {"\\Docs", false},
        {"/Docs", false},
        {"\\\\server\\share\\x", false},
        {"C:\\Docs", false},
        {"C:Docs", false},
        {"x.txt:stream", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(staysInsideFolder(c.path), c.inside) << c.path;
    }
}

TEST(PathText, TheSharedFolderEndsAtABackslashBothHave) {
    struct Case {
        const char* a;
        const char* b;
        std::size_t shared;
    };
    // The length runs through the last backslash the two share, regardless of case: "Maps\"
    // against "Mapsx\" differ inside the component, so only "C:\Game\" is shared, 8 bytes.
    const Case cases[] = {
        {"C:\\Game\\Maps\\a.dat", "C:\\Game\\Maps\\b.dat", 13},
        {"C:\\Game\\Maps\\", "c:\\GAME\\maps\\x\\y.dat", 13},
        {"C:\\Game\\Maps\\", "C:\\Game\\Mapsx\\a.dat", 8},
        {"C:\\Game\\Maps\\", "C:\\Game\\Map", 8},
        {"C:\\Game\\", "C:\\Game\\", 8},
        {"C:\\Game\\", "D:\\Game\\", 0},
        {"", "C:\\", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sharedFolderLength(c.a, c.b), c.shared) << c.a << " " << c.b;
        // Swapping the arguments must give the same length.
        EXPECT_EQ(sharedFolderLength(c.b, c.a), c.shared) << c.b << " " << c.a;
    }
}

TEST(PathText, PatternsMatchTheWholeLongName) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // Matching ignores case and covers the whole name: '*' takes any run, including an empty one,
    // '?' takes exactly one character, and an empty pattern matches only an empty name.
    const Case cases[] = {
        {"scores.dkt", "*.dkt", true},
        {"PILOT.DKT", "*.dkt", true},
        {".dkt", "*.dkt", true},
        {"a.b.dkt", "*.dkt", true},
        {"keep.dktx", "*.dkt", false},
        {"keep2.dkt_backup", "*.dkt", false},
        {"letter.wsgold", "*.wsg", false},
        {"KEEP~1.DKT", "*.dkt", true},
        {"dkt", "*.dkt", false},
        {"scores.sim", "scores.sim", true},
        {"Scores.SIM", "scores.sim", true},
        {"scores.sim.bak", "scores.sim", false},
        {"old scores.sim", "scores.sim", false},
        {"apps.cfg", "app?.cfg", true},
        {"app.cfg", "app?.cfg", false},
        {"ab", "a*b*", true},
        {"aXbYb", "a*b", true},
        {"aXbYc", "a*b", false},
        {"", "*", true},
        {"", "", true},
        {"x", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " / " << c.pattern;
    }
}

} // namespace

// The shape of folder paths as text.
#include "PathText.h"

#include <gtest/gtest.h>

namespace {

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
        const char* shown = c.path != nullptr ? c.path : "(null)";
        EXPECT_EQ(isAbsoluteFolderPath(c.path), c.absoluteFolder) << shown;
        EXPECT_EQ(isDriveRoot(c.path), c.driveRoot) << shown;
    }
}

TEST(PathText, OnlyPlainRelativeNamesStayInsideTheirFolder) {
    struct Case {
        const char* path;
        bool inside;
    };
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

TEST(PathText, PatternsMatchTheWholeLongName) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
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

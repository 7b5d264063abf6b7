// The progress window: its template, the disabled window, and the updates the copy and the
// delete send it.
#include "CfgParsr.h"
#include "FatalBoxes.h"
#include "FileXFer.h"
#include "HwndStck.h"
#include "InstallerTest.h"
#include "PB.h"
#include "RegGame.h"
#include "TempTree.h"
#include "TextIds.h"
#include "Translate.h"
#include "WindowDriver.h"
#include "resource.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using ProgressTest = InstallerTest;

TEST_F(ProgressTest, WindowIsShownDisabledAndFollowsTheCopy) {
    // The window is owned by the top of the window stack. It is shown but disabled, so the user
    // cannot act on it while the work runs.
    HWND window = PB::run(GetModuleHandleA(nullptr), HwndStack::top());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_EQ(driver::windowText(window), translate(TEXT_PROGRESS_TITLE));
    // The template is 277 by 77 dialog units. MapDialogRect turns these into pixels using the
    // window's font, so the client area must match them exactly.
    RECT size{0, 0, 277, 77};
    MapDialogRect(window, &size);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);

    PB::setTitle(translate(TEXT_PROGRESS_INSTALLING));
    PB::setRange(0, 7);
    PB::setFileName("movies\\Intro.MPG");
    PB::setPosition(3);
    EXPECT_EQ(driver::windowText(window), translate(TEXT_PROGRESS_INSTALLING));
    EXPECT_EQ(driver::controlText(window, IDC_PROGRESS_FILE), "movies\\Intro.MPG");
    EXPECT_EQ(driver::controlText(window, IDC_PROGRESS_HEADING), translate(TEXT_PROGRESS_HEADING));
    HWND bar = GetDlgItem(window, IDC_PROGRESS_BAR);
    // PBM_GETRANGE with FALSE returns the upper bound of the range set above, 7.
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 7);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 3);

    PB::close();
    EXPECT_FALSE(IsWindow(window));
    // Without a window every update is ignored.
    PB::setTitle("gone");
    PB::setFileName("gone");
    PB::setRange(0, 1);
    PB::setPosition(1);
}

TEST_F(ProgressTest, BothBoundsOfTheRangeAre16Bits) {
    HWND window = PB::run(GetModuleHandleA(nullptr), HwndStack::top());
    ASSERT_NE(window, nullptr);
    HWND bar = GetDlgItem(window, IDC_PROGRESS_BAR);
    struct Case {
        std::int32_t low;
        std::int32_t high;
        LRESULT barLow;
        LRESULT barHigh;
    };
    // setRange keeps only the low 16 bits of each bound: 65536 + 7 reaches the bar as 7 and 65536
    // + 2 as 2, while 65535 fits whole. PBM_GETRANGE with TRUE returns the low bound, and with
    // FALSE the high one.
    const Case cases[] = {
        {0, 65535, 0, 65535},
        {0, 65536 + 7, 0, 7},
        {65536 + 2, 9, 2, 9},
    };
    for (const Case& c : cases) {
        PB::setRange(c.low, c.high);
        EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, 0), c.barLow) << c.low << ".." << c.high;
        EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), c.barHigh) << c.low << ".." << c.high;
    }
    PB::close();
}

// While it lives, every position the bar of window is given, in order.
class BarPositions {
public:
    // Replaces the bar's window procedure with record and keeps the old one to forward to.
    // positions and barProcedure are static because record is a plain callback with no object, so
    // only one BarPositions may live at a time. The constructor clears positions, which stay
    // readable after the object is gone.
    explicit BarPositions(HWND window) : bar(GetDlgItem(window, IDC_PROGRESS_BAR)) {
        positions.clear();
        barProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record)));
    }
    BarPositions(const BarPositions&) = delete;
    BarPositions& operator=(const BarPositions&) = delete;
    // Puts the old procedure back. The tests end each BarPositions before closing the window.
    ~BarPositions() {
        SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(barProcedure));
    }

    static inline std::vector<WPARAM> positions;

private:
    // Notes the new position carried in wParam of every PBM_SETPOS and passes every message on
    // unchanged, so the bar still moves.
    static LRESULT CALLBACK record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == PBM_SETPOS) {
            positions.push_back(wParam);
        }
        return CallWindowProcA(barProcedure, window, message, wParam, lParam);
    }

    HWND bar;
    static inline WNDPROC barProcedure = nullptr;
};

// However seldom the copy redraws the window, it ends showing the last file and the full bar.
TEST_F(ProgressTest, CopyingEndsWithTheLastFileAndTheFullBar) {
    // Three files: a.dat goes to the top folder through the empty quoted name, and b.dat and c.dat
    // go to Movies. The range 0..5, with filesDone starting at 2, leaves one step for each file,
    // so the count must end at 5.
    TempTree tree{"progress"};
    for (const char* name : {"a.dat", "b.dat", "c.dat"}) {
        tree.write(std::string("cd\\") + name);
    }
    std::strcpy(RegGame::sourcePath(), tree.path("cd\\").c_str());
    ConfigParser parser;
    ASSERT_TRUE(parser.load(
        tree.write("script.cfg", "a.dat \"\"\nb.dat Movies\nc.dat Movies\n").c_str(), true, true));

    HWND window = PB::run(GetModuleHandleA(nullptr), HwndStack::top());
    ASSERT_NE(window, nullptr);
    PB::setRange(0, 5);
    std::int32_t filesDone = 2;
    {
        // The block ends BarPositions, restoring the bar's procedure, before the positions are
        // read and the window is closed.
        const BarPositions bar(window);
        EXPECT_TRUE(parser.copyAll(tree.path("cd\\").c_str(), tree.path("game\\").c_str(),
                                   &filesDone, false, PB::feed()));
    }
    const std::vector<WPARAM>& positions = BarPositions::positions;
    EXPECT_EQ(filesDone, 5);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.front(), 2u);
    EXPECT_EQ(positions.back(), 5u);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(driver::controlText(window, IDC_PROGRESS_FILE), "Movies\\c.dat");
    PB::close();
}

// Accepts every record, so deleteAll removes each file the script names.
bool everyRecord(const char*) {
    return true;
}

TEST_F(ProgressTest, DeletingAScriptAdvancesTheBarByEachFilesSize) {
    // The bar advances by the sizes of the copies under cd, 3, 5 and 2 bytes. That gives a range
    // of 10 and positions 3, 8 and 10. game\movies must be gone once its only file is removed.
    TempTree tree{"progress"};
    tree.write("cd\\a.dat", "123");
    tree.write("cd\\b.dat", "12345");
    tree.write("cd\\c.dat", "12");
    for (const char* installed : {"a.dat", "movies\\b.dat", "c.dat"}) {
        tree.write(std::string("game\\") + installed);
    }
    std::strcpy(RegGame::sourcePath(), tree.path("cd\\").c_str());
    ConfigParser parser;
    ASSERT_TRUE(parser.load(
        tree.write("script.cfg", "a.dat \"\"\nb.dat movies\nc.dat \"\"\n").c_str(), true, true));

    HWND window = PB::run(GetModuleHandleA(nullptr), HwndStack::top());
    ASSERT_NE(window, nullptr);
    {
        const BarPositions bar(window);
        UndeletedFiles undeleted;
        EXPECT_TRUE(parser.deleteAll(tree.path("game\\").c_str(), tree.path("game\\").c_str(),
                                     everyRecord, undeleted, PB::feed()));
    }
    EXPECT_EQ(SendDlgItemMessageA(window, IDC_PROGRESS_BAR, PBM_GETRANGE, FALSE, 0), 10);
    EXPECT_EQ(BarPositions::positions, (std::vector<WPARAM>{3, 8, 10}));
    EXPECT_EQ(driver::controlText(window, IDC_PROGRESS_FILE), "c.dat");
    EXPECT_FALSE(tree.exists("game\\movies"));
    PB::close();
}

// Every real uninstall removes more bytes than 16 bits count: the bar's range holds the total
// scaled down, and each position the bytes removed so far on the same scale.
TEST_F(ProgressTest, DeletingMoreBytesThanTheBarCountsScalesThemIntoItsRange) {
    TempTree tree{"progress"};
    // The four sizes add up to 160,003 bytes, more than 65,535. After the first file the position
    // must be near 40,000 / 160,003, about 0.25 of the range, and the last position must equal the
    // upper bound.
    const std::int64_t sizes[] = {40000, 50000, 70000, 3};
    std::string script;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        const std::string name = "file" + std::to_string(i) + ".dat";
        tree.write("cd\\" + name, std::string(std::size_t(sizes[i]), 'x'));
        tree.write("game\\" + name);
        script += name + " \"\"\n";
    }
    std::strcpy(RegGame::sourcePath(), tree.path("cd\\").c_str());
    ConfigParser parser;
    ASSERT_TRUE(parser.load(tree.write("script.cfg", script).c_str(), true, true));
    const double total = double(parser.getTotalSize());

    HWND window = PB::run(GetModuleHandleA(nullptr), HwndStack::top());
    ASSERT_NE(window, nullptr);
    {
        const BarPositions bar(window);
        UndeletedFiles undeleted;
        EXPECT_TRUE(parser.deleteAll(tree.path("game\\").c_str(), tree.path("game\\").c_str(),
                                     everyRecord, undeleted, PB::feed()));
    }
    const LRESULT high = SendDlgItemMessageA(window, IDC_PROGRESS_BAR, PBM_GETRANGE, FALSE, 0);
    // The bound must stay above 30000 so the scaling loses no more precision than needed, yet it
    // must fit within 16 bits.
    EXPECT_GT(high, 30000) << "a range scaled further than it needs";
    EXPECT_LE(high, 65535);
    const std::vector<WPARAM>& positions = BarPositions::positions;
    ASSERT_EQ(positions.size(), std::size(sizes));
    double removed = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        removed += double(sizes[i]);
        EXPECT_NEAR(double(positions[i]) / double(high), removed / total, 0.001) << "file " << i;
    }
    EXPECT_EQ(SendDlgItemMessageA(window, IDC_PROGRESS_BAR, PBM_GETPOS, 0, 0), high);
    PB::close();
}

TEST_F(ProgressTest, AMissingTemplateIsFatal) {
    // The kernel32 module holds no dialog template of this program, so creating the window fails.
    // The expected text is a pattern, hence the escaped parentheses.
    EXPECT_FATAL(PB::run(GetModuleHandleA("kernel32.dll"), nullptr),
                 "Fatal box: \\(PB \\(1\\)\\) PB::run !create dialogbox");
}

} // namespace

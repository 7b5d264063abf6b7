// Choosing a renderer: the automatic choice after an install and the Video Card Selection window.
#include "FatalBoxes.h"
#include "HwndStck.h"
#include "MemTrack.h"
#include "RegGame.h"
#include "RendererFolder.h"
#include "Screenshot.h"
#include "StoredValues.h"
#include "TemplateModule.h"
#include "TextIds.h"
#include "Translate.h"
#include "Video.h"
#include "WindowDriver.h"
#include "resource.h"

#include "ProgramStartTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kGameKey = "Software\\Kelvane\\Starlance Dark Tide";

// The four stored video card values as "<description> #<number> <major>.<minor>".
std::string storedCard() {
    // An absent key gives a fixed marker text, so a test can tell a record that was never written
    // apart from one that was written.
    if (!keyExists(kGameKey)) {
        return "(nothing stored)";
    }
    // Joins the four values in the order of the format; description "Card three", number 3, major
    // 3 and minor 4 give "Card three #3 3.4".
    return storedText(kGameKey, "Video Card Description:") + " #" +
           std::to_string(storedNumber(kGameKey, "Video Card Number")) + " " +
           std::to_string(storedNumber(kGameKey, "Video Card Major Version:")) + "." +
           std::to_string(storedNumber(kGameKey, "Video Card Minor Version:"));
}

// The libraries of the folder in the order the platform lists them.
std::vector<std::string> listedLibraries(const RendererFolder& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    // The pattern matches only names that start with gl_ and end in .dll. The tests that break
    // ties compute their expected winner from this order instead of assuming a sorted one.
    HANDLE search = FindFirstFileA(folder.pathOf("gl_*.dll").c_str(), &found);
    // A folder with no matching file gives an empty vector, not a failure.
    if (search != INVALID_HANDLE_VALUE) {
        do {
            names.push_back(found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return names;
}

// Reads the entries of the video card combo box in display order. For a sorted combo box that
// order is alphabetical, which one test checks.
std::vector<std::string> comboItems(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_VIDEO_CARD);
    std::vector<std::string> items;
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[512] = "";
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

// Every test gets its own RendererFolder as the install directory and starts from a removed
// registry record.
class VideoSelectionTest : public ProgramStartTest {
protected:
    // The English texts, from the install.iff of the build.
    static void SetUpTestSuite() {
        MemTrack::init();
        char start[MAX_PATH];
        // The current directory is saved so it can be restored once the translations are loaded.
        GetCurrentDirectoryA(sizeof start, start);
        const std::string table = STARLANCE_INSTALL_IFF;
        // Moves into the folder that holds install.iff so loadTranslations can find it. For
        // example, "C:\build\install.iff" gives "C:\build\". A path with no separator makes
        // find_last_of return npos, npos + 1 wraps to 0, and the result is an empty string.
        SetCurrentDirectoryA(table.substr(0, table.find_last_of("\\/") + 1).c_str());
        ASSERT_TRUE(loadTranslations());
        SetCurrentDirectoryA(start);
    }
    static void TearDownTestSuite() { freeTranslations(); }

    void SetUp() override {
        ProgramStartTest::SetUp();
        // Removing first clears any record left by an earlier run. Setting the install directory
        // then points the code under test at this test's folder.
        RegGame::remove();
        RegGame::setInstallDir(folder.path().c_str());
    }
    void TearDown() override {
        // Undoes SetUp in reverse order, so the next test again finds no record.
        RegGame::remove();
        RegGame::release();
        ProgramStartTest::TearDown();
    }

    // Opens the window on this thread while user plays the user on another; user must close it.
    static void runDialog(const std::function<void(HWND)>& user) {
        // The lambda captures user by reference. That reference stays valid because runDialog
        // joins the thread before it returns.
        std::thread player([&user] {
            // Finds the dialog by this process, the dialog class and the translated title, so the
            // wait also checks that the title was translated.
            HWND dialog = driver::waitForWindow(GetCurrentProcessId(), driver::kDialogClass,
                                                translate(TEXT_VIDEO_TITLE));
            ASSERT_NE(dialog, nullptr) << "the Video Card Selection window did not open";
            user(dialog);
        });
        // Blocks this thread while the window is open and returns once user has closed it. The
        // dialog therefore lives on the test thread, and the player thread only drives it.
        Video::run();
        player.join();
    }

    RendererFolder folder;
};

TEST_F(VideoSelectionTest, AutoSelectStoresTheMostPreferredUsableLibrary) {
    // gl_4 has the highest preference, but detect=0 makes it unusable. Of the usable libraries,
    // gl_3 with preference 9 beats gl_2 with 5 and gl_15x with -3, so "Card three" is the one
    // stored.
    folder.install("gl_2.dll", "description=Card two\nmajor=2\nminor=1\npreference=5\n");
    folder.install("gl_3.dll", "description=Card three\nmajor=3\nminor=4\npreference=9\n");
    folder.install("gl_4.dll", "description=Card four\ndetect=0\npreference=99\n");
    folder.install("gl_15x.dll", "description=Card fifteen\nmajor=1\npreference=-3\n");
    EXPECT_TRUE(Video::autoSelect());
    EXPECT_EQ(storedCard(), "Card three #3 3.4");
    EXPECT_STREQ(RegGame::videoCardDescription(), "Card three");
    EXPECT_EQ(RegGame::videoCardNumber(), 3);
    EXPECT_EQ(Video::list(), nullptr) << "the list lives only while choosing";
    const std::vector<std::string> log = folder.takeLog();
    // One " unloaded" line per installed library, the unusable gl_4 included, gives 4.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.find(" unloaded") != std::string::npos;
                            }),
              4)
        << "every library was unloaded";
}

// All three preferences are 5, so the winner depends only on the listing order. The expected
// record is therefore built from listedLibraries rather than fixed in advance.
TEST_F(VideoSelectionTest, AutoSelectAmongEqualPreferencesTakesTheLibraryFoundLast) {
    folder.install("gl_2.dll", "description=Card two\nmajor=2\npreference=5\n");
    folder.install("gl_7.dll", "description=Card seven\nmajor=7\npreference=5\n");
    folder.install("gl_9.dll", "description=Card nine\nmajor=9\npreference=5\n");
    const std::vector<std::string> order = listedLibraries(folder);
    ASSERT_EQ(order.size(), 3u);
    const std::string last = order.back();
    // Each name has a single digit after "gl_", so index 3 holds it. For example, "gl_7.dll" gives
    // "7", which leads to the expectation "Card seven #7 7.0".
    const std::string number = last.substr(3, 1);
    const std::map<std::string, std::string> names{{"2", "two"}, {"7", "seven"}, {"9", "nine"}};
    EXPECT_TRUE(Video::autoSelect());
    EXPECT_EQ(storedCard(), "Card " + names.at(number) + " #" + number + " " + number + ".0")
        << "listed last: " << last;
}

TEST_F(VideoSelectionTest, AutoSelectWithoutUsableLibraryStoresNothing) {
    EXPECT_FALSE(Video::autoSelect()) << "no library at all";
    folder.install("gl_4.dll", "detect=0\n");
    folder.install("gl_5.dll", "create=0\n");
    folder.install("gl_x.dll", "detect=0\n");
    // gl_x.dll only has its number extracted when it is usable. Here detect=0 rules it out, so its
    // name causes no fatal box.
    EXPECT_FALSE(Video::autoSelect()) << "only unusable libraries, one of them badly named";
    EXPECT_EQ(storedCard(), "(nothing stored)");
    // With no record, RegGame reports this text as the description instead of an empty one.
    EXPECT_STREQ(RegGame::videoCardDescription(), "Software");
}

TEST_F(VideoSelectionTest, UsableLibraryWithoutNumberIsFatal) {
    // Installed with no settings text, this library is usable, and "gl_x" carries no number. The
    // expected text is a regular expression, which is why the parentheses and the dot are escaped.
    folder.install("gl_x.dll");
    EXPECT_FATAL(
        Video::autoSelect(),
        "Fatal box: \\(VID \\(6\\)\\) Video::extractFilename bad filename: 'gl_x\\.dll'\n");
}

TEST_F(VideoSelectionTest, WithoutUsableLibraryTheWindowShowsTheRecordDisabled) {
    folder.install("gl_4.dll", "detect=0\n");
    RegGame::setVideoCardDescription("Old Card");
    // A popup pushed onto HwndStack is the window the dialog must take as its owner. The depth is
    // read after the push, so the check inside expects depth + 1 and the check afterwards expects
    // depth.
    HWND mainWindow = CreateWindowExA(0, "STATIC", "main window", WS_POPUP, 0, 0, 100, 100, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
    HwndStack::push(mainWindow);
    const std::int32_t depth = HwndStack::count();
    runDialog([depth, mainWindow](HWND dialog) {
        EXPECT_EQ(driver::windowText(dialog), translate(TEXT_VIDEO_TITLE));
        EXPECT_EQ(driver::controlText(dialog, IDC_VIDEO_LABEL), translate(TEXT_VIDEO_LABEL));
        EXPECT_EQ(driver::controlText(dialog, IDOK), translate(TEXT_VIDEO_OK));
        EXPECT_EQ(driver::controlText(dialog, IDCANCEL), translate(TEXT_VIDEO_CANCEL));
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), mainWindow) << "owned by the top of the stack";
        EXPECT_EQ(HwndStack::top(), dialog);
        EXPECT_EQ(HwndStack::count(), depth + 1);
        // With no usable library the combo box stays empty, shows the old description and is
        // disabled.
        EXPECT_TRUE(comboItems(dialog).empty());
        EXPECT_EQ(driver::controlText(dialog, IDC_VIDEO_CARD), "Old Card");
        EXPECT_FALSE(driver::controlEnabled(dialog, IDC_VIDEO_CARD));
        driver::clickControl(dialog, IDOK);
    });
    EXPECT_EQ(HwndStack::count(), depth);
    EXPECT_EQ(HwndStack::top(), mainWindow);
    DestroyWindow(mainWindow);
    EXPECT_EQ(Video::list(), nullptr);
    // setVideoCardDescription alone leaves the key absent, and clicking OK with nothing to pick
    // writes nothing.
    EXPECT_EQ(storedCard(), "(nothing stored)");
    EXPECT_STREQ(RegGame::videoCardDescription(), "Old Card");
}

TEST_F(VideoSelectionTest, RecordNotAmongTheUsableIsReplacedAndSavedOnOpeningEvenOnCancel) {
    // "Old Card" matches neither library, so on opening the window picks Beta, whose preference 7
    // beats 1. It stores Beta before any user action, and Cancel does not undo that.
    folder.install("gl_2.dll", "description=Beta\nmajor=2\npreference=7\n");
    folder.install("gl_3.dll", "description=Alpha\nmajor=3\nminor=1\npreference=1\n");
    RegGame::setVideoCardDescription("Old Card");
    runDialog([](HWND dialog) {
        EXPECT_EQ(storedCard(), "Beta #2 2.0") << "stored before the user did anything";
        EXPECT_EQ(comboItems(dialog), (std::vector<std::string>{"Alpha", "Beta"}))
            << "the combo box sorts";
        EXPECT_EQ(driver::controlText(dialog, IDC_VIDEO_CARD), "Beta");
        EXPECT_TRUE(driver::controlEnabled(dialog, IDC_VIDEO_CARD));
        EXPECT_TRUE(driver::saveScreenshot(dialog, "video-card-selection.png"));
        driver::clickControl(dialog, IDCANCEL);
    });
    EXPECT_EQ(storedCard(), "Beta #2 2.0");
}

TEST_F(VideoSelectionTest, OkStoresThePickedEntryAndNothingForTypedText) {
    // The record "ALPHA" equals Alpha when case is ignored, so opening the window stores nothing
    // and keeps Alpha shown.
    folder.install("gl_2.dll", "description=Alpha\nmajor=2\nminor=2\npreference=50\n");
    folder.install("gl_3.dll", "description=Beta\nmajor=3\nminor=3\n");
    folder.install("gl_4.dll", "description=Beta\nmajor=4\nminor=4\n");
    RegGame::setVideoCardDescription("ALPHA");
    runDialog([](HWND dialog) {
        EXPECT_EQ(storedCard(), "(nothing stored)") << "the record matches, ignoring case";
        EXPECT_EQ(driver::controlText(dialog, IDC_VIDEO_CARD), "Alpha");
        HWND combo = GetDlgItem(dialog, IDC_VIDEO_CARD);
        // CB_FINDSTRINGEXACT with -1 searches from the first entry, and its index is passed
        // straight to CB_SETCURSEL.
        SendMessageA(
            combo, CB_SETCURSEL,
            static_cast<WPARAM>(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>("Beta"))),
            0);
        driver::clickControl(dialog, IDOK);
    });
    // Of two libraries with one description, the one listed last is stored.
    std::vector<std::string> betas = listedLibraries(folder);
    // Dropping Alpha's library leaves the two Beta libraries. Each Beta has major and minor equal
    // to its number, so "gl_4.dll" listed last gives "Beta #4 4.4".
    betas.erase(std::remove(betas.begin(), betas.end(), "gl_2.dll"), betas.end());
    const std::string number = betas.back().substr(3, 1);
    EXPECT_EQ(storedCard(), "Beta #" + number + " " + number + "." + number);

    // On the second opening the record is Beta. Typed "alpha" differs in case from the entry
    // "Alpha", and OK leaves the stored Beta unchanged.
    runDialog([](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_VIDEO_CARD, "alpha");
        driver::clickControl(dialog, IDOK);
    });
    EXPECT_EQ(storedCard(), "Beta #" + number + " " + number + "." + number)
        << "a typed text must match exactly";
    EXPECT_STREQ(RegGame::videoCardDescription(), "Beta");
}

// With a template library that lacks the dialog, DialogBox returns -1, and that result is reported
// as the fatal box VID (1).
TEST_F(VideoSelectionTest, WindowThatCannotOpenIsFatal) {
    EXPECT_FATAL(
        {
            ASSERT_TRUE(useTemplates("launcher_no_templates.dll"));
            Video::run();
        },
        "Fatal box: \\(VID \\(1\\)\\) Video !create DialogBox \\(-1\\)\n");
}

} // namespace

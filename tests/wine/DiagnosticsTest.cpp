// Message boxes owned by the front window, the shared message text, and window centring.
#include "BoxAnswer.h"
#include "FatalBoxes.h"
#include "MemTrack.h"
#include "Misc.h"
#include "ProgramStartTest.h"
#include "WindowDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

HWND createPopup(int width, int height) {
    return CreateWindowExA(0, "STATIC", "test window", WS_POPUP, 10, 20, width, height, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

class DiagnosticsTest : public ProgramStartTest {};

// With nothing pushed the box has no owner; once a window is pushed on HwndStack, messageBox takes
// that top entry as its owner. Each BoxAnswer answers the next box with its button, and that
// button comes back as messageBox's result.
TEST_F(DiagnosticsTest, BoxIsOwnedByTheTopOfTheWindowStack) {
    BoxAnswer first(IDOK);
    EXPECT_EQ(messageBox("before any window", "Caption", MB_OK), IDOK);
    EXPECT_EQ(first.seen().owner, nullptr);
    EXPECT_EQ(first.seen().text, "before any window");
    EXPECT_EQ(first.seen().caption, "Caption");

    // The window is created without WS_VISIBLE, so it never shows, yet it is a real handle the box
    // can be owned by.
    HWND window = createPopup(200, 100);
    ASSERT_NE(window, nullptr);
    HwndStack::push(window);
    BoxAnswer second(IDNO);
    EXPECT_EQ(messageBox("with the main window", "Caption", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(second.seen().owner, window);
    DestroyWindow(window);
}

// Traced cases: "%s has %d" with "disk" and 7 gives "disk has 7"; "%%" becomes one "%"; a null
// format gives "(null) - messageTextArgs"; 5000 characters are cut to the first 4095.
TEST_F(DiagnosticsTest, MessageTextIsFormattedAndCutAt4095Characters) {
    struct Case {
        const char* name;
        const char* format;
        const char* argument;
        std::string expected;
    };
    const std::string longText(5000, 'q');
    const Case cases[] = {
        {"formatted", "%s has %d", "disk", "disk has 7"},
        {"text without arguments", "plain text", nullptr, "plain text"},
        {"escaped percent", "100%% sure", nullptr, "100% sure"},
        {"missing format", nullptr, nullptr, "(null) - messageTextArgs"},
        {"too long", "%s", longText.c_str(), std::string(4095, 'q')},
    };
    for (const Case& c : cases) {
        BoxAnswer answer(IDYES);
        const char* format = c.format;
        // The arguments are passed only when the case has one; the 7 is read only by the "%d" of
        // the first case and is ignored by the lone "%s".
        int result = c.argument != nullptr
                         ? messageTextArgs("Title", MB_YESNO, format, c.argument, 7)
                         : messageTextArgs("Title", MB_YESNO, format);
        EXPECT_EQ(result, IDYES) << c.name;
        EXPECT_EQ(answer.seen().text, c.expected) << c.name;
        EXPECT_EQ(answer.seen().caption, "Title") << c.name;
    }
}

// centerWindow puts the window's corner at half of screen minus window, rounded down: (1024 - 400)
// / 2 = 312 and (768 - 300) / 2 = 234; 401 x 301 gives 311.5 and 233.5, kept as 311 and 233; a
// 1200 x 900 window gets -88 and -66, since nothing keeps it on screen.
TEST_F(DiagnosticsTest, CenterWindowPlacesTheWindowInTheMiddleOfTheScreen) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_EQ(screenWidth, 1024) << "the tests run on a 1024 x 768 display";
    ASSERT_EQ(screenHeight, 768) << "the tests run on a 1024 x 768 display";

    struct Case {
        int width, height, x, y;
    };
    for (const Case& c :
         {Case{400, 300, 312, 234}, Case{401, 301, 311, 233}, Case{1200, 900, -88, -66}}) {
        HWND window = createPopup(c.width, c.height);
        ASSERT_NE(window, nullptr);
        centerWindow(window);
        RECT frame;
        GetWindowRect(window, &frame);
        EXPECT_EQ(frame.left, c.x) << c.width << " x " << c.height;
        EXPECT_EQ(frame.top, c.y) << c.width << " x " << c.height;
        // The size must come through centring unchanged; only the position moves.
        EXPECT_EQ(frame.right - frame.left, c.width);
        EXPECT_EQ(frame.bottom - frame.top, c.height);
        DestroyWindow(window);
    }
}

TEST_F(DiagnosticsTest, CenteringNoWindowIsFatal) {
    // 0x1234 is no window, so GetClientRect fails inside centerWindow and ends in a fatal box; the
    // expected output is a pattern.
    EXPECT_FATAL(centerWindow(reinterpret_cast<HWND>(0x1234)), "Fatal box: !GetClientRect\n");
}

TEST_F(DiagnosticsTest, StackOverflowIsFatalInTheProgramToo) {
    // The stack takes null handles like any other; the parentheses in the expected output are
    // escaped because it is matched as a pattern.
    EXPECT_FATAL(
        {
            for (int i = 0; i < kHwndStackCapacity; ++i) {
                HwndStack::push(nullptr);
            }
        },
        "Fatal box: \\(HWNDS \\(1\\)\\) HwndStack::push overflow\n");
}

} // namespace

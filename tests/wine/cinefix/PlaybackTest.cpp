// playMovie and the overlay window with a scripted media session in place of DirectShow.
#include "DebugCapture.h"
#include "FakeHost.h"
#include "OverlayShows.h"
#include "Pixels.h"
#include "Plugin.h"
#include "ScriptedSession.h"
#include "Startup.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

using Turn = ScriptedSession::Turn;

// One second in 100-nanosecond units, the unit of the times in a script's turns.
constexpr LONGLONG kSecond = 10000000;

// The cursor's display count, left as it was.
int cursorCount() {
    // ShowCursor returns the new count, so raising by one and lowering again leaves the count as
    // it was. For example, a count of -1 returns 0 here, which gives back -1.
    const int raised = ShowCursor(TRUE);
    ShowCursor(FALSE);
    return raised - 1;
}

std::string caption() {
    return playback.currentSubtitle != nullptr ? playback.currentSubtitle : "(none)";
}

// Dispatches everything queued on this thread, so no Escape, ping or quit left by an earlier test
// reaches the next one.
void drainMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
    }
}

std::vector<std::string> callsOf(std::initializer_list<const char*> names) {
    return std::vector<std::string>(names.begin(), names.end());
}

// Starts the plug-in with the overlay as a child of the game window, whatever the platform
// decided: the scripted session draws the picture with GDI, which shows in a child window on
// every platform.
void startWithChildOverlay() {
    // Startup runs only once per process; the child flag is set afterwards, overriding what
    // startup chose.
    if (!plugin.initialised) {
        runStartup();
    }
    plugin.overlayIsChild = true;
}

// One host with an 800 x 600 game window and a directory of (empty) movies for every test.
// (A window as large as the screen costs Wine seconds to show without a window manager.)
class PlaybackTest : public ::testing::Test {
protected:
    // One game window and one movie directory for the whole suite; the four movie files are
    // written empty.
    static void SetUpTestSuite() {
        startWithChildOverlay();
        game = fakehost::createGameWindow(800, 600);
        movies = new TempDirectory;
        for (const char* name : {"tale0042.mpg", "mute0000.mpg", "ab.mpg", "wide0042.mpg"}) {
            movies->write(name, "");
        }
        fakehost::setMovieDirectory(movies->path());
    }

    // The directory goes first, then the shared game window.
    static void TearDownTestSuite() {
        delete movies;
        movies = nullptr;
        DestroyWindow(game);
    }

    void SetUp() override {
        // Each test starts with an empty record of subtitle calls and the switch on.
        fakehost::resetSubtitleCalls();
        fakehost::setSubtitleSwitch(true);
        drainMessages();
    }

    static ScriptedSession& session() { return scriptedSession(); }

    static HWND game;
    static TempDirectory* movies;
};

HWND PlaybackTest::game = nullptr;
TempDirectory* PlaybackTest::movies = nullptr;

TEST_F(PlaybackTest, APlayedMovieIsMarkedAndTheHostGetsItsRegistersBack) {
    // A single turn at time 0 that already completes the movie.
    session().script({{0, true, nullptr}});
    EXPECT_EQ(fakehost::movieSiteProblems("tale0042.mpg", true), "");
}

TEST_F(PlaybackTest, CaptionsFollowTheFrameIndexAheadOfThePicture) {
    std::vector<std::string> shown;
    const auto record = [&] { shown.push_back(caption()); };
    // Three turns at 0, 1 s and 1 s. Each action records the caption current before that turn's
    // lookup, so the first reads "(none)" and the lookups run 12, 27, 27.
    session().script({{0, false, record}, {kSecond, false, record}, {kSecond, true, record}});
    EXPECT_TRUE(fakehost::hostPlaysMovie("tale0042.mpg"));

    const fakehost::SubtitleCalls& calls = fakehost::subtitleCalls();
    ASSERT_EQ(calls.opens.size(), 1u);
    EXPECT_EQ(calls.opens[0].code, "0042");
    EXPECT_EQ(std::vector<int>(calls.opens[0].args, calls.opens[0].args + 4),
              std::vector<int>({0, 0, 1, 0}));
    EXPECT_EQ(calls.lookups, std::vector<int>({12, 27, 27}));
    EXPECT_FALSE(calls.badHandle);
    EXPECT_FALSE(calls.badScratch);
    EXPECT_EQ(shown, std::vector<std::string>({"(none)", "frame 12", "frame 27"}));
    EXPECT_EQ(playback.currentSubtitle, nullptr) << "forgotten at the end";

    // Each turn adds one position and one completed query; the stop and close come after the turn
    // that completes.
    EXPECT_EQ(session().calls(),
              callsOf({"open", "render", "size", "place", "run", "position", "completed",
                       "position", "completed", "position", "completed", "stop", "close"}));
    EXPECT_EQ(session().renderedPath(),
              std::wstring(movies->path().begin(), movies->path().end()) + L"tale0042.mpg");
    const RECT source = session().source();
    const RECT destination = session().destination();
    // The source keeps rows 64 to 416, 352 rows once 128 are cut. Widened from 704 to 800 they
    // take 352·800/704 = 400 rows, centred in 600 as rows 100 to 500.
    EXPECT_EQ(std::vector<LONG>({source.left, source.top, source.right, source.bottom}),
              std::vector<LONG>({0, 64, 704, 416}));
    EXPECT_EQ(std::vector<LONG>(
                  {destination.left, destination.top, destination.right, destination.bottom}),
              std::vector<LONG>({0, 100, 800, 500}));
    EXPECT_TRUE(EqualRect(&playback.videoRect, &destination));
}

TEST_F(PlaybackTest, NoCaptionLookupForASilentCodeTheSwitchOffOrAShortName) {
    struct Case {
        const char* name;
        bool switchOn;
        const char* openedCode;
    };
    // A silent code 0000, the switch off, and a name too short to carry a code, which opens no
    // captions at all.
    for (const Case& c : {Case{"mute0000.mpg", true, "0000"}, Case{"tale0042.mpg", false, "0042"},
                          Case{"ab.mpg", true, nullptr}}) {
        fakehost::resetSubtitleCalls();
        fakehost::setSubtitleSwitch(c.switchOn);
        bool silent = false;
        // The first turn records whether the caption band is off while the movie plays.
        session().script(
            {{0, false, [&] { silent = playback.subtitlesOff; }}, {kSecond, true, nullptr}});
        EXPECT_TRUE(fakehost::hostPlaysMovie(c.name)) << c.name;
        const fakehost::SubtitleCalls& calls = fakehost::subtitleCalls();
        EXPECT_EQ(calls.opens.size(), c.openedCode != nullptr ? 1u : 0u) << c.name;
        if (c.openedCode != nullptr && !calls.opens.empty()) {
            EXPECT_EQ(calls.opens[0].code, c.openedCode);
        }
        EXPECT_TRUE(calls.lookups.empty()) << c.name;
        EXPECT_TRUE(silent) << c.name << ": the caption band is not drawn";
        EXPECT_FALSE(playback.subtitlesOff) << c.name << ": cleared at the end";
    }
}

TEST_F(PlaybackTest, EscapeEndsTheMovieAtOnceAndMarksItPlayed) {
    const auto pressEscape = [] {
        // One ping before Escape and one after it: only the first may be dispatched, because the
        // movie ends at the Escape.
        PostMessageA(game, fakehost::kPing, 0, 0);
        PostMessageA(game, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageA(game, fakehost::kPing, 0, 0);
    };
    session().script(
        {{0, false, nullptr}, {kSecond / 2, false, pressEscape}, {kSecond, true, nullptr}});
    EXPECT_TRUE(fakehost::hostPlaysMovie("tale0042.mpg"));
    // Playback stops at the half-second turn's position query, and the completing turn at one
    // second never runs.
    EXPECT_EQ(session().calls(), callsOf({"open", "render", "size", "place", "run", "position",
                                          "completed", "position", "stop", "close"}));
    EXPECT_EQ(fakehost::gameMessages().pings, 1) << "messages before Escape are dispatched";
    EXPECT_EQ(fakehost::gameMessages().escapeKeyDowns, 0) << "Escape is not";
    EXPECT_FALSE(IsWindowVisible(playback.overlay));
}

TEST_F(PlaybackTest, CompletionEndsTheMovieWithTheCursorPinnedMeanwhileAndShownAfter) {
    const int before = cursorCount();
    int during = before;
    POINT pinned = {};
    bool visibleDuring = false;
    // The first turn reads the cursor count while hidden; the second reads where the cursor is
    // held and whether the overlay shows.
    session().script({{0, false, [&] { during = cursorCount(); }},
                      {kSecond, false,
                       [&] {
                           GetCursorPos(&pinned);
                           visibleDuring = IsWindowVisible(playback.overlay) != FALSE;
                       }},
                      {2 * kSecond, true, nullptr}});
    EXPECT_TRUE(fakehost::hostPlaysMovie("tale0042.mpg"));
    EXPECT_EQ(during, before - 1) << "hidden while the movie plays";
    EXPECT_EQ(cursorCount(), before) << "shown again after it";
    // Half of the 800 x 600 game window in each direction.
    EXPECT_EQ(pinned.x, 400);
    EXPECT_EQ(pinned.y, 300);
    EXPECT_TRUE(visibleDuring);
    EXPECT_FALSE(IsWindowVisible(playback.overlay));
    EXPECT_EQ(playback.session, nullptr);
    EXPECT_EQ(GetForegroundWindow(), game) << "the game window stays active";
}

// Counts a window only if it belongs to this process and has the overlay's class name.
BOOL CALLBACK countOverlay(HWND window, LPARAM counter) {
    char name[64];
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && GetClassNameA(window, name, sizeof name) > 0 &&
        std::strcmp(name, "szWindowClass") == 0) {
        ++*reinterpret_cast<int*>(counter);
    }
    return TRUE;
}

BOOL CALLBACK countOverlayInTree(HWND window, LPARAM counter) {
    countOverlay(window, counter);
    // EnumChildWindows also walks grandchildren, so an overlay nested at any depth is counted.
    EnumChildWindows(window, countOverlay, counter);
    return TRUE;
}

// Overlay windows anywhere: top-level or inside another window.
int overlayWindowCount() {
    int count = 0;
    EnumWindows(countOverlayInTree, reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST_F(PlaybackTest, TheSecondMovieReusesTheOverlayWindowAndFont) {
    session().script({{0, true, nullptr}});
    ASSERT_TRUE(fakehost::hostPlaysMovie("tale0042.mpg"));
    const HWND overlay = playback.overlay;
    const HFONT font = playback.captionFont;
    session().script({{0, true, nullptr}});
    ASSERT_TRUE(fakehost::hostPlaysMovie("mute0000.mpg"));
    EXPECT_EQ(playback.overlay, overlay);
    EXPECT_EQ(playback.captionFont, font);
    EXPECT_NE(font, nullptr);
    // Across the whole suite only one overlay was ever created, so earlier tests must not have
    // made another.
    EXPECT_EQ(playback.windowsCreated, 1);
    EXPECT_EQ(overlayWindowCount(), 1);
    char windowName[64] = "";
    GetWindowTextA(overlay, windowName, sizeof windowName);
    EXPECT_STREQ(windowName, "Starlance: Farreach");
}

TEST_F(PlaybackTest, AMovieTheFrameworkCannotShowIsLeftToTheHost) {
    struct Case {
        const char* what;
        LONG width, height;
        bool opens, renders;
        std::vector<std::string> calls;
    };
    // The last four fields go to the script: the picture size and whether opening and rendering
    // succeed. With a height of 128, cutting 128 lines leaves no rows at all.
    const Case cases[] = {
        {"no graph or renderer", 704, 480, false, true, callsOf({"open"})},
        {"no control or events", 704, 480, true, false, callsOf({"open", "render", "close"})},
        {"no picture once 128 lines are cut", 704, 128, true, true,
         callsOf({"open", "render", "size", "close"})},
        {"nothing rendered", 0, 0, true, true, callsOf({"open", "render", "size", "close"})},
    };
    for (const Case& c : cases) {
        const int cursor = cursorCount();
        session().script({{0, true, nullptr}}, c.width, c.height, c.opens, c.renders);
        EXPECT_FALSE(fakehost::hostPlaysMovie("tale0042.mpg")) << c.what;
        EXPECT_EQ(session().calls(), c.calls) << c.what;
        // Expected to be exactly 1 after every case, not a count that grows across cases.
        EXPECT_EQ(playback.movieNotFound, 1) << c.what;
        EXPECT_EQ(playback.session, nullptr) << c.what;
        EXPECT_FALSE(IsWindowVisible(playback.overlay)) << c.what;
        // The cursor count must be as it was before the failed movie, neither hidden nor shown an
        // extra time.
        EXPECT_EQ(cursorCount(), cursor) << c.what;
    }
}

TEST_F(PlaybackTest, ErasingTheOverlayPaintsItBlackAndAnswersZero) {
    session().script({{0, true, nullptr}});
    ASSERT_TRUE(fakehost::hostPlaysMovie("tale0042.mpg"));
    ShowWindow(playback.overlay, SW_SHOWNA);
    InvalidateRect(playback.overlay, nullptr, FALSE);
    HDC dc = GetDC(playback.overlay);
    RECT area = {0, 0, 800, 600};
    // The window is filled green first, so a black result proves the erase painted it.
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &area, green);
    DeleteObject(green);
    EXPECT_EQ(SendMessageA(playback.overlay, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
    ReleaseDC(playback.overlay, dc);
    EXPECT_EQ(Pixels::ofWindow(playback.overlay).firstMismatch(0, 600, "black", isBlack), "");
    // After the erase, no update region may be left.
    EXPECT_FALSE(GetUpdateRect(playback.overlay, nullptr, FALSE)) << "erasing ends the paint";
    ShowWindow(playback.overlay, SW_HIDE);
}

TEST_F(PlaybackTest, AQuitRequestEndsTheMovieAndIsLeftForTheHost) {
    session().script({{0, false, nullptr},
                      {kSecond, false, [] { PostQuitMessage(7); }},
                      {kSecond, true, nullptr}});
    EXPECT_TRUE(fakehost::hostPlaysMovie("tale0042.mpg"));
    EXPECT_EQ(session().calls().back(), "close");
    MSG message;
    // WM_QUIT must still be queued for the host, carrying its exit code 7.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
}

// Game windows of every frame: the overlay covers the window's size less a caption, as a
// child at the origin of the game window's client area.
struct GameWindowCase {
    const char* what;
    DWORD style;
    bool captioned;
};

// The index into this table reaches the child process as text in CINEFIX_GAME_WINDOW.
const GameWindowCase kGameWindowCases[] = {
    {"borderless popup", WS_POPUP, false},
    {"captioned window", WS_OVERLAPPEDWINDOW, true},
    {"thin border only", WS_POPUP | WS_BORDER, false},
    {"dialog frame only", WS_POPUP | WS_DLGFRAME, false},
};

TEST(GameWindowTest, TheOverlayIsAChildCoveringTheGameWindowLessItsCaption) {
    for (std::size_t i = 0; i < sizeof kGameWindowCases / sizeof kGameWindowCases[0]; ++i) {
        std::string output;
        // A new process for each frame style, because the overlay is measured and created only at
        // the first movie of a process.
        EXPECT_EQ(runInFreshProcess("GameWindowChild.*", "CINEFIX_GAME_WINDOW", std::to_string(i),
                                    programDirectory(), output),
                  0u)
            << kGameWindowCases[i].what << "\n"
            << output;
    }
}

std::string format(const char* format, int value) {
    char text[64];
    // Text longer than 63 characters is cut off.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Run only by GameWindowTest: the overlay is measured and made at the first movie.
TEST(GameWindowChild, TheOverlayCoversTheGameWindowLessItsCaption) {
    const char* index = std::getenv("CINEFIX_GAME_WINDOW");
    if (index == nullptr) {
        GTEST_SKIP() << "started by GameWindowTest";
    }
    const GameWindowCase& c = kGameWindowCases[std::strtoul(index, nullptr, 10)];
    DebugCapture debug;
    startWithChildOverlay();
    // Placed at (30, 20), so the logged rectangle is 20 + 600 = 620 at the bottom and 30 + 800 =
    // 830 on the right.
    HWND game = fakehost::createGameWindow(800, 600, c.style, {30, 20});
    ASSERT_NE(game, nullptr);
    TempDirectory movies;
    movies.write("tale0042.mpg", "");
    fakehost::setMovieDirectory(movies.path());
    RECT placed = {};
    LONG style = 0;
    HWND parent = nullptr;
    const auto measure = [&] {
        GetWindowRect(playback.overlay, &placed);
        // Maps the overlay's screen rectangle into the game window's client coordinates.
        MapWindowPoints(nullptr, game, reinterpret_cast<POINT*>(&placed), 2);
        style = GetWindowLongA(playback.overlay, GWL_STYLE);
        parent = GetAncestor(playback.overlay, GA_PARENT);
    };
    OverlayShows shows;
    scriptedSession().script({{0, false, measure}, {kSecond, true, nullptr}});
    EXPECT_TRUE(fakehost::hostPlaysMovie("tale0042.mpg"));

    const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
    // For a captioned window the overlay is 600 minus the system caption height; otherwise it is
    // the full 600.
    const int height = c.captioned ? 600 - captionHeight : 600;
    EXPECT_EQ(plugin.overlayWidth, 800);
    EXPECT_EQ(plugin.overlayHeight, height);
    EXPECT_EQ(parent, game);
    EXPECT_EQ(std::vector<LONG>({placed.left, placed.top, placed.right, placed.bottom}),
              std::vector<LONG>({0, 0, 800, height}))
        << "in the game window's client coordinates";
    // Among these style bits, only WS_POPUP and WS_VISIBLE may be set.
    EXPECT_EQ(style & (WS_POPUP | WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE),
              static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    EXPECT_EQ(shows.seen(), callsOf({"activating"})) << "SW_SHOW";
    const std::string text = debug.text();
    for (const std::string& expected :
         {format("caption height = %d\r\n", captionHeight),
          std::string("Window Rect:\r\ntop = 20, left = 30, bottom = 620, right = 830\r\n"),
          std::string(c.captioned ? "Game window has caption\r\n"
                                  : "Game window does not have caption\r\n")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << "no " << expected << " in\n" << text;
    }
}

// Where the overlay is black, shows the picture or the caption, for a 704 x 608 movie
// (a 704 x 480 picture once the lines are cut) on the overlay's size.
struct OverlayLayout {
    int width, height;
    // Picture rows run from pictureTop to pictureBottom - 1 when there is no caption band. With a
    // band, the picture runs down to bandTop and the band fills the rest.
    int pictureTop, pictureBottom;
    int bandTop;
};

bool isPicture(std::uint32_t pixel) {
    // The picture must be exactly this colour, with no blending.
    return pixel == 0x00A000;
}

// Caption text is drawn white, its edges smoothed in greys.
bool isCaptionInk(std::uint32_t pixel) {
    const std::uint32_t red = pixel >> 16;
    // Any grey, with red equal to green and blue, so black, white and the smoothed edges all pass.
    return red == ((pixel >> 8) & 0xFF) && red == (pixel & 0xFF);
}

// Reads the overlay's pixels at each turn of a movie with captions, then of one without.
std::string overlayProblems(const OverlayLayout& layout) {
    std::string problems;
    // A size mismatch ends that check with one line. Otherwise each non-empty expectation becomes
    // a line prefixed with when it happened.
    const auto check = [&](const char* when, const auto& expectations) {
        const Pixels pixels = Pixels::ofWindow(playback.overlay);
        if (pixels.width() != layout.width || pixels.height() != layout.height) {
            problems += std::string(when) + ": overlay of " + std::to_string(pixels.width()) +
                        " x " + std::to_string(pixels.height()) + "\n";
            return;
        }
        for (const std::string& problem : expectations(pixels)) {
            if (!problem.empty()) {
                problems += std::string(when) + ": " + problem + "\n";
            }
        }
    };
    const auto captioned = [&](const Pixels& pixels) {
        // The band must also hold at least one pure white pixel, or no caption was drawn.
        const bool textShown = pixels.count(layout.bandTop, layout.height, isWhite) > 0;
        return std::vector<std::string>{
            pixels.firstMismatch(0, layout.pictureTop, "black (top bar)", isBlack),
            pixels.firstMismatch(layout.pictureTop, layout.bandTop, "picture", isPicture),
            pixels.firstMismatch(layout.bandTop, layout.height, "black or text (band)",
                                 isCaptionInk),
            textShown ? "" : "no caption text in the band"};
    };
    const auto blankBand = [&](const Pixels& pixels) {
        return std::vector<std::string>{
            pixels.firstMismatch(layout.pictureTop, layout.bandTop, "picture", isPicture),
            pixels.firstMismatch(layout.bandTop, layout.height, "black (empty band)", isBlack)};
    };
    const auto noBand = [&](const Pixels& pixels) {
        return std::vector<std::string>{
            pixels.firstMismatch(0, layout.pictureTop, "black (top bar)", isBlack),
            pixels.firstMismatch(layout.pictureTop, layout.pictureBottom, "picture", isPicture),
            pixels.firstMismatch(layout.pictureBottom, layout.height, "black (bottom bar)",
                                 isBlack)};
    };
    // Caption changes repaint the overlay by themselves; frame 42 has no caption.
    scriptedSession().script({{0, false, nullptr},
                              {kSecond, false, [&] { check("frame 12 shown", captioned); }},
                              {2 * kSecond, false, [&] { check("frame 27 shown", captioned); }},
                              {2 * kSecond, true, [&] { check("no caption", blankBand); }}},
                             704, 608);
    if (!fakehost::hostPlaysMovie("wide0042.mpg")) {
        problems += "the captioned movie was not played\n";
    }
    // Without captions the overlay is painted only when it needs it: make it so.
    const auto repaintAndCheck = [&] {
        RedrawWindow(playback.overlay, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        check("without captions", noBand);
    };
    scriptedSession().script({{0, false, nullptr}, {kSecond, true, repaintAndCheck}}, 704, 608);
    if (!fakehost::hostPlaysMovie("mute0000.mpg")) {
        problems += "the silent movie was not played\n";
    }
    // Outside playback a paint leaves the whole overlay black.
    ShowWindow(playback.overlay, SW_SHOWNA);
    RedrawWindow(playback.overlay, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    check("between movies", [&](const Pixels& pixels) {
        return std::vector<std::string>{
            pixels.firstMismatch(0, layout.height, "black (no movie)", isBlack)};
    });
    ShowWindow(playback.overlay, SW_HIDE);
    return problems;
}

// For 1024 x 768, the 704 x 480 picture widened to 1024 takes about 698 rows, leaving 35 above.
// The caption band is the bottom 128 rows at 1024 x 768 and the bottom 100 at 800 x 600.
const OverlayLayout kOverlayLayouts[] = {{1024, 768, 35, 733, 640}, {800, 600, 27, 573, 500}};

TEST(OverlayTest, ShowsBarsPictureAndCaptionBandAtEachSize) {
    // A new process for each size, with the index in CINEFIX_OVERLAY_LAYOUT.
    for (std::size_t i = 0; i < 2; ++i) {
        std::string output;
        EXPECT_EQ(runInFreshProcess("OverlayChild.*", "CINEFIX_OVERLAY_LAYOUT", std::to_string(i),
                                    programDirectory(), output),
                  0u)
            << output;
    }
}

// Run only by OverlayTest: the overlay takes its size from the game window of the first movie,
// so each size needs a fresh host.
TEST(OverlayChild, ShowsBarsPictureAndCaptionBand) {
    // Without the variable, an ordinary run of all tests skips this one.
    const char* index = std::getenv("CINEFIX_OVERLAY_LAYOUT");
    if (index == nullptr) {
        GTEST_SKIP() << "started by OverlayTest";
    }
    const OverlayLayout& layout = kOverlayLayouts[std::strtoul(index, nullptr, 10)];
    startWithChildOverlay();
    // This must be the process's first game window, because the overlay takes its size from it at
    // the first movie.
    ASSERT_NE(fakehost::createGameWindow(layout.width, layout.height), nullptr);
    TempDirectory movies;
    movies.write("wide0042.mpg", "");
    movies.write("mute0000.mpg", "");
    fakehost::setMovieDirectory(movies.path());
    EXPECT_EQ(overlayProblems(layout), "");
}

} // namespace

// The launcher's main window as the platform drives it: palette and paint messages with the
// shipped template (no picture item) and with one that has a picture item, and the report when no
// template can be opened.
#include "FatalBoxes.h"
#include "GdiRecorder.h"
#include "Launcher.h"
#include "TemplateModule.h"
#include "TextIds.h"
#include "Translate.h"
#include "Win.h"
#include "WindowDriver.h"
#include "resource.h"

#include "InstallerTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kPictureTemplates = "launcher_picture_templates.dll";
constexpr const char* kNoTemplates = "launcher_no_templates.dll";
constexpr DWORD kPaintWaitMs = 5000;

// Counts the messages that reach a window, ahead of its own procedure.
class MessageCounter {
public:
    // Swaps the window's procedure for count and keeps the old one in a static, so only one
    // counter may be alive at a time.
    explicit MessageCounter(HWND target) : window(target) {
        previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(count)));
    }
    MessageCounter(const MessageCounter&) = delete;
    MessageCounter& operator=(const MessageCounter&) = delete;
    // Restores the saved procedure, so a counter made inside a loop body undoes its hook at the
    // end of each iteration.
    ~MessageCounter() {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    }

    // Zeroes the three counts but keeps their keys, so of() still finds them.
    static void reset() {
        for (auto& counter : counters) {
            counter.second = 0;
        }
    }
    // at() throws for any message other than the three counted ones.
    static int of(UINT message) { return counters.at(message); }
    // Waits until the message arrived at least once.
    static bool waitFor(UINT message, DWORD timeoutMs = kPaintWaitMs) {
        // Polls every 20 ms. The unsigned tick difference stays correct if GetTickCount wraps.
        const DWORD start = GetTickCount();
        while (of(message) == 0) {
            if (GetTickCount() - start >= timeoutMs) {
                return false;
            }
            Sleep(20);
        }
        return true;
    }

private:
    // Counts only messages that have a key in the table, then passes every message on unchanged.
    static LRESULT CALLBACK count(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
        const auto counter = counters.find(message);
        if (counter != counters.end()) {
            ++counter->second;
        }
        return CallWindowProcA(previous, target, message, wParam, lParam);
    }

    HWND window;
    static inline WNDPROC previous = nullptr;
    // The counts are atomic because the window's thread increments them while the player thread
    // reads them.
    static inline std::map<UINT, std::atomic<int>> counters = [] {
        std::map<UINT, std::atomic<int>> table;
        table[WM_PAINT];
        table[WM_ERASEBKGND];
        table[WM_SETFOCUS];
        return table;
    }();
};

// Bitmap 104 of the module the window was made from.
const BITMAPINFO* pictureResource() {
    HMODULE templates = instanceHandle();
    HRSRC resource = FindResourceA(templates, MAKEINTRESOURCEA(IDB_LAUNCHER_SIDE), RT_BITMAP);
    // Returns null when the module has no such bitmap or loading it fails.
    HGLOBAL loaded = resource != nullptr ? LoadResource(templates, resource) : nullptr;
    return loaded != nullptr ? static_cast<const BITMAPINFO*>(LockResource(loaded)) : nullptr;
}

// Lets the window finish every paint it has pending, children included.
void settle(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Moves the focus onto the Quit button and leaves nothing of the window to repaint.
void focusQuitAndValidate(HWND main) {
    // A TRUE lParam makes wParam the control handle, so focus goes to the Quit button itself and
    // not to the next control.
    SendMessageA(main, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(main, IDCANCEL)), TRUE);
    settle(main);
    // After pending paints have finished, nothing is left invalid. Later message counts then show
    // only paints caused by the message under test.
    ValidateRect(main, nullptr);
}

class LauncherWindowTest : public InstallerTest {
protected:
    void TearDown() override {
        useTemplates(nullptr);
        InstallerTest::TearDown();
    }

    // Opens the main window on this thread from the templates of library (null: the shipped
    // ones) while user plays on another; then quits it.
    static void runLauncher(const char* library, const std::function<void(HWND)>& user) {
        // The main window and its message loop run on this thread inside Launcher::run. The player
        // finds the window by its translated title and closes it with Quit.
        ASSERT_TRUE(useTemplates(library)) << library;
        std::thread player([&user] {
            HWND main = driver::waitForWindow(GetCurrentProcessId(), driver::kDialogClass,
                                              translate(TEXT_LAUNCHER_TITLE));
            ASSERT_NE(main, nullptr) << "the main window did not open";
            settle(main);
            user(main);
            driver::clickControl(main, IDCANCEL);
        });
        // Closing with Quit makes run return false.
        EXPECT_FALSE(Launcher::run());
        // Joining keeps user, captured by reference, alive until the player is done.
        player.join();
    }
};

// The logical palette holds the bitmap's colour table, red, green and blue in their places.
void expectPaletteOf(HPALETTE palette, const BITMAPINFO* bitmap) {
    ASSERT_NE(palette, nullptr);
    ASSERT_NE(bitmap, nullptr);
    // A zero colour count means the full 2^bitCount entries, so a 4-bit bitmap gives 16.
    const DWORD colours = bitmap->bmiHeader.biClrUsed != 0 ? bitmap->bmiHeader.biClrUsed
                                                           : 1u << bitmap->bmiHeader.biBitCount;
    PALETTEENTRY entries[256];
    // GetPaletteEntries returns how many entries it copied, so this also checks that the palette
    // has exactly that many entries.
    ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), colours);
    for (DWORD i = 0; i < colours; ++i) {
        const RGBQUAD& colour = bitmap->bmiColors[i];
        EXPECT_EQ(entries[i].peRed, colour.rgbRed) << "entry " << i;
        EXPECT_EQ(entries[i].peGreen, colour.rgbGreen) << "entry " << i;
        EXPECT_EQ(entries[i].peBlue, colour.rgbBlue) << "entry " << i;
        EXPECT_EQ(entries[i].peFlags, 0) << "entry " << i;
    }
}

TEST_F(LauncherWindowTest, APaletteChangeElsewhereRealisesThePictureInItsItemOrOnTheScreen) {
    struct Case {
        const char* library;
        const char* changedBy;
        UINT changed;
        Lines calls;
    };
    // A realise that reports changed entries (7) adds an "update" step; 0 or GDI_ERROR does not. A
    // change by the main window or by the picture item realises nothing. With the shipped
    // templates there is no picture item, so the calls are labelled "screen".
    const Case cases[] = {
        {kPictureTemplates,
         "elsewhere",
         7,
         {"GetDC picture", "select picture foreground", "realize picture", "update picture",
          "ReleaseDC picture"}},
        {kPictureTemplates,
         "elsewhere",
         0,
         {"GetDC picture", "select picture foreground", "realize picture", "ReleaseDC picture"}},
        {kPictureTemplates,
         "elsewhere",
         GDI_ERROR,
         {"GetDC picture", "select picture foreground", "realize picture", "ReleaseDC picture"}},
        {kPictureTemplates, "main window", 7, {}},
        {kPictureTemplates, "picture item", 7, {}},
        {nullptr,
         "elsewhere",
         7,
         {"GetDC screen", "select screen foreground", "realize screen", "update screen",
          "ReleaseDC screen"}},
        {nullptr,
         "elsewhere",
         0,
         {"GetDC screen", "select screen foreground", "realize screen", "ReleaseDC screen"}},
        {nullptr, "main window", 7, {}},
    };
    for (const char* library : {kPictureTemplates, static_cast<const char*>(nullptr)}) {
        runLauncher(library, [&](HWND main) {
            HWND picture = GetDlgItem(main, IDC_PICTURE);
            EXPECT_EQ(picture != nullptr, library != nullptr);
            const std::map<std::string, HWND> changers = {{"elsewhere", GetDesktopWindow()},
                                                          {"main window", main},
                                                          {"picture item", picture}};
            GdiRecorder gdi({{picture, "picture"}});
            for (const Case& c : cases) {
                // Cases are matched to the current library by comparing pointers. Both sides use
                // the same constants, or null for the shipped templates.
                if (c.library != library) {
                    continue;
                }
                SCOPED_TRACE(std::string(library != nullptr ? library : "shipped templates") +
                             ", changed by " + c.changedBy);
                GdiRecorder::clear();
                GdiRecorder::answerRealize(c.changed);
                SendMessageA(main, WM_PALETTECHANGED,
                             reinterpret_cast<WPARAM>(changers.at(c.changedBy)), 0);
                EXPECT_EQ(GdiRecorder::sentCalls(), c.calls);
            }
            // Whatever palette was selected last must hold the colour table of the window's
            // bitmap.
            expectPaletteOf(GdiRecorder::selectedPalette(), pictureResource());
        });
    }
}

TEST_F(LauncherWindowTest, ThePictureIsStretchedOverItsItemAndRealisedOnlyWhenAPaletteIsAskedFor) {
    runLauncher(kPictureTemplates, [](HWND main) {
        HWND picture = GetDlgItem(main, IDC_PICTURE);
        ASSERT_NE(picture, nullptr);
        // The picture item's procedure must have been replaced by Launcher::pictureProc.
        EXPECT_EQ(GetWindowLongPtrA(picture, GWLP_WNDPROC),
                  reinterpret_cast<LONG_PTR>(Launcher::pictureProc));
        const BITMAPINFO* bitmap = pictureResource();
        ASSERT_NE(bitmap, nullptr);
        RECT client;
        GetClientRect(picture, &client);
        // Built from the client size and the bitmap size. A 200×300 item with a 100×150 bitmap
        // gives "stretch picture 0,0 200x300 from 0,0 100x150 rgb copy".
        const std::string stretch = "stretch picture 0,0 " + std::to_string(client.right) + "x" +
                                    std::to_string(client.bottom) + " from 0,0 " +
                                    std::to_string(bitmap->bmiHeader.biWidth) + "x" +
                                    std::to_string(bitmap->bmiHeader.biHeight) + " rgb copy";

        GdiRecorder gdi({{picture, "picture"}});
        RedrawWindow(picture, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(GdiRecorder::callsUntil(stretch), (Lines{"select picture foreground", stretch}))
            << "a repaint without a palette request realises nothing";
        expectPaletteOf(GdiRecorder::selectedPalette(), bitmap);

        GdiRecorder::clear();
        SendMessageA(main, WM_QUERYNEWPALETTE, 0, 0);
        EXPECT_EQ(GdiRecorder::callsUntil(stretch),
                  (Lines{"select picture foreground", "realize picture", stretch}));
    });
}

TEST_F(LauncherWindowTest, APaletteRequestRepaintsTheWholeWindowWithErasing) {
    runLauncher(nullptr, [](HWND main) {
        focusQuitAndValidate(main);
        MessageCounter counter(main);
        MessageCounter::reset();
        // The request only schedules the repaint, so the test waits for WM_PAINT and then lets
        // every pending paint finish before counting erases.
        SendMessageA(main, WM_QUERYNEWPALETTE, 0, 0);
        // The paint comes later, from the window's own message loop; the focus stays on Quit.
        EXPECT_TRUE(MessageCounter::waitFor(WM_PAINT));
        settle(main);
        EXPECT_GE(MessageCounter::of(WM_ERASEBKGND), 1);
        EXPECT_EQ(MessageCounter::of(WM_SETFOCUS), 0) << "painting took the focus";
    });
}

TEST_F(LauncherWindowTest, ActivationFromAnotherWindowRepaintsAtOnceWithoutErasing) {
    struct Case {
        WORD state;
        const char* from;
        int paints;
    };
    // Only WA_ACTIVE coming from another window, or from no window, repaints once. Activation by
    // the window itself, deactivation and click activation leave it alone.
    const Case cases[] = {
        {WA_ACTIVE, "elsewhere", 1},      {WA_ACTIVE, "nowhere", 1},
        {WA_ACTIVE, "main window", 0},    {WA_INACTIVE, "elsewhere", 0},
        {WA_CLICKACTIVE, "elsewhere", 0},
    };
    runLauncher(nullptr, [&](HWND main) {
        const std::map<std::string, HWND> windows = {
            {"elsewhere", GetDesktopWindow()}, {"nowhere", nullptr}, {"main window", main}};
        for (const Case& c : cases) {
            SCOPED_TRACE("state " + std::to_string(c.state) + " from " + c.from);
            focusQuitAndValidate(main);
            MessageCounter counter(main);
            MessageCounter::reset();
            SendMessageA(main, WM_ACTIVATE, MAKEWPARAM(c.state, 0),
                         reinterpret_cast<LPARAM>(windows.at(c.from)));
            // The counts are read right after SendMessageA returns, so the repaint must happen
            // inside the activation handling. It must also send no erase.
            EXPECT_EQ(MessageCounter::of(WM_PAINT), c.paints);
            EXPECT_EQ(MessageCounter::of(WM_ERASEBKGND), 0);
            EXPECT_EQ(MessageCounter::of(WM_SETFOCUS), 0) << "painting took the focus";
        }
    });
}

TEST_F(LauncherWindowTest, AMainWindowThatCannotBeOpenedIsAFatalReport) {
    ASSERT_TRUE(useTemplates(kNoTemplates));
    // The expected text is a regular expression, which is why the parentheses are escaped.
    EXPECT_FATAL(Launcher::run(),
                 "Fatal box: \\(LAUN \\(1\\)\\) Launcher Error: !create DialogBox \\(-1\\)");
}

} // namespace

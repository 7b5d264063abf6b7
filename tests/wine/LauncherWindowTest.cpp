// The launcher's main window as the platform drives it: palette and paint messages with the
// shipped template (no picture item) and with one that has a picture item, and the report when no
// template can be opened.
#include "FatalBoxes.h"
#include "ImportSlot.h"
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
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kPictureTemplates = "launcher_picture_templates.dll";
constexpr const char* kNoTemplates = "launcher_no_templates.dll";
constexpr DWORD kPaintWaitMs = 5000;

using Lines = std::vector<std::string>;

// The palette and picture calls of this program, one line each, through its import table.
// Windows are named "picture" (the picture item), "screen" or "window".
class GdiRecorder {
public:
    explicit GdiRecorder(HWND pictureItem) {
        picture = pictureItem;
        for (Slot& slot : slots()) {
            slot.real = replaceImport(slot.dll, slot.function, slot.standIn);
        }
    }
    GdiRecorder(const GdiRecorder&) = delete;
    GdiRecorder& operator=(const GdiRecorder&) = delete;
    ~GdiRecorder() {
        for (Slot& slot : slots()) {
            replaceImport(slot.dll, slot.function, slot.real);
        }
        clear();
        realizeAnswer.reset();
    }

    // RealizePalette answers this number of changed entries instead of the platform's answer.
    static void answerRealize(UINT changed) { realizeAnswer = changed; }

    static void clear() {
        std::lock_guard<std::mutex> lock(guard);
        calls.clear();
    }
    // The calls made while handling a message sent from another thread (this test's thread).
    static Lines sentCalls() {
        std::lock_guard<std::mutex> lock(guard);
        Lines lines;
        for (const Call& call : calls) {
            if (call.sent) {
                lines.push_back(call.line);
            }
        }
        return lines;
    }
    // Every call up to the first one that is line; empty when line did not come in time.
    static Lines callsUntil(const std::string& line, DWORD timeoutMs = kPaintWaitMs) {
        const DWORD start = GetTickCount();
        do {
            {
                std::lock_guard<std::mutex> lock(guard);
                Lines lines;
                for (const Call& call : calls) {
                    lines.push_back(call.line);
                    if (call.line == line) {
                        return lines;
                    }
                }
            }
            Sleep(20);
        } while (GetTickCount() - start < timeoutMs);
        return {};
    }
    static HPALETTE selectedPalette() { return lastSelected; }

private:
    struct Slot {
        const char* dll;
        const char* function;
        void* standIn;
        void* real;
    };
    struct Call {
        std::string line;
        bool sent;
    };

    static std::vector<Slot>& slots() {
        static std::vector<Slot> table = {
            {"user32.dll", "GetDC", reinterpret_cast<void*>(getDc), nullptr},
            {"user32.dll", "ReleaseDC", reinterpret_cast<void*>(releaseDc), nullptr},
            {"gdi32.dll", "SelectPalette", reinterpret_cast<void*>(selectPalette), nullptr},
            {"gdi32.dll", "RealizePalette", reinterpret_cast<void*>(realizePalette), nullptr},
            {"gdi32.dll", "UpdateColors", reinterpret_cast<void*>(updateColors), nullptr},
            {"gdi32.dll", "StretchDIBits", reinterpret_cast<void*>(stretchDiBits), nullptr},
        };
        return table;
    }
    template <class Function> static Function real(int index) {
        return reinterpret_cast<Function>(slots()[index].real);
    }

    static std::string nameOf(HWND window) {
        if (window != nullptr && window == picture) {
            return "picture";
        }
        return window == nullptr || window == GetDesktopWindow() ? "screen" : "window";
    }
    static std::string nameOf(HDC context) { return nameOf(WindowFromDC(context)); }
    static void record(const std::string& line) {
        std::lock_guard<std::mutex> lock(guard);
        calls.push_back({line, InSendMessage() != FALSE});
    }

    static HDC WINAPI getDc(HWND window) {
        record("GetDC " + nameOf(window));
        return real<HDC(WINAPI*)(HWND)>(0)(window);
    }
    static int WINAPI releaseDc(HWND window, HDC context) {
        record("ReleaseDC " + nameOf(window));
        return real<int(WINAPI*)(HWND, HDC)>(1)(window, context);
    }
    // Putting back the context's stock palette is no selection of a picture's palette.
    static HPALETTE WINAPI selectPalette(HDC context, HPALETTE palette, BOOL background) {
        if (palette != GetStockObject(DEFAULT_PALETTE)) {
            lastSelected = palette;
            record("select " + nameOf(context) + (background ? " background" : " foreground"));
        }
        return real<HPALETTE(WINAPI*)(HDC, HPALETTE, BOOL)>(2)(context, palette, background);
    }
    static UINT WINAPI realizePalette(HDC context) {
        record("realize " + nameOf(context));
        const UINT changed = real<UINT(WINAPI*)(HDC)>(3)(context);
        return realizeAnswer ? *realizeAnswer : changed;
    }
    static BOOL WINAPI updateColors(HDC context) {
        record("update " + nameOf(context));
        return real<BOOL(WINAPI*)(HDC)>(4)(context);
    }
    static int WINAPI stretchDiBits(HDC context, int x, int y, int width, int height, int sourceX,
                                    int sourceY, int sourceWidth, int sourceHeight,
                                    const void* bits, const BITMAPINFO* info, UINT usage,
                                    DWORD operation) {
        record("stretch " + nameOf(context) + " " + std::to_string(x) + "," + std::to_string(y) +
               " " + std::to_string(width) + "x" + std::to_string(height) + " from " +
               std::to_string(sourceX) + "," + std::to_string(sourceY) + " " +
               std::to_string(sourceWidth) + "x" + std::to_string(sourceHeight) +
               (usage == DIB_RGB_COLORS ? " rgb" : " indexed") +
               (operation == SRCCOPY ? " copy" : " other"));
        using Stretch = int(WINAPI*)(HDC, int, int, int, int, int, int, int, int, const void*,
                                     const BITMAPINFO*, UINT, DWORD);
        return real<Stretch>(5)(context, x, y, width, height, sourceX, sourceY, sourceWidth,
                                sourceHeight, bits, info, usage, operation);
    }

    static inline std::mutex guard;
    static inline std::vector<Call> calls;
    static inline HWND picture = nullptr;
    static inline HPALETTE lastSelected = nullptr;
    static inline std::optional<UINT> realizeAnswer;
};

// Counts the messages that reach a window, ahead of its own procedure.
class MessageCounter {
public:
    explicit MessageCounter(HWND target) : window(target) {
        previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(count)));
    }
    MessageCounter(const MessageCounter&) = delete;
    MessageCounter& operator=(const MessageCounter&) = delete;
    ~MessageCounter() {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    }

    static void reset() {
        for (auto& counter : counters) {
            counter.second = 0;
        }
    }
    static int of(UINT message) { return counters.at(message); }
    // Waits until the message arrived at least once.
    static bool waitFor(UINT message, DWORD timeoutMs = kPaintWaitMs) {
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
    static LRESULT CALLBACK count(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
        const auto counter = counters.find(message);
        if (counter != counters.end()) {
            ++counter->second;
        }
        return CallWindowProcA(previous, target, message, wParam, lParam);
    }

    HWND window;
    static inline WNDPROC previous = nullptr;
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
    HGLOBAL loaded = resource != nullptr ? LoadResource(templates, resource) : nullptr;
    return loaded != nullptr ? static_cast<const BITMAPINFO*>(LockResource(loaded)) : nullptr;
}

// Lets the window finish every paint it has pending, children included.
void settle(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Moves the focus onto the Quit button and leaves nothing of the window to repaint.
void focusQuitAndValidate(HWND main) {
    SendMessageA(main, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(main, IDCANCEL)), TRUE);
    settle(main);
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
        ASSERT_TRUE(useTemplates(library)) << library;
        std::thread player([&user] {
            HWND main = driver::waitForWindow(GetCurrentProcessId(), driver::kDialogClass,
                                              translate(TEXT_LAUNCHER_TITLE));
            ASSERT_NE(main, nullptr) << "the main window did not open";
            settle(main);
            user(main);
            driver::clickControl(main, IDCANCEL);
        });
        EXPECT_FALSE(Launcher::run());
        player.join();
    }
};

// The logical palette holds the bitmap's colour table, red, green and blue in their places.
void expectPaletteOf(HPALETTE palette, const BITMAPINFO* bitmap) {
    ASSERT_NE(palette, nullptr);
    ASSERT_NE(bitmap, nullptr);
    const DWORD colours = bitmap->bmiHeader.biClrUsed != 0 ? bitmap->bmiHeader.biClrUsed
                                                           : 1u << bitmap->bmiHeader.biBitCount;
    PALETTEENTRY entries[256];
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
            GdiRecorder gdi(picture);
            for (const Case& c : cases) {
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
            expectPaletteOf(GdiRecorder::selectedPalette(), pictureResource());
        });
    }
}

TEST_F(LauncherWindowTest, ThePictureIsStretchedOverItsItemAndRealisedOnlyWhenAPaletteIsAskedFor) {
    runLauncher(kPictureTemplates, [](HWND main) {
        HWND picture = GetDlgItem(main, IDC_PICTURE);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(GetWindowLongPtrA(picture, GWLP_WNDPROC),
                  reinterpret_cast<LONG_PTR>(Launcher::pictureProc));
        const BITMAPINFO* bitmap = pictureResource();
        ASSERT_NE(bitmap, nullptr);
        RECT client;
        GetClientRect(picture, &client);
        const std::string stretch = "stretch picture 0,0 " + std::to_string(client.right) + "x" +
                                    std::to_string(client.bottom) + " from 0,0 " +
                                    std::to_string(bitmap->bmiHeader.biWidth) + "x" +
                                    std::to_string(bitmap->bmiHeader.biHeight) + " rgb copy";

        GdiRecorder gdi(picture);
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
        SendMessageA(main, WM_QUERYNEWPALETTE, 0, 0);
        // The paint comes later, from the window's own message loop; it ends by taking the focus.
        EXPECT_TRUE(MessageCounter::waitFor(WM_PAINT));
        EXPECT_TRUE(MessageCounter::waitFor(WM_SETFOCUS)) << "painting gives the window the focus";
        EXPECT_GE(MessageCounter::of(WM_ERASEBKGND), 1);
    });
}

TEST_F(LauncherWindowTest, ActivationFromAnotherWindowRepaintsAtOnceWithoutErasing) {
    struct Case {
        WORD state;
        const char* from;
        int paints;
    };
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
            EXPECT_EQ(MessageCounter::of(WM_PAINT), c.paints);
            EXPECT_EQ(MessageCounter::of(WM_ERASEBKGND), 0);
            EXPECT_EQ(MessageCounter::of(WM_SETFOCUS), c.paints)
                << "painting gives the window the focus";
        }
    });
}

TEST_F(LauncherWindowTest, AMainWindowThatCannotBeOpenedIsAFatalReport) {
    ASSERT_TRUE(useTemplates(kNoTemplates));
    EXPECT_FATAL(Launcher::run(),
                 "Fatal box: \\(LAUN \\(1\\)\\) Launcher Error: !create DialogBox \\(-1\\)");
}

} // namespace

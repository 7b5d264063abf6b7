// The library inside the fake host: import by name, patches, hooks, search, real playback.
#include "DebugCapture.h"
#include "FakeHost.h"
#include "GraphStandIn.h"
#include "OverlayShows.h"
#include "Pixels.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

// The host imports the assignment under the name its compiler gave it; the loader proves the
// name before this program runs.
struct CCinefix {
    int unused;
};
// Only this member is there for the assignment to leave alone: the export test assigns from a
// source holding 2 and expects the target to keep its 1.
extern "C" CCinefix* __attribute__((thiscall))
assignCinefix(CCinefix* self, const CCinefix* other) asm("\"_??4CCinefix@@QAEAAV0@ABV0@@Z\"");

namespace {

using fakehost::kImageEnd;
using fakehost::kImageStart;

// Reads four bytes at an absolute address in this process with memcpy, so the address need not be
// aligned; it must be mapped.
std::uint32_t hostWord(std::uint32_t address) {
    std::uint32_t value;
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
    return value;
}

// Bounds an address by the library's loaded image, from its module base up to base plus
// SizeOfImage from the PE headers, with the upper end excluded. Returns false when the library is
// not loaded.
bool insideCinefix(std::uint32_t address) {
    const auto* base = reinterpret_cast<const std::uint8_t*>(GetModuleHandleA("cinefix.dll"));
    if (base == nullptr) {
        return false;
    }
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // The NT headers start at the offset the DOS header gives in e_lfanew.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto start = reinterpret_cast<std::uint32_t>(base);
    return address >= start && address < start + nt->OptionalHeader.SizeOfImage;
}

// What highres.txt should do to the host, written from the tables of the host's layout.
struct PatchCase {
    // Written into a fresh temporary directory before the child process loads the library.
    const char* file; // contents of highres.txt; null: no file
    // It is null for a file that must leave the code gap and tables alone: no file, a zero width,
    // or a missing word.
    const char* word; // text in the code gap; null: the file is not applied
    // If the width is 640 or less, the check ends after the code gap, so no table may change (the
    // 640 x 480 case).
    int width;
    int height;
    // This is the float that the pointer stored at 0x4A2037 must point at; it is compared exactly.
    float layoutScale;
};

// The index into this table reaches the child process as text in CINEFIX_PATCH_CASE. The long word
// is expected cut to its first 29 characters, and the trailing CR LF of the second case is
// expected gone.
const PatchCase kPatchCases[] = {
    {"1024 768 Farreach", "Farreach", 1024, 768, 14.0f},
    {"800 600 Mid\r\n", "Mid", 800, 600, 10.0f},
    {"1280 1024 Wide", "Wide", 1280, 1024, 0.0f},
    {"640 480 Plain", "Plain", 640, 480, 0.0f},
    {"1024 768 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012", 1024, 768,
     14.0f},
    {nullptr, nullptr, 0, 0, 0.0f},
    {"0 768 Zero", nullptr, 0, 0, 0.0f},
    {"1024 768", nullptr, 0, 0, 0.0f},
};

// Each height slot must hold height - 80 (688 for 1024 x 768). It is paired by index with
// kWidthSlots, and patchProblems loops exactly nine times over both, so both arrays must keep nine
// entries.
constexpr std::uint32_t kHeightSlots[] = {0x4125DE, 0x42B6F2, 0x44AA9F, 0x44D8C9, 0x4984A4,
                                          0x4A7D1C, 0x4A7D86, 0x4A7E02, 0x4A8037};
constexpr std::uint32_t kWidthSlots[] = {0x4125E3, 0x42B6FF, 0x44AAA9, 0x44D8CE, 0x4984AE,
                                         0x4A7D21, 0x4A7D8B, 0x4A7E07, 0x4A803C};
// Each of these words must hold its value from the program file plus dy; for 800 x 600, dy = (600
// - 480) / 2 = 60.
constexpr std::uint32_t kDySlots[] = {0x4A1E49, 0x4A1E51, 0x4A1D80, 0x4A1DFD, 0x4EEE0C,
                                      0x4EEDDC, 0x4EEDF4, 0x4EEDEC, 0x4EEDE4, 0x4EEE04};
// Each of these words must hold its file value plus dx; for 800 x 600, dx = (800 - 640) / 2 = 80.
constexpr std::uint32_t kDxSlots[] = {0x4A1E59, 0x4A1E61, 0x4A1E91, 0x4A1EAA, 0x4A1D90, 0x4A1E0D,
                                      0x4EEE08, 0x4EEDD8, 0x4EEDF0, 0x4EEDE8, 0x4EEDE0, 0x409060};

// Compares the patched image with the program file's: every byte either holds what a patch
// should have put there or is unchanged.
class ImageCheck {
public:
    // Three images side by side: the file's bytes, the live bytes at kImageStart, and one flag per
    // byte marking what some expectation has claimed. An unreadable file is recorded once here and
    // ends every later scan early.
    ImageCheck()
        : fileImage(fakehost::originalImage()),
          patchedImage(reinterpret_cast<const std::uint8_t*>(kImageStart)),
          claimed(kImageEnd - kImageStart, false) {
        if (fileImage.empty()) {
            problemText += "the program file's host image cannot be read\n";
        }
    }

    // Claims the bytes before it compares them, so a byte that fails here is not reported a second
    // time as an unpatched byte by problems().
    void expectBytes(std::uint32_t address, const void* bytes, std::size_t size, const char* what) {
        claim(address, size);
        if (std::memcmp(patchedImage + (address - kImageStart), bytes, size) != 0) {
            report(address, what);
        }
    }

    // Compares the four bytes of value in memory order, which is the order the host reads them in.
    void expectSet(std::uint32_t address, std::uint32_t value) {
        expectBytes(address, &value, sizeof value, "set value");
    }

    // The expected word is the file's word plus delta, wrapping modulo 2^32, so a negative delta
    // subtracts. For example, 1024 x 768 gives 0x4EEDF8 an added (1024 - 480) / 2 - 81 = 191.
    void expectAdded(std::uint32_t address, std::int32_t delta) {
        const std::uint32_t value = originalWord(address) + static_cast<std::uint32_t>(delta);
        expectBytes(address, &value, sizeof value, "added value");
    }

    // A 32-bit pointer into the library whose target the caller checks.
    std::uint32_t expectPointerIntoCinefix(std::uint32_t address) {
        // Claimed even when the target lies outside the library, so the final scan skips these
        // four bytes.
        claim(address, 4);
        const std::uint32_t pointer = hostWord(address);
        if (!insideCinefix(pointer)) {
            report(address, "pointer into cinefix.dll");
        }
        return pointer;
    }

    // Claims six bytes: a push opcode, a four-byte pointer that must lead into cinefix.dll, and a
    // ret right after it.
    void expectPushReturnHook(std::uint32_t address) {
        const std::uint8_t push = 0x68;
        const std::uint8_t ret = 0xC3;
        expectBytes(address, &push, 1, "push");
        expectPointerIntoCinefix(address + 1);
        expectBytes(address + 5, &ret, 1, "ret");
    }

    // Call this only after every expectation: each unclaimed byte must equal the file's. Each call
    // scans and appends again, so an ImageCheck is asked once.
    std::string problems() {
        if (fileImage.empty()) {
            return problemText;
        }
        for (std::uint32_t offset = 0; offset < claimed.size(); ++offset) {
            if (!claimed[offset] && patchedImage[offset] != fileImage[offset]) {
                report(kImageStart + offset, "an unpatched byte");
            }
        }
        return problemText;
    }

private:
    // Yields 0 when the file image is missing; the constructor has already recorded that as a
    // problem.
    std::uint32_t originalWord(std::uint32_t address) const {
        std::uint32_t value = 0;
        if (!fileImage.empty()) {
            std::memcpy(&value, &fileImage[address - kImageStart], sizeof value);
        }
        return value;
    }

    // There is no bounds check, so address through address + size - 1 must lie in [kImageStart,
    // kImageEnd).
    void claim(std::uint32_t address, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            claimed[address - kImageStart + i] = true;
        }
    }

    // Keeps the first 20 reports and drops the rest silently. The message shows the live four-byte
    // word at the address, even for a one-byte expectation.
    void report(std::uint32_t address, const char* what) {
        if (++reportCount > 20) {
            return;
        }
        char line[160];
        std::snprintf(line, sizeof line, "0x%06X holds %08X, expected %s\n",
                      static_cast<unsigned>(address), static_cast<unsigned>(hostWord(address)),
                      what);
        problemText += line;
    }

    std::vector<std::uint8_t> fileImage;
    const std::uint8_t* patchedImage;
    // One flag per byte of the image range; its size also bounds the final scan.
    std::vector<bool> claimed;
    std::string problemText;
    int reportCount = 0;
};

// The hook at 0x470289 is expected in every case, even without a file. Then the code gap and word,
// then the tables only for widths above 640, and last the layout scale read through its pointer.
std::string patchProblems(const PatchCase& c) {
    ImageCheck check;
    check.expectPushReturnHook(0x470289);
    if (c.word == nullptr) {
        return check.problems();
    }
    // These seven bytes must sit right before the word, which starts at 0x43F772.
    const std::uint8_t gap[] = {0x68, 0x72, 0xF7, 0x43, 0x00, 0xEB, 0x23};
    check.expectBytes(0x43F76B, gap, sizeof gap, "code gap bytes");
    // The strlen + 1 bytes include the terminator, so a longer word left behind would fail here.
    check.expectBytes(0x43F772, c.word, std::strlen(c.word) + 1, "highres.txt word");
    if (c.width <= 640) {
        return check.problems();
    }
    check.expectSet(0x43F619, c.width);
    check.expectSet(0x43F622, c.height);
    for (std::size_t i = 0; i < 9; ++i) {
        check.expectSet(kHeightSlots[i], c.height - 80);
        check.expectSet(kWidthSlots[i], c.width);
    }
    // Worked values: 1024 x 768 gives dx 192 and dy 144, and 1280 x 1024 gives 320 and 272.
    const int dx = (c.width - 640) / 2;
    const int dy = (c.height - 480) / 2;
    for (std::uint32_t address : kDySlots) {
        check.expectAdded(address, dy);
    }
    for (std::uint32_t address : kDxSlots) {
        check.expectAdded(address, dx);
    }
    // These three take the whole difference rather than half: 288 rows and 384 columns for 1024 x
    // 768.
    check.expectAdded(0x4A1EA2, c.height - 480);
    check.expectAdded(0x4A17ED, c.height - 480);
    check.expectAdded(0x4A17FA, c.width - 640);
    check.expectAdded(0x4EEDF8, (c.width - 480) / 2 - 81);
    check.expectAdded(0x4EEE00, (c.width - 480) / 2 - 81);
    check.expectAdded(0x40905B, dy + 30);
    const std::uint8_t layoutTail[] = {0x8B, 0x11};
    check.expectPushReturnHook(0x477A14);
    check.expectBytes(0x477A1A, layoutTail, sizeof layoutTail, "the host's own instruction");
    // The pointer's bytes are claimed here, but its target is read only after the scan. A target
    // outside the library leaves -1, which no case expects.
    const std::uint32_t scale = check.expectPointerIntoCinefix(0x4A2037);
    std::string problems = check.problems();
    float scaleValue = -1.0f;
    if (insideCinefix(scale)) {
        std::memcpy(&scaleValue, reinterpret_cast<const void*>(scale), sizeof scaleValue);
    }
    // An exact float comparison; 14, 10 and 0 are exactly representable.
    if (scaleValue != c.layoutScale) {
        problems += "layout scale is " + std::to_string(scaleValue) + "\n";
    }
    return problems;
}

bool runningOnWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    // Wine's ntdll exports wine_get_version, and the platform's own does not.
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Marks what only Wine may show, the way Wine's own tests mark a platform's difference.
bool acceptedOnWine(bool condition) {
    // True only when the condition holds and the process runs on Wine; on any other platform the
    // extra case is refused.
    return condition && runningOnWine();
}

// Calls the library's entry point directly with DLL_PROCESS_ATTACH, as if the loader had notified
// it a second time. Starting and joining an empty thread also sends it the thread attach and
// detach notifications.
void notifyLoadAgain() {
    auto* base = reinterpret_cast<std::uint8_t*>(GetModuleHandleA("cinefix.dll"));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    using Entry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
    auto entry = reinterpret_cast<Entry>(base + nt->OptionalHeader.AddressOfEntryPoint);
    entry(reinterpret_cast<HINSTANCE>(base), DLL_PROCESS_ATTACH, nullptr);
    std::thread([] {}).join();
}

TEST(CinefixExportTest, TheHostsImportReachesTheAssignment) {
    CCinefix target = {1};
    const CCinefix source = {2};
    // The operator must return its own this pointer, as an assignment does.
    EXPECT_EQ(assignCinefix(&target, &source), &target);
    EXPECT_EQ(target.unused, 1) << "the assignment copies nothing";
}

// Each case runs PatchedImageChild in a new process, because the library patches the image when it
// loads. The new process gets the case index in CINEFIX_PATCH_CASE, runs in the case's directory,
// and must exit with 0.
TEST(HostPatchesTest, EachHighresFilePatchesExactlyItsTables) {
    for (std::size_t i = 0; i < sizeof kPatchCases / sizeof kPatchCases[0]; ++i) {
        const PatchCase& c = kPatchCases[i];
        // A new directory for each case, so a case without a file never sees an earlier case's
        // highres.txt.
        TempDirectory directory;
        if (c.file != nullptr) {
            directory.write("highres.txt", c.file);
        }
        // A fresh process loads the library afresh, from the directory with the file.
        std::string output;
        EXPECT_EQ(runInFreshProcess("PatchedImageChild.*", "CINEFIX_PATCH_CASE", std::to_string(i),
                                    directory.path(), output),
                  0u)
            << "highres.txt: " << (c.file ? c.file : "(none)") << "\n"
            << output;
    }
}

// Run only by HostPatchesTest, in a directory holding the case's highres.txt.
TEST(PatchedImageChild, MatchesTheCaseAfterLoadAndAfterASecondNotification) {
    // Without the variable, an ordinary run of all tests skips this one.
    const char* index = std::getenv("CINEFIX_PATCH_CASE");
    if (index == nullptr) {
        GTEST_SKIP() << "started by HostPatchesTest";
    }
    // The index is not range-checked; only the parent test sets it, and only to valid indices.
    const PatchCase& c = kPatchCases[std::strtoul(index, nullptr, 10)];
    EXPECT_EQ(patchProblems(c), "") << "after load";
    // A second attach must leave the image as it was: adding dx twice would give file + 2·dx, and
    // expectAdded would report it.
    notifyLoadAgain();
    EXPECT_EQ(patchProblems(c), "") << "after a second load notification";
}

// Both loader builds run with highres.txt in their working directory, so the library has a file to
// apply. They must still exit with 0, which the spanning build only does if its marker bytes are
// all unchanged.
TEST(PlainProgramTest, LoadsTheLibraryWithoutTouchingAnyHostAddress) {
    TempDirectory directory;
    directory.write("highres.txt", "1024 768 Farreach");
    for (const char* loader : {"cinefix_plain_loader.exe", "cinefix_spanning_loader.exe"}) {
        std::string output;
        EXPECT_EQ(runProgram(programDirectory() + loader,
                             "\"" + programDirectory() + "cinefix.dll\"", directory.path(), output),
                  0u)
            << loader << "\n"
            << output;
    }
}

TEST(OverlayClassTest, IsRegisteredForTheHostsInstanceAsSpecified) {
    // The host instance is read from a word of the host image at 0x5BAEF8.
    const auto host = reinterpret_cast<HINSTANCE>(hostWord(0x5BAEF8));
    WNDCLASSEXA registered = {};
    registered.cbSize = sizeof registered;
    ASSERT_TRUE(GetClassInfoExA(host, "szWindowClass", &registered));
    // The value 3 is CS_VREDRAW | CS_HREDRAW.
    EXPECT_EQ(registered.style, 3u);
    EXPECT_EQ(registered.hbrBackground, reinterpret_cast<HBRUSH>(7));
    EXPECT_EQ(registered.hInstance, host);
    EXPECT_TRUE(insideCinefix(reinterpret_cast<std::uint32_t>(registered.lpfnWndProc)));
    EXPECT_EQ(registered.cbClsExtra, 0);
    EXPECT_EQ(registered.cbWndExtra, 0);
    EXPECT_EQ(registered.hIcon, nullptr);
    EXPECT_EQ(registered.hCursor, nullptr);
    EXPECT_EQ(registered.hIconSm, nullptr);
    EXPECT_EQ(registered.lpszMenuName, nullptr);
    WNDCLASSEXA own = {};
    own.cbSize = sizeof own;
    // The class must not be registered under the library's own module handle.
    EXPECT_FALSE(GetClassInfoExA(GetModuleHandleA("cinefix.dll"), "szWindowClass", &own))
        << "registered for the library's own instance";
}

TEST(MovieHookTest, AMissingMovieReturnsIntoTheHostWithItsRegistersAndObjectUntouched) {
    // An empty directory, so the movie cannot be found on either search pass.
    TempDirectory directory;
    fakehost::setMovieDirectory(directory.path());
    EXPECT_EQ(fakehost::movieSiteProblems("nowhere0042.dat", false), "");
}

TEST(LayoutHookTest, PushesTheLayoutValuesAndRunsTheHostsInstruction) {
    // Only a patched image has the push opcode here, which is why a 1024 x 768 file is required.
    ASSERT_EQ(*reinterpret_cast<const std::uint8_t*>(0x477A14), 0x68)
        << "run from a directory holding a 1024 x 768 highres.txt (the CTest entry does)";
    const std::uint32_t value = 0x600DF00D;
    std::uint32_t siteEsp = 0;
    const fakehost::LayoutSeen seen = fakehost::callLayoutSite(&value, siteEsp);
    EXPECT_EQ(seen.edx, value) << "mov edx, [ecx] at 0x477A1A";
    // 192 and 144 match the dx and dy that patchProblems derives for 1024 x 768.
    const std::uint32_t pushed[] = {192, 144, 192 + 239, 144 + 180};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen.pushed[i], pushed[i]) << "stack slot " << i << " from the top";
    }
    // The stack pointer must come back to where it was at the site, so the hook pops everything it
    // pushed.
    EXPECT_EQ(seen.esp, siteEsp);
}

TEST(MovieSearchTest, BothPassesTryTheSixExtensionsInOrder) {
    TempDirectory directory;
    fakehost::setMovieDirectory(directory.path());
    DebugCapture debug;
    EXPECT_FALSE(fakehost::hostPlaysMovie("nowhere0042.dat"));
    std::vector<std::string> expected;
    // First the bare names, then the names with the directory prefix: twelve paths in all, six
    // extensions in each pass.
    for (const std::string& prefix : {std::string(), directory.path()}) {
        for (const char* extension : {"vob", "avi", "wmv", "mp4", "mpg", "mpeg"}) {
            expected.push_back(prefix + "nowhere0042." + extension);
        }
    }
    EXPECT_EQ(debug.searchedPaths(), expected);
}

// The game window of the real movies; the overlay made over it at the first stays.
HWND gameWindow() {
    // Made on the first call only. Every later test shares this 1024 x 768 window, and the overlay
    // made over it stays too.
    static HWND game = fakehost::createGameWindow(1024, 768);
    return game;
}

// A child of the game window where the platform shows video in a child, else a popup.
HWND findOverlay() {
    // It looks for a child first, then for a top-level window by class and title.
    HWND child = FindWindowExA(gameWindow(), nullptr, "szWindowClass", "Starlance: Farreach");
    return child != nullptr ? child : FindWindowA("szWindowClass", "Starlance: Farreach");
}

// The screen's bars around the picture in (0, 128, 1024, 640) are black, but where Wine's
// renderer draws in a window of its own over the overlay: there the screen keeps what it
// showed when that window appeared, the overlay's black or, when the renderer was quicker
// than the overlay's first paint, the game beneath.
bool isBar(std::uint32_t pixel) {
    return isBlack(pixel) || acceptedOnWine(pixel == fakehost::kGamePixel);
}

// Watches the screen from a second thread while the host's thread plays the movie; with
// escape, presses Escape in the game window once the overlay shows.
class PlaybackWatch {
public:
    // The watcher is declared last, so it starts only after done and verdictText exist.
    explicit PlaybackWatch(bool escape = false)
        : escapeOnceShown(escape), watcher([this] { watch(); }) {}
    ~PlaybackWatch() { finish(); }
    // This joins at most once, because joinable() turns false after the join; the destructor calls
    // it again without effect.
    void finish() {
        done = true;
        if (watcher.joinable()) {
            watcher.join();
        }
    }
    // Empty once a screen showed the picture in (0, 128, 1024, 640) and bars around it.
    const std::string& verdict() const { return verdictText; }

private:
    // The verdict starts as the failure text. Polling runs every 100 ms until a screen passes
    // judge or finish() sets done, and the verdict is read only after the join.
    void watch() {
        verdictText = "the overlay never showed the picture";
        while (!done) {
            HWND overlay = findOverlay();
            if (overlay != nullptr && IsWindowVisible(overlay) && judge(Pixels::ofScreen())) {
                if (escapeOnceShown) {
                    // Posted once, to the game window's queue on the host's thread, which is
                    // playing the movie.
                    PostMessageA(gameWindow(), WM_KEYDOWN, VK_ESCAPE, 1);
                }
                return;
            }
            Sleep(100);
        }
    }

    // The picture must fill exactly its rows, without the red lines cut off at its edges.
    bool judge(const Pixels& screen) {
        // The screen is rejected while the capture failed or any pixel in rows 128 to 639 still
        // looks like a bar, meaning the picture is not yet fully up.
        if (screen.empty() || screen.count(128, 640, isBar) > 0) {
            return false;
        }
        // Strong red: the red byte above 0xA0, green and blue below 0x60.
        const auto isRed = [](std::uint32_t pixel) {
            return (pixel >> 16) > 0xA0 && ((pixel >> 8) & 0xFF) < 0x60 && (pixel & 0xFF) < 0x60;
        };
        // The first screen that passes is final: its bar mismatches, rows 0 to 127 and 640 to 767,
        // become the verdict, and both empty means a pass.
        verdictText = screen.firstMismatch(0, 128, "a bar (top)", isBar) +
                      screen.firstMismatch(640, 768, "a bar (bottom)", isBar);
        if (screen.count(128, 640, isRed) > 0) {
            verdictText += "the cut-off red lines show in the picture";
        }
        return true;
    }

    const bool escapeOnceShown;
    std::atomic<bool> done{false};
    std::string verdictText;
    std::thread watcher;
};

struct RealPlay {
    bool played = false;
    std::string verdict;
};

RealPlay playRealMovie(bool escape) {
    // Subtitles are switched off for the real movie and back on afterwards.
    fakehost::setMovieDirectory(programDirectory() + "movies\\");
    fakehost::setSubtitleSwitch(false);
    RealPlay play;
    // Starts watching before hostPlaysMovie, because that call does not return until playback
    // ends.
    PlaybackWatch watch(escape);
    play.played = fakehost::hostPlaysMovie("cine0042.dat");
    watch.finish();
    play.verdict = watch.verdict();
    fakehost::setSubtitleSwitch(true);
    return play;
}

TEST(RealPlaybackTest, TheMovieIsFoundAndPlaysThroughTheRendererToItsEnd) {
    HWND game = gameWindow();
    ASSERT_NE(game, nullptr);
    DebugCapture debug;
    OverlayShows shows;
    const RealPlay play = playRealMovie(false);
    EXPECT_EQ(play.verdict, "");
    EXPECT_TRUE(play.played) << debug.text();
    const std::vector<std::string> searched = debug.searchedPaths();
    // 11 paths means the whole first pass (6) plus five extensions of the second, so the search
    // stopped at .mpg in the movies directory.
    ASSERT_EQ(searched.size(), 11u) << debug.text();
    EXPECT_EQ(searched.back(), programDirectory() + "movies\\cine0042.mpg");
    EXPECT_NE(debug.text().find("Warning: Mpeg2Dec not found\r\n"), std::string::npos);
    HWND overlay = findOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(IsWindowVisible(overlay)) << "hidden once the movie has ended";
    EXPECT_EQ(GetWindowLongPtrA(overlay, GWLP_HINSTANCE), 0x400000) << "the host's instance";
    // Wine shows no video in a child window: there the overlay is a popup owned by the game
    // window over its client area, shown without taking the activation.
    const bool popup = runningOnWine();
    // A popup has the desktop as its parent and the game window as its owner; a child has the game
    // window as its parent and no owner.
    EXPECT_EQ(GetAncestor(overlay, GA_PARENT), popup ? GetDesktopWindow() : game);
    EXPECT_EQ(GetWindow(overlay, GW_OWNER), popup ? game : nullptr);
    EXPECT_EQ(shows.seen(), std::vector<std::string>({popup ? "not activating" : "activating"}));
}

TEST(RealPlaybackTest, EscapeEndsTheMovie) {
    ASSERT_NE(gameWindow(), nullptr);
    // Compared as a difference, because the shared game window counts Escapes across tests.
    const int escapesBefore = fakehost::gameMessages().escapeKeyDowns;
    const RealPlay play = playRealMovie(true);
    EXPECT_EQ(play.verdict, "");
    EXPECT_TRUE(play.played);
    MSG left;
    // Only WM_KEYDOWN is removed from this thread's queue, so any other message waiting there is
    // left alone.
    EXPECT_FALSE(PeekMessageA(&left, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        << "the Escape key-down was still waiting when the movie ended";
    EXPECT_EQ(fakehost::gameMessages().escapeKeyDowns, escapesBefore)
        << "the Escape key-down reached the game";
}

// A movie the framework cannot play is left to the host; the debug text names the failure.
TEST(MediaFrameworkTest, AGraphMissingOrWithoutEventsLeavesTheMovieToTheHost) {
    struct Case {
        const char* what;
        HRESULT failure;
        const char* text;
    };
    const Case cases[] = {
        {"no filter graph", E_OUTOFMEMORY,
         "Error: cannot create the filter graph (0x8007000E).\r\n"},
        {"a graph without events", S_OK,
         "Error: the filter graph gives no media events (0x80004002).\r\n"},
    };
    ASSERT_NE(gameWindow(), nullptr);
    fakehost::setMovieDirectory(programDirectory() + "movies\\");
    for (const Case& c : cases) {
        // Scoped to one iteration, so each case swaps out exactly one graph creation, and the next
        // case starts with its own.
        GraphStandIn standIn(c.failure);
        DebugCapture debug;
        EXPECT_FALSE(fakehost::hostPlaysMovie("cine0042.dat")) << c.what;
        EXPECT_NE(debug.text().find(c.text), std::string::npos) << c.what << "\n" << debug.text();
        HWND overlay = findOverlay();
        // Either no overlay was made or it was left hidden.
        EXPECT_TRUE(overlay == nullptr || !IsWindowVisible(overlay)) << c.what;
    }
}

} // namespace

// The stand-in for the closed host game: its image at the host's fixed addresses.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fakehost {

constexpr std::uint32_t kImageStart = 0x401000;
constexpr std::uint32_t kImageEnd = 0x5C0000;
constexpr std::uint32_t kSubtitleHandle = 0x5B7E0042;

// Enters the host's movie site the way the host does, every register holding a marker, and
// says where the host's contract was broken ("" when kept): every register given back, EAX at
// offset 8 of the movie object, [EDI] pushed, the stack as before, and 3 at offset 28 exactly
// when the movie was played.
std::string movieSiteProblems(const char* name, bool played);

// Plays a movie through the hook the way the host does; true when the hook marked it played.
bool hostPlaysMovie(const char* name);

struct LayoutSeen {
    std::uint32_t edx;
    std::uint32_t pushed[4]; // from the top of the stack down
    std::uint32_t esp;
};

// Runs the host's layout site with ECX pointing at value.
LayoutSeen callLayoutSite(const std::uint32_t* value, std::uint32_t& siteEsp);

void setSubtitleSwitch(bool on);
// The directory text the host's pointer at 0x4FCFE0 names (ends with a backslash).
void setMovieDirectory(const std::string& directory);

struct SubtitleOpen {
    std::string code;
    int args[4];
};

// Calls the plug-in made to the host's subtitle routines since the last reset.
struct SubtitleCalls {
    std::vector<SubtitleOpen> opens;
    std::vector<int> lookups;
    bool badHandle = false;
    bool badScratch = false;
};

void resetSubtitleCalls();
const SubtitleCalls& subtitleCalls();

// The caption text the host gives for each frame: "frame <n>", or none from frame 40 on.
std::string captionFor(int frame);

// The host's game window in the foreground, painted dark blue: by default a borderless popup
// at (0, 0).
HWND createGameWindow(int width, int height, DWORD style = WS_POPUP, POINT at = {0, 0});
constexpr COLORREF kGameColour = RGB(0, 0, 128);
constexpr std::uint32_t kGamePixel = 0x000080; // kGameColour as Pixels reads it

// Key-downs and other messages the game window got dispatched since it was created.
struct GameMessages {
    int escapeKeyDowns = 0;
    int pings = 0;
};
const GameMessages& gameMessages();
constexpr UINT kPing = WM_APP + 1;

// The image as it lies in this program's file, before anything was patched.
std::vector<std::uint8_t> originalImage();

} // namespace fakehost

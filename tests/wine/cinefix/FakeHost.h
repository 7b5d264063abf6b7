// The stand-in for the closed host game: its image at the fixed addresses, with the movie and
// layout sites, the subtitle routines and the host values the plug-in reads.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fakehost {

constexpr std::uint32_t IMAGE_START = 0x401000;
constexpr std::uint32_t IMAGE_END = 0x5C0000;
constexpr std::uint32_t SUBTITLE_HANDLE = 0x5B7E0042;

// General registers handed to the movie site.
struct SiteRegisters {
    std::uint32_t eax, ebx, ecx, edx, esi, edi, ebp;
};

// What the host saw when its code went on at 0x47028F.
struct SiteSeen {
    std::uint32_t eax, ebx, ecx, edx, esi, edi, ebp;
    std::uint32_t pushed;
    std::uint32_t esp;
};

// The host's movie object as far as the hook touches it.
struct MovieObject {
    std::uint32_t fields[10];
};

// Runs the host's movie site with the registers; returns what the continuation saw, with the
// stack pointer the site was entered with in siteEsp.
SiteSeen callMovieSite(const SiteRegisters& registers, std::uint32_t& siteEsp);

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

// The host's game window: a borderless popup at (0, 0) in the foreground, painted dark blue.
HWND createGameWindow(int width, int height);
constexpr COLORREF GAME_COLOUR = RGB(0, 0, 128);

// Key-downs and other messages the game window got dispatched since it was created.
struct GameMessages {
    int escapeKeyDowns = 0;
    int pings = 0;
};
const GameMessages& gameMessages();
constexpr UINT PING = WM_APP + 1;

// The image as it lies in this program's file, before anything was patched.
std::vector<std::uint8_t> originalImage();

} // namespace fakehost

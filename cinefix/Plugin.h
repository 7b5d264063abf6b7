// The plug-in's module-level state: what start-up measured and what playback and painting share.
#pragma once
#include "HostPatches.h"
#include "MovieSearch.h"

#include <windows.h>

#include <cstdint>

class MediaSession;

constexpr std::size_t kOverlayNameCapacity = 1000;

struct PluginState {
    int hiresWidth = kHostWidth;
    int hiresHeight = kHostHeight;
    char hiresText[kHighresTextCapacity] = {};
    int captionHeight = 0;
    int overlayWidth = 1280;
    int overlayHeight = 768;
    int movieWidth = 704;
    int movieHeight = 480;
    float aspect = 0.0f;
    int letterboxHeight = 0;
    int letterboxTop = 0;
    char overlayClassName[kOverlayNameCapacity] = {};
    char overlayWindowName[kOverlayNameCapacity] = {};
    ATOM classAtom = 0;
    // Whether the overlay becomes a child of the game window; where the platform shows no
    // video in a child window it is a popup owned by the game window instead.
    bool overlayIsChild = true;
    float layoutScale = 0.0f;
    bool initialised = false;
};

struct PlaybackState {
    const char* movieName = nullptr;
    MovieCode movieCode = {};
    int movieNotFound = 0;
    bool subtitlesOff = false;
    std::uint32_t subtitleHandle = 0;
    const char* currentSubtitle = nullptr;
    HWND overlay = nullptr;
    HFONT captionFont = nullptr;
    int windowsCreated = 0;
    // Set only while a movie plays: painting asks it to redraw the picture.
    MediaSession* session = nullptr;
    RECT videoRect = {};
};

extern PluginState plugin;
extern PlaybackState playback;

// aspect, letterboxHeight and letterboxTop from the overlay and movie sizes.
void refreshLetterbox();

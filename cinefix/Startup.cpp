// The start-up sequence the library's entry point runs once inside the host.
#include "Startup.h"
#include "DebugText.h"
#include "HostHooks.h"
#include "HostImage.h"
#include "MovieMath.h"
#include "Overlay.h"
#include "Plugin.h"
#include "Scoped.h"

#include <cstdio>
#include <cstring>

PluginState plugin;

namespace {

// highres.txt holds one short line; more is never read.
constexpr std::size_t kHighresReadLimit = 4096;

bool readHighresFile(Highres& highres) {
    std::FILE* file = std::fopen("highres.txt", "rb");
    if (file == nullptr) {
        return false;
    }
    char text[kHighresReadLimit];
    const std::size_t length = std::fread(text, 1, sizeof text, file);
    std::fclose(file);
    return parseHighres(text, length, highres);
}

void applyHighres() {
    Highres highres;
    if (!readHighresFile(highres)) {
        return;
    }
    plugin.hiresWidth = highres.width;
    plugin.hiresHeight = highres.height;
    std::memcpy(plugin.hiresText, highres.text, sizeof plugin.hiresText);
    writeHostBytes(kHostCodeGap, kCodeGapBytes);
    writeHost(kHostCodeGapText, plugin.hiresText, std::strlen(plugin.hiresText) + 1);
    if (plugin.hiresWidth > kHostWidth) {
        applyHostStores(screenSizeStores(plugin.hiresWidth, plugin.hiresHeight));
    }
}

void takeScreenSize() {
    const ScreenDc screen;
    plugin.overlayWidth = GetDeviceCaps(screen.get(), HORZRES);
    plugin.overlayHeight = GetDeviceCaps(screen.get(), VERTRES);
}

void measureScreen() {
    plugin.captionHeight = GetSystemMetrics(SM_CYCAPTION);
    debugFormat("caption height = %d\r\n", plugin.captionHeight);
    takeScreenSize();
    refreshLetterbox();
}

void applyLayout() {
    plugin.layoutScale = layoutScaleFor(plugin.hiresWidth);
    const auto layoutScaleAddress =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&plugin.layoutScale));
    applyHostStores(layoutStores(plugin.hiresWidth, plugin.hiresHeight, layoutScaleAddress));
    const auto values = layoutValues(plugin.hiresWidth, plugin.hiresHeight);
    std::memcpy(cinefixLayoutValues, values.data(), sizeof cinefixLayoutValues);
    writeHostBytes(kLayoutHookSite, layoutHookBytes(routineAddress(cinefixLayoutEntry)));
}

void startInHost() {
    applyHighres();
    measureScreen();
    plugin.overlayIsChild = videoShowsInChildWindows();
    // The apartment stays open for the life of the process: a movie may come at any time, and
    // COM must not be shut down from the library's entry point.
    CoInitialize(nullptr);
    writeHostBytes(kMovieHookSite, movieHookBytes(routineAddress(cinefixMovieEntry)));
    wsprintfA(plugin.overlayClassName, "szWindowClass");
    wsprintfA(plugin.overlayWindowName, "Starlance: Farreach");
    registerOverlayClass();
    if (plugin.hiresWidth > kHostWidth) {
        applyLayout();
    }
}

} // namespace

void refreshLetterbox() {
    Letterbox letterbox;
    if (letterboxFor(plugin.overlayWidth, plugin.overlayHeight, plugin.movieWidth,
                     plugin.movieHeight, letterbox)) {
        plugin.aspect = letterbox.aspect;
        plugin.letterboxHeight = letterbox.height;
        plugin.letterboxTop = letterbox.top;
    }
}

void runStartup() {
    // Loaded by anything but the host there is nothing to patch, hook or play.
    if (hostRecognised()) {
        startInHost();
    }
    plugin.initialised = true;
}

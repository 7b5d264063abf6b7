// playMovie: finds the movie the host asked for and plays it in the overlay window with captions.
#include "Playback.h"
#include "DebugText.h"
#include "HostImage.h"
#include "MediaSession.h"
#include "MovieMath.h"
#include "MovieSearch.h"
#include "Overlay.h"
#include "Plugin.h"

#include <cstdio>

// Shared with the overlay's painting code, which reads the session, the picture rectangle, the
// caption font and the current caption from it.
PlaybackState playback;

namespace {

constexpr DWORD kPollIntervalMs = 50;

using MoviePath = char[kMoviePathCapacity];

// Tries the six extensions in order; a candidate too long for the path buffer is skipped.
bool searchPass(const char* directory, MoviePath& path) {
    // The first candidate that exists wins, tried in the order of kMovieExtensions.
    for (const char* extension : kMovieExtensions) {
        if (!candidatePath(directory, playback.movieName, extension, path)) {
            continue;
        }
        debugText("Searching for file:");
        debugText(path);
        debugText("\r\n");
        // The file is opened only to learn whether it exists, and is closed at once.
        if (std::FILE* file = std::fopen(path, "rb")) {
            std::fclose(file);
            return true;
        }
    }
    return false;
}

bool findMovie(MoviePath& path) {
    // The current directory, given as an empty prefix, is searched before the host's movie
    // directory. On failure, path holds the last candidate tried.
    return searchPass("", path) || searchPass(hostMovieDirectory(), path);
}

// The media framework takes the path byte by byte, without code-page conversion.
void widen(const MoviePath& path, WCHAR (&wide)[kMoviePathCapacity]) {
    std::size_t i = 0;
    // Each byte becomes one code unit of the same value, so the byte 0xE9 becomes U+00E9. At most
    // 499 characters are copied.
    for (; i < kMoviePathCapacity - 1 && path[i] != '\0'; ++i) {
        wide[i] = static_cast<unsigned char>(path[i]);
    }
    wide[i] = 0;
}

RECT asRect(const Box& box) {
    return {box.left, box.top, box.right, box.bottom};
}

bool placeMoviePicture(MediaSession& session) {
    LONG width = 0;
    LONG height = 0;
    PicturePlacement placement;
    if (!session.nativeVideoSize(width, height) ||
        !placePicture(width, height, plugin.overlayWidth, plugin.overlayHeight, placement)) {
        debugText("Error: the movie has no picture to show.\r\n");
        return false;
    }
    // The plugin's movie fields change only after both the size query and the placement succeed.
    plugin.movieWidth = placement.movieWidth;
    plugin.movieHeight = placement.movieHeight;
    plugin.aspect = placement.letterbox.aspect;
    plugin.letterboxHeight = placement.letterbox.height;
    plugin.letterboxTop = placement.letterbox.top;
    playback.videoRect = asRect(placement.destination);
    session.place(asRect(placement.source), playback.videoRect, playback.overlay);
    return true;
}

void followCaption(LONGLONG position) {
    if (playback.subtitleHandle == 0 || !hostSubtitlesOn() || playback.subtitlesOff) {
        return;
    }
    const char* caption = hostCaptionText(playback.subtitleHandle, captionFrameIndex(position));
    // Pointers are compared, not text, so the overlay is repainted whenever the host hands back a
    // different pointer. FALSE leaves the background unerased.
    if (caption != playback.currentSubtitle) {
        InvalidateRect(playback.overlay, nullptr, FALSE);
        playback.currentSubtitle = caption;
    }
}

enum class Pump { Continue, Escape, Quit };

// Dispatches every waiting message of the host's thread but the Escape key-down, which ends
// the movie, and the quit request, which ends it too and is kept for the host's own loop.
Pump pumpMessages(WPARAM& quitCode) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The quit code is kept so that play can post it again once the movie has ended.
            quitCode = message.wParam;
            return Pump::Quit;
        }
        TranslateMessage(&message);
        // TranslateMessage still sees the Escape key-down, but that message is never dispatched.
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            return Pump::Escape;
        }
        DispatchMessageA(&message);
    }
    return Pump::Continue;
}

// Plays until the end, Escape or a quit request; true for the quit request.
bool runUntilEnd(MediaSession& session, WPARAM& quitCode) {
    for (;;) {
        followCaption(session.position());
        const Pump pump = pumpMessages(quitCode);
        if (pump != Pump::Continue) {
            return pump == Pump::Quit;
        }
        // The end of the movie is checked only after pending messages are handled, so an Escape or
        // quit request in the same pass takes precedence.
        if (session.completed()) {
            return false;
        }
        Sleep(kPollIntervalMs);
        // Once per poll, the cursor is moved to the screen point given by half the overlay's width
        // and height.
        SetCursorPos(plugin.overlayWidth / 2, plugin.overlayHeight / 2);
    }
}

void endPlayback(MediaSession& session) {
    playback.subtitlesOff = false;
    // The session is cleared before the overlay is hidden, so any later paint fills the overlay
    // black rather than asking the closed session to repaint.
    session.close();
    playback.session = nullptr;
    InvalidateRect(playback.overlay, nullptr, FALSE);
    playback.currentSubtitle = nullptr;
    ShowWindow(playback.overlay, SW_HIDE);
}

void play(MediaSession& session, const MoviePath& path, bool hasCode) {
    // The session is set before invalidating and showing, so painting goes through paintMovie from
    // the first frame.
    playback.session = &session;
    playback.subtitlesOff = false;
    InvalidateRect(playback.overlay, nullptr, FALSE);
    showOverlay();
    // Captions stay off for a name without a code, for the code "0000" or when the host's subtitle
    // switch is off.
    playback.subtitlesOff = !hasCode || isSilentCode(playback.movieCode) || !hostSubtitlesOn();
    WCHAR widePath[kMoviePathCapacity];
    widen(path, widePath);
    if (!session.render(widePath) || !placeMoviePicture(session)) {
        // A render or placement failure closes the session and hides the overlay, then reports the
        // movie as not found.
        endPlayback(session);
        playback.movieNotFound = 1;
        return;
    }
    session.run();
    ShowCursor(FALSE);
    WPARAM quitCode = 0;
    const bool quit = runUntilEnd(session, quitCode);
    // The session is stopped and the cursor shown again before endPlayback. The quit request is
    // posted back only after the overlay is hidden.
    session.stop();
    ShowCursor(TRUE);
    endPlayback(session);
    if (quit) {
        PostQuitMessage(static_cast<int>(quitCode));
    }
}

} // namespace

void playMovie() {
    // Cleared on every call; every failure path below sets it to 1.
    playback.movieNotFound = 0;
    // A name without a code still plays, just without captions.
    const bool hasCode = movieCodeOf(playback.movieName, playback.movieCode);
    MoviePath path;
    if (!findMovie(path)) {
        playback.movieNotFound = 1;
        return;
    }
    // A handle of 0 makes followCaption do nothing for this movie.
    playback.subtitleHandle = hasCode ? hostSubtitleOpen(playback.movieCode) : 0;
    playback.currentSubtitle = nullptr;
    // The overlay and its caption font are created on the first call only and reused after that.
    if (playback.overlay == nullptr) {
        createOverlay();
    }
    MediaSession& session = mediaSession();
    // If opening fails, nothing else was done: the overlay stays hidden and play is never reached.
    if (!session.open(playback.overlay)) {
        playback.movieNotFound = 1;
        return;
    }
    play(session, path, hasCode);
}

// What playMovie needs of the media framework for one movie (DirectShow, or a test's stand-in).
#pragma once
#include <windows.h>

class MediaSession {
public:
    // Builds the graph and its renderer in windowless mode clipped to the overlay. False, with
    // everything made so far released, when the graph, the renderer or its windowless control
    // is missing.
    virtual bool open(HWND overlay) = 0;
    // Renders the file and takes the graph's control, event, audio and seeking interfaces;
    // false when the control or the event interface is missing (the movie cannot be played).
    virtual bool render(const WCHAR* path) = 0;
    virtual bool nativeVideoSize(LONG& width, LONG& height) = 0;
    virtual void place(const RECT& source, const RECT& destination, HWND overlay) = 0;
    // Full volume, then run.
    virtual void run() = 0;
    // The current position in 100-nanosecond units.
    virtual LONGLONG position() = 0;
    virtual bool completed() = 0;
    virtual void repaint(HWND overlay, HDC dc) = 0;
    virtual void stop() = 0;
    // Releases the graph's interfaces; the session can be opened again.
    virtual void close() = 0;

protected:
    ~MediaSession() = default;
};

// The session this build plays with.
MediaSession& mediaSession();

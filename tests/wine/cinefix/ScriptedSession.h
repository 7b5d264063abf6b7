// A stand-in for the media session whose answers a test scripts and whose calls it reads back.
#pragma once
#include "MediaSession.h"

#include <functional>
#include <string>
#include <vector>

class ScriptedSession final : public MediaSession {
public:
    // One turn of the playback loop: the position it reads, whether the movie has ended
    // then, and what happens meanwhile (posting a key, reading the screen).
    struct Turn {
        LONGLONG position = 0;
        bool complete = false;
        std::function<void()> action;
    };

    // The script of the next movie; the calls recorded so far are forgotten. opens: the graph
    // and its renderer are there; renders: so are its control and its events.
    void script(std::vector<Turn> turns, LONG nativeWidth = 704, LONG nativeHeight = 480,
                bool opens = true, bool renders = true);

    const std::vector<std::string>& calls() const { return callLog; }
    const std::wstring& renderedPath() const { return lastRenderedPath; }
    const RECT& source() const { return placedSource; }
    const RECT& destination() const { return placedDestination; }
    // What the stand-in renderer fills the picture with when asked to repaint.
    static constexpr COLORREF kPictureColour = RGB(0, 160, 0);

    bool open(HWND overlay) override;
    bool render(const WCHAR* path) override;
    bool nativeVideoSize(LONG& width, LONG& height) override;
    void place(const RECT& source, const RECT& destination, HWND overlay) override;
    void run() override;
    LONGLONG position() override;
    bool completed() override;
    void repaint(HWND overlay, HDC dc) override;
    void stop() override;
    void close() override;

private:
    const Turn& currentTurn() const;

    std::vector<Turn> scriptedTurns;
    std::size_t turnsTaken = 0;
    LONG videoWidth = 0;
    LONG videoHeight = 0;
    bool openSucceeds = true;
    bool renderSucceeds = true;
    std::vector<std::string> callLog;
    std::wstring lastRenderedPath;
    RECT placedSource = {};
    RECT placedDestination = {};
};

ScriptedSession& scriptedSession();

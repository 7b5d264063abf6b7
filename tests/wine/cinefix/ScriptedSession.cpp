// A stand-in for the media session whose answers a test scripts and whose calls it reads back.
#include "ScriptedSession.h"

void ScriptedSession::script(std::vector<Turn> turns, LONG nativeWidth, LONG nativeHeight,
                             bool opens, bool renders) {
    turns_ = std::move(turns);
    turn_ = 0;
    nativeWidth_ = nativeWidth;
    nativeHeight_ = nativeHeight;
    opens_ = opens;
    renders_ = renders;
    calls_.clear();
    renderedPath_.clear();
    source_ = {};
    destination_ = {};
}

// The turn of the last position read; a movie read beyond its script ends there, so that a
// wrong script cannot keep the loop running.
const ScriptedSession::Turn& ScriptedSession::currentTurn() const {
    static const Turn finished = {0, true, nullptr};
    return turn_ > 0 && turn_ <= turns_.size() ? turns_[turn_ - 1] : finished;
}

bool ScriptedSession::open(HWND) {
    calls_.push_back("open");
    return opens_;
}

bool ScriptedSession::render(const WCHAR* path) {
    calls_.push_back("render");
    renderedPath_ = path;
    return renders_;
}

bool ScriptedSession::nativeVideoSize(LONG& width, LONG& height) {
    calls_.push_back("size");
    width = nativeWidth_;
    height = nativeHeight_;
    return true;
}

void ScriptedSession::place(const RECT& source, const RECT& destination, HWND) {
    calls_.push_back("place");
    source_ = source;
    destination_ = destination;
}

void ScriptedSession::run() {
    calls_.push_back("run");
}

LONGLONG ScriptedSession::position() {
    calls_.push_back("position");
    if (turn_ >= turns_.size()) {
        calls_.push_back("beyond the script");
        turn_ = turns_.size() + 1;
        return 0;
    }
    const Turn& turn = turns_[turn_++];
    if (turn.action) {
        turn.action();
    }
    return turn.position;
}

bool ScriptedSession::completed() {
    calls_.push_back("completed");
    return currentTurn().complete;
}

void ScriptedSession::repaint(HWND, HDC dc) {
    HBRUSH picture = CreateSolidBrush(PICTURE_COLOUR);
    FillRect(dc, &destination_, picture);
    DeleteObject(picture);
}

void ScriptedSession::stop() {
    calls_.push_back("stop");
}

void ScriptedSession::close() {
    calls_.push_back("close");
}

ScriptedSession& scriptedSession() {
    static ScriptedSession session;
    return session;
}

MediaSession& mediaSession() {
    return scriptedSession();
}

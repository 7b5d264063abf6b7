// A stand-in for the media session whose answers a test scripts and whose calls it reads back.
#include "ScriptedSession.h"

// One static session serves every test through scriptedSession, so every recorded call and
// placement is cleared here. Otherwise one movie's log would leak into the next test's checks.
void ScriptedSession::script(std::vector<Turn> turns, LONG nativeWidth, LONG nativeHeight,
                             bool opens, bool renders) {
    scriptedTurns = std::move(turns);
    turnsTaken = 0;
    videoWidth = nativeWidth;
    videoHeight = nativeHeight;
    openSucceeds = opens;
    renderSucceeds = renders;
    callLog.clear();
    lastRenderedPath.clear();
    placedSource = {};
    placedDestination = {};
}

// The turn of the last position read; a movie read beyond its script ends there, so that a
// wrong script cannot keep the loop running.
const ScriptedSession::Turn& ScriptedSession::currentTurn() const {
    static const Turn finished = {0, true, nullptr};
    // turnsTaken counts the positions read, so the current turn is the one before it. Before any
    // read (0), or once reading has gone past the script (size + 1), the finished turn applies and
    // completed reports true.
    return turnsTaken > 0 && turnsTaken <= scriptedTurns.size() ? scriptedTurns[turnsTaken - 1]
                                                                : finished;
}

bool ScriptedSession::open(HWND) {
    callLog.push_back("open");
    return openSucceeds;
}

bool ScriptedSession::render(const WCHAR* path) {
    callLog.push_back("render");
    lastRenderedPath = path;
    return renderSucceeds;
}

bool ScriptedSession::nativeVideoSize(LONG& width, LONG& height) {
    callLog.push_back("size");
    width = videoWidth;
    height = videoHeight;
    return true;
}

void ScriptedSession::place(const RECT& source, const RECT& destination, HWND) {
    callLog.push_back("place");
    placedSource = source;
    placedDestination = destination;
}

void ScriptedSession::run() {
    callLog.push_back("run");
}

LONGLONG ScriptedSession::position() {
    callLog.push_back("position");
    // Pins turnsTaken one past the end, so currentTurn falls to the finished turn. The extra log
    // entry lets a test see that the script was too short.
    if (turnsTaken >= scriptedTurns.size()) {
        callLog.push_back("beyond the script");
        turnsTaken = scriptedTurns.size() + 1;
        return 0;
    }
    // The action runs before the position is returned, so a posted key or a screen read belongs to
    // this turn.
    const Turn& turn = scriptedTurns[turnsTaken++];
    if (turn.action) {
        turn.action();
    }
    return turn.position;
}

bool ScriptedSession::completed() {
    callLog.push_back("completed");
    return currentTurn().complete;
}

// Not logged; it fills the destination last placed, so reading the screen shows where the picture
// went.
void ScriptedSession::repaint(HWND, HDC dc) {
    HBRUSH picture = CreateSolidBrush(kPictureColour);
    FillRect(dc, &placedDestination, picture);
    DeleteObject(picture);
}

void ScriptedSession::stop() {
    callLog.push_back("stop");
}

void ScriptedSession::close() {
    callLog.push_back("close");
}

ScriptedSession& scriptedSession() {
    // A single instance per process; mediaSession hands this same object to the code under test.
    static ScriptedSession session;
    return session;
}

MediaSession& mediaSession() {
    return scriptedSession();
}

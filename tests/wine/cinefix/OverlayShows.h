// Records how the overlay window is shown, from the position changes that show it.
#pragma once
#include <string>
#include <vector>

// While it lives, every show of a window of the overlay's class on this thread: "activating"
// (SW_SHOW) or "not activating" (SW_SHOWNA).
class OverlayShows {
public:
    OverlayShows();
    ~OverlayShows();
    OverlayShows(const OverlayShows&) = delete;
    OverlayShows& operator=(const OverlayShows&) = delete;

    std::vector<std::string> seen() const;

private:
    void* hook;
};

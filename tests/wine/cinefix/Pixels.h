// Reads back what a window or the screen shows, to check where the overlay painted what.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Pixels {
public:
    // The window's client area as its device context holds it (GDI painting).
    static Pixels ofWindow(HWND window);
    // The screen as the display shows it (also what the renderer drew).
    static Pixels ofScreen();

    int width() const { return columns; }
    int height() const { return rows; }
    bool empty() const { return colours.empty(); }
    // 0xRRGGBB
    std::uint32_t at(int x, int y) const;

    // The first pixel of the rows top..bottom - 1 that fails the test, described, or "".
    std::string firstMismatch(int top, int bottom, const char* expectation,
                              const std::function<bool(std::uint32_t)>& test) const;
    int count(int top, int bottom, const std::function<bool(std::uint32_t)>& test) const;

private:
    static Pixels capture(HDC source, int width, int height);
    int columns = 0;
    int rows = 0;
    std::vector<std::uint32_t> colours;
};

bool isBlack(std::uint32_t pixel);
bool isWhite(std::uint32_t pixel);

// Reads back what a window or the screen shows, to check where the overlay painted what.
#include "Pixels.h"

#include <cstdio>
#include <cstring>

// A negative height gives a top-down DIB, so row 0 is the top, matching at(). If the DIB or the
// BitBlt fails, the result has no colours and empty() is true.
Pixels Pixels::capture(HDC source, int width, int height) {
    Pixels pixels;
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY)) {
            pixels.columns = width;
            pixels.rows = height;
            pixels.colours.resize(static_cast<std::size_t>(width) * height);
            // Each 32-bit pixel is four bytes; the row count times the width gives the size.
            std::memcpy(pixels.colours.data(), bits, pixels.colours.size() * 4);
        }
        SelectObject(memory, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    return pixels;
}

Pixels Pixels::ofWindow(HWND window) {
    RECT client = {};
    // A client rectangle starts at (0, 0), so right and bottom are its width and height.
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    Pixels pixels = capture(dc, client.right, client.bottom);
    ReleaseDC(window, dc);
    return pixels;
}

Pixels Pixels::ofScreen() {
    HDC dc = GetDC(nullptr);
    Pixels pixels = capture(dc, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    ReleaseDC(nullptr, dc);
    return pixels;
}

std::uint32_t Pixels::at(int x, int y) const {
    // The mask drops the unused top byte, leaving 0xRRGGBB. There is no bounds check, so x and y
    // must be inside the capture.
    return colours[static_cast<std::size_t>(y) * columns + x] & 0xFFFFFF;
}

// Scans row by row, left to right, and stops at the first pixel that fails. The rows asked for
// must exist in the capture.
std::string Pixels::firstMismatch(int top, int bottom, const char* expectation,
                                  const std::function<bool(std::uint32_t)>& test) const {
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < columns; ++x) {
            if (!test(at(x, y))) {
                char text[128];
                std::snprintf(text, sizeof text, "(%d, %d) is %06X, not %s", x, y,
                              static_cast<unsigned>(at(x, y)), expectation);
                return text;
            }
        }
    }
    return "";
}

int Pixels::count(int top, int bottom, const std::function<bool(std::uint32_t)>& test) const {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < columns; ++x) {
            n += test(at(x, y)) ? 1 : 0;
        }
    }
    return n;
}

bool isBlack(std::uint32_t pixel) {
    return pixel == 0;
}

bool isWhite(std::uint32_t pixel) {
    return pixel == 0xFFFFFF;
}

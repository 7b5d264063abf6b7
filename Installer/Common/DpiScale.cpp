// The windows at the display's scale.
#include "DpiScale.h"

#include "Scoped.h"

namespace {

// Windows 10 answers per monitor; earlier systems only for the whole screen.
UINT systemDpi() {
    const WindowDc screen(nullptr);
    // A missing screen context or a zero answer falls back to kBaseDpi, so callers never get 0.
    const int dpi = screen.get() != nullptr ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
    return dpi > 0 ? UINT(dpi) : kBaseDpi;
}

// A memory device context with a bitmap selected, both given back on return.
class BitmapDc {
public:
    explicit BitmapDc(HBITMAP bitmap) : dc(CreateCompatibleDC(nullptr)) {
        // The bitmap the fresh context held first is kept, so the destructor can select it back
        // before DeleteDC and leave the passed bitmap unselected.
        previous = dc != nullptr ? SelectObject(dc, bitmap) : nullptr;
    }
    BitmapDc(const BitmapDc&) = delete;
    BitmapDc& operator=(const BitmapDc&) = delete;
    ~BitmapDc() {
        if (dc != nullptr) {
            SelectObject(dc, previous);
            DeleteDC(dc);
        }
    }
    HDC get() const { return dc; }

private:
    HDC dc;
    HGDIOBJ previous = nullptr;
};

HBITMAP newTrueColourBitmap(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down; 32 bits with BI_RGB is uncompressed true colour.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

} // namespace

UINT windowDpi(HWND window) {
    using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
    HMODULE user = GetModuleHandleA("user32.dll");
    // GetDpiForWindow is looked up at run time, so the program still loads where user32 does not
    // export it.
    const auto perMonitor = reinterpret_cast<GetDpiForWindowCall>(reinterpret_cast<void*>(
        user != nullptr ? GetProcAddress(user, "GetDpiForWindow") : nullptr));
    const UINT dpi = perMonitor != nullptr && window != nullptr ? perMonitor(window) : 0;
    // A null window or a zero answer from the per-monitor call falls back to the screen-wide DPI.
    return dpi != 0 ? dpi : systemDpi();
}

HBITMAP scaledBitmapResource(HMODULE module, int id, UINT dpi) {
    if (dpi == kBaseDpi || dpi == 0) {
        return nullptr;
    }
    const GdiObject source(
        LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP size{};
    if (!source || GetObjectA(source.get(), sizeof size, &size) == 0) {
        return nullptr;
    }
    // MulDiv rounds the scaled size: a 200 by 100 bitmap at 120 DPI becomes 250 by 125.
    const int width = MulDiv(size.bmWidth, int(dpi), int(kBaseDpi));
    const int height = MulDiv(size.bmHeight, int(dpi), int(kBaseDpi));
    HBITMAP scaled = width > 0 && height > 0 ? newTrueColourBitmap(width, height) : nullptr;
    if (scaled == nullptr) {
        return nullptr;
    }
    // Declared after scaled, both contexts are destroyed before the function's end, which selects
    // the bitmaps out of them before the caller gets scaled.
    const BitmapDc from(static_cast<HBITMAP>(source.get()));
    const BitmapDc to(scaled);
    SetStretchBltMode(to.get(), HALFTONE);
    // The brush origin is reset after HALFTONE is chosen, as GDI requires for that stretch mode.
    SetBrushOrgEx(to.get(), 0, 0, nullptr);
    if (from.get() == nullptr || to.get() == nullptr ||
        !StretchBlt(to.get(), 0, 0, width, height, from.get(), 0, 0, size.bmWidth, size.bmHeight,
                    SRCCOPY)) {
        DeleteObject(scaled);
        return nullptr;
    }
    return scaled;
}

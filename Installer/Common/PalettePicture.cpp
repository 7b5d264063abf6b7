// Pictures of the launcher's windows, painted from palette bitmap resources.
#include "PalettePicture.h"

#include "DpiScale.h"
#include "Scoped.h"

namespace {

// Only the low five bits of the bit count are used.
std::uint32_t colourCount(const BITMAPINFOHEADER& header) {
    // With biClrUsed zero, the table has one entry per pixel value: 2, 16 or 256 for 1, 4 or 8
    // bits.
    return header.biClrUsed != 0 ? header.biClrUsed : 1u << (header.biBitCount & 0x1F);
}

// The resource is ours, but it is still checked before anything is read from it.
bool isPaletteBitmap(const BITMAPINFOHEADER* header, DWORD resourceSize) {
    // Each field is checked before it goes into the size sum below. A header larger than the
    // resource is refused, as is a compressed bitmap, a zero or negative (top-down) height, or a
    // bit count other than 1, 4 or 8.
    if (resourceSize < sizeof(BITMAPINFOHEADER) || header->biSize < sizeof(BITMAPINFOHEADER) ||
        header->biSize > resourceSize || header->biCompression != BI_RGB || header->biWidth <= 0 ||
        header->biHeight <= 0 ||
        (header->biBitCount != 1 && header->biBitCount != 4 && header->biBitCount != 8) ||
        colourCount(*header) > kMaxPaletteColours) {
        return false;
    }
    // Rows are padded to whole 32-bit words. 10 pixels at 4 bits are 40 bits, and (40 + 31) / 32 =
    // 2 words, 8 bytes. The 64-bit arithmetic keeps a huge width or height from wrapping before
    // the comparison.
    const std::uint64_t rowBytes =
        ((std::uint64_t(header->biWidth) * header->biBitCount + 31) / 32) * 4;
    // Header, four bytes per colour-table entry, then the rows: the pixels must end inside the
    // resource for StretchDIBits to read them.
    const std::uint64_t needed = std::uint64_t(header->biSize) + 4ull * colourCount(*header) +
                                 rowBytes * std::uint64_t(header->biHeight);
    return needed <= resourceSize;
}

// Realises palette in the window's DC. When that changed the system palette, UpdateColors remaps
// the pixels already on screen instead of repainting them. The DC's earlier palette is selected
// back at the end.
void realizePaletteIn(HWND window, HPALETTE palette) {
    const WindowDc dc(window);
    HPALETTE previous = SelectPalette(dc.get(), palette, FALSE);
    const UINT changed = RealizePalette(dc.get());
    if (changed != 0 && changed != GDI_ERROR) {
        UpdateColors(dc.get());
    }
    SelectPalette(dc.get(), previous, FALSE);
}

// The focus rectangle inside a focused picture, unless the window hides focus until the
// keyboard is used, as the system's own buttons do.
void drawFocusIfShown(HWND window, HDC dc, RECT client) {
    // The rectangle is drawn only when the window has the focus and its keyboard-cue state does
    // not hide focus.
    const bool hidden = (SendMessageA(window, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0;
    if (GetFocus() != window || hidden) {
        return;
    }
    // Three pixels at the base DPI, scaled with the window: at twice the base DPI the inset is 6.
    const int inset = MulDiv(3, int(windowDpi(window)), int(kBaseDpi));
    InflateRect(&client, -inset, -inset);
    DrawFocusRect(dc, &client);
}

} // namespace

// Each step runs only when the one before gave something. A missing id, an unloadable resource or
// a bitmap failing isPaletteBitmap all give null.
const BITMAPINFO* lockPaletteBitmap(HMODULE module, int id) {
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP);
    HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
    const auto* bitmap =
        static_cast<const BITMAPINFO*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    if (bitmap == nullptr ||
        !isPaletteBitmap(&bitmap->bmiHeader, SizeofResource(module, resource))) {
        return nullptr;
    }
    return bitmap;
}

void loadPicture(PalettePicture& picture, const BITMAPINFO* bitmap, LOGPALETTE* logical) {
    const std::uint32_t colours = colourCount(bitmap->bmiHeader);
    picture.bitmap = bitmap;
    // The pixels follow the header and a table of colours RGBQUAD entries, which lockPaletteBitmap
    // has checked to lie inside the resource.
    picture.bits = reinterpret_cast<const BYTE*>(bitmap) + bitmap->bmiHeader.biSize +
                   colours * sizeof(RGBQUAD);
    const std::uint32_t entries = colours < kMaxPaletteColours ? colours : kMaxPaletteColours;
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(entries);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const RGBQUAD& colour = bitmap->bmiColors[i];
        logical->palPalEntry[i] = PALETTEENTRY{colour.rgbRed, colour.rgbGreen, colour.rgbBlue, 0};
    }
    picture.palette = CreatePalette(logical);
}

void hookPicture(PalettePicture& picture, WNDPROC proc) {
    // The current procedure is saved before the swap so other messages can be passed on. A window
    // whose procedure reads as null stays unhooked, and pictureWindowMessage then sends its
    // messages to DefWindowProcA.
    picture.previousProc =
        reinterpret_cast<WNDPROC>(GetWindowLongPtrA(picture.window, GWLP_WNDPROC));
    if (picture.previousProc != nullptr) {
        SetWindowLongPtrA(picture.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    }
}

LRESULT pictureWindowMessage(PalettePicture* picture, HWND window, UINT message, WPARAM wParam,
                             LPARAM lParam) {
    if (picture == nullptr || picture->previousProc == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
        // A picture button shows its focus in its picture, which only a repaint draws.
        InvalidateRect(window, nullptr, FALSE);
    }
    // Every message but paint goes to the window's own procedure, and so does paint while no
    // bitmap is loaded.
    if (message != WM_PAINT || picture->bitmap == nullptr) {
        return CallWindowProcA(picture->previousProc, window, message, wParam, lParam);
    }
    RECT client;
    GetClientRect(window, &client);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // The palette is selected so the pixels map to its colours. It is realised only on the first
    // paint after realizePending was set, which starts true and is set again by
    // repaintForNewPalette.
    if (picture->palette != nullptr) {
        SelectPalette(dc, picture->palette, FALSE);
    }
    if (picture->realizePending) {
        picture->realizePending = false;
        RealizePalette(dc);
    }
    const BITMAPINFOHEADER& header = picture->bitmap->bmiHeader;
    // Scaled for the display, smoothly; at 96 DPI drawn as ever.
    if (windowDpi(window) != kBaseDpi) {
        // The brush origin is set after choosing HALFTONE, as that mode requires.
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
    }
    // The whole bitmap is stretched over the whole client area, so a picture of any size fills its
    // window; the focus rectangle goes on top.
    StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, header.biWidth, header.biHeight,
                  picture->bits, picture->bitmap, DIB_RGB_COLORS, SRCCOPY);
    drawFocusIfShown(window, dc, client);
    EndPaint(window, &paint);
    return 1;
}

// BeginPaint and EndPaint validate the update region; without them the dialog would keep receiving
// paint messages.
INT_PTR paintDialog(HWND dialog) {
    PAINTSTRUCT paint;
    BeginPaint(dialog, &paint);
    EndPaint(dialog, &paint);
    return TRUE;
}

INT_PTR repaintWhenActivated(HWND dialog, WPARAM state, HWND previous) {
    // Only activation other than by a mouse click, and not from the dialog itself, forces an
    // immediate repaint, without erasing.
    if (LOWORD(state) == WA_ACTIVE && previous != dialog) {
        InvalidateRect(dialog, nullptr, FALSE);
        UpdateWindow(dialog);
    }
    return TRUE;
}

// Each picture realises its palette as it repaints.
INT_PTR repaintForNewPalette(HWND dialog, PalettePicture* pictures, std::size_t count) {
    // Every picture realises the palette in its own next paint; the dialog is invalidated with
    // erasing so all of them repaint.
    for (std::size_t i = 0; i < count; ++i) {
        pictures[i].realizePending = true;
    }
    InvalidateRect(dialog, nullptr, TRUE);
    return FALSE;
}

INT_PTR realizeAfterPaletteChange(HWND dialog, HWND changer, const PalettePicture* pictures,
                                  std::size_t count) {
    // A palette change the dialog itself caused needs no answer.
    if (changer == dialog) {
        return TRUE;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // The window that changed the palette already shows its colours; each other picture with a
        // palette remaps its pixels now.
        if (pictures[i].window != changer && pictures[i].palette != nullptr) {
            realizePaletteIn(pictures[i].window, pictures[i].palette);
        }
    }
    return TRUE;
}

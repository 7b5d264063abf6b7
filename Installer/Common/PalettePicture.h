// Pictures of the launcher's windows: a palette bitmap resource stretched over a window, drawn
// with a logical palette of its own colours, and the messages a window showing pictures answers.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

// Room for a logical palette of the most colours a palette bitmap has.
constexpr std::uint32_t kMaxPaletteColours = 256;
constexpr std::size_t kPaletteBufferBytes = 1032;

struct PalettePicture {
    HWND window = nullptr; // none: the palette is realised on the screen
    HPALETTE palette = nullptr;
    const BITMAPINFO* bitmap = nullptr;
    const BYTE* bits = nullptr;
    WNDPROC previousProc = nullptr;
    bool realizePending = true;
};

// Bitmap resource id of module when it is a palette bitmap whose colour table and pixels lie
// inside the resource; null otherwise.
const BITMAPINFO* lockPaletteBitmap(HMODULE module, int id);

// Gives picture the bitmap, its pixels and a palette of its colours, built in logical (room for
// kMaxPaletteColours entries, the caller's to release).
void loadPicture(PalettePicture& picture, const BITMAPINFO* bitmap, LOGPALETTE* logical);

// Paints picture.window through proc from now on; nothing when the window has no procedure.
void hookPicture(PalettePicture& picture, WNDPROC proc);

// The hooked window's messages: paint draws the picture (never the window's own drawing, so a
// button looks like its picture in every state); everything else goes to the window's own
// procedure.
LRESULT pictureWindowMessage(PalettePicture* picture, HWND window, UINT message, WPARAM wParam,
                             LPARAM lParam);

// Message handlers of a dialog showing count pictures.
// The dialog's own surface has nothing to draw; the focus stays where the player put it.
INT_PTR paintDialog(HWND dialog);
INT_PTR repaintWhenActivated(HWND dialog, WPARAM state, HWND previous);
INT_PTR repaintForNewPalette(HWND dialog, PalettePicture* pictures, std::size_t count);
INT_PTR realizeAfterPaletteChange(HWND dialog, HWND changer, const PalettePicture* pictures,
                                  std::size_t count);

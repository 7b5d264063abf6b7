// The Insert-CD search: the source path, every CD-ROM drive, then asking for the disc.
#include "InsertCd.h"

#include "FileIo.h"
#include "HwndStck.h"
#include "MemTrack.h"
#include "Misc.h"
#include "RegGame.h"
#include "resource.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\Translate";
constexpr std::uint32_t kMaxColours = 256;

// One picture control of the dialog, painted from its bitmap resource with its own palette.
struct BitmapSlot {
    HWND window;
    HPALETTE palette;
    const BITMAPINFO* bitmap;
    WNDPROC oldProc;
    std::uint8_t realizePending;
    const BYTE* bits;
};

struct SlotSource {
    int controlId;
    int bitmapId;
};

constexpr SlotSource kSlotSources[] = {
    {IDC_INSERT_CD_PICTURE, IDB_INSERT_CD_PICTURE},
    {IDOK, IDB_INSERT_CD_OK},
    {IDCANCEL, IDB_INSERT_CD_CANCEL},
};
constexpr int kSlotCount = sizeof kSlotSources / sizeof kSlotSources[0];

BitmapSlot slots[kSlotCount];
HWND insertCdDialog = nullptr;

// --- The pictures ---

void resetBitmapSlots() {
    for (BitmapSlot& slot : slots) {
        slot = BitmapSlot{nullptr, nullptr, nullptr, nullptr, 1, nullptr};
    }
}

BitmapSlot* slotOf(HWND window) {
    for (BitmapSlot& slot : slots) {
        if (slot.window == window) {
            return &slot;
        }
    }
    return nullptr;
}

std::uint32_t colourCount(const BITMAPINFOHEADER& header) {
    return header.biClrUsed != 0 ? header.biClrUsed : 1u << header.biBitCount;
}

// The resource is ours, but it is still checked to be a palette bitmap whose colour
// table and pixels lie inside it before anything is read from it.
bool isPaletteBitmap(const BITMAPINFOHEADER* header, DWORD resourceSize) {
    if (resourceSize < sizeof(BITMAPINFOHEADER) || header->biSize < sizeof(BITMAPINFOHEADER) ||
        header->biSize > resourceSize || header->biCompression != BI_RGB || header->biWidth <= 0 ||
        header->biHeight <= 0 ||
        (header->biBitCount != 1 && header->biBitCount != 4 && header->biBitCount != 8) ||
        colourCount(*header) > kMaxColours) {
        return false;
    }
    const std::uint64_t rowBytes =
        ((std::uint64_t(header->biWidth) * header->biBitCount + 31) / 32) * 4;
    const std::uint64_t needed = std::uint64_t(header->biSize) + 4ull * colourCount(*header) +
                                 rowBytes * std::uint64_t(header->biHeight);
    return needed <= resourceSize;
}

HPALETTE createPalette(const BITMAPINFO* bitmap, std::uint32_t colours) {
    const std::size_t size = sizeof(LOGPALETTE) + colours * sizeof(PALETTEENTRY);
    auto* logical = reinterpret_cast<LOGPALETTE*>(NEW char[size]);
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(colours);
    for (std::uint32_t i = 0; i < colours; ++i) {
        const RGBQUAD& colour = bitmap->bmiColors[i];
        logical->palPalEntry[i] = PALETTEENTRY{colour.rgbRed, colour.rgbGreen, colour.rgbBlue, 0};
    }
    HPALETTE palette = CreatePalette(logical);
    trackedDelete(reinterpret_cast<char*>(logical));
    return palette;
}

LRESULT CALLBACK bitmapControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void attachBitmap(BitmapSlot& slot, int controlId, int bitmapId) {
    slot.window = GetDlgItem(insertCdDialog, controlId);
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(bitmapId), RT_BITMAP);
    HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
    const auto* bitmap = static_cast<const BITMAPINFO*>(loaded ? LockResource(loaded) : nullptr);
    if (bitmap == nullptr ||
        !isPaletteBitmap(&bitmap->bmiHeader, SizeofResource(module, resource))) {
        fatal("(TRANS (2)) Bitmap %d of the 'Insert CD' dialogbox is not a palette bitmap",
              bitmapId);
    }
    const std::uint32_t colours = colourCount(bitmap->bmiHeader);
    slot.bitmap = bitmap;
    slot.bits = reinterpret_cast<const BYTE*>(bitmap) + bitmap->bmiHeader.biSize + 4 * colours;
    slot.palette = createPalette(bitmap, colours);
    slot.oldProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(slot.window, GWLP_WNDPROC));
    if (slot.oldProc != nullptr) {
        SetWindowLongPtrA(slot.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(bitmapControlProc));
    }
}

// The control's own drawing never runs: the buttons look like their pictures in every state.
LRESULT paintBitmap(BitmapSlot& slot) {
    RECT client;
    GetClientRect(slot.window, &client);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(slot.window, &paint);
    if (slot.palette != nullptr) {
        SelectPalette(dc, slot.palette, FALSE);
    }
    if (slot.realizePending) {
        slot.realizePending = 0;
        RealizePalette(dc);
    }
    const BITMAPINFOHEADER& header = slot.bitmap->bmiHeader;
    StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, header.biWidth, header.biHeight,
                  slot.bits, slot.bitmap, DIB_RGB_COLORS, SRCCOPY);
    EndPaint(slot.window, &paint);
    return 1;
}

LRESULT CALLBACK bitmapControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    BitmapSlot* slot = slotOf(window);
    if (slot == nullptr || slot->oldProc == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (message == WM_PAINT && slot->bitmap != nullptr) {
        return paintBitmap(*slot);
    }
    return CallWindowProcA(slot->oldProc, window, message, wParam, lParam);
}

// --- The dialog ---

INT_PTR onInitDialog(HWND dialog) {
    insertCdDialog = dialog;
    centerWindow(dialog);
    resetBitmapSlots();
    for (int i = 0; i < kSlotCount; ++i) {
        attachBitmap(slots[i], kSlotSources[i].controlId, kSlotSources[i].bitmapId);
    }
    return FALSE;
}

INT_PTR onCommand(HWND dialog, int commandId) {
    if (commandId == IDOK || commandId == IDCANCEL) {
        EndDialog(dialog, commandId);
    }
    return FALSE;
}

INT_PTR onPaint(HWND dialog) {
    PAINTSTRUCT paint;
    BeginPaint(dialog, &paint);
    EndPaint(dialog, &paint);
    SetFocus(dialog);
    return TRUE;
}

INT_PTR onActivate(HWND dialog, WPARAM state, HWND other) {
    if (LOWORD(state) == WA_ACTIVE && other != dialog) {
        InvalidateRect(dialog, nullptr, FALSE);
        UpdateWindow(dialog);
    }
    return TRUE;
}

INT_PTR onQueryNewPalette(HWND dialog) {
    for (BitmapSlot& slot : slots) {
        slot.realizePending = 1;
    }
    InvalidateRect(dialog, nullptr, TRUE);
    return FALSE;
}

INT_PTR onPaletteChanged(HWND dialog, HWND changer) {
    if (changer == dialog) {
        return TRUE;
    }
    for (BitmapSlot& slot : slots) {
        if (slot.window == changer || slot.palette == nullptr) {
            continue;
        }
        HDC dc = GetDC(slot.window);
        HPALETTE previous = SelectPalette(dc, slot.palette, FALSE);
        const UINT changed = RealizePalette(dc);
        if (changed != 0 && changed != GDI_ERROR) {
            UpdateColors(dc);
        }
        SelectPalette(dc, previous, FALSE);
        ReleaseDC(slot.window, dc);
    }
    return TRUE;
}

INT_PTR CALLBACK insertCdDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog(dialog);
    case WM_COMMAND:
        return onCommand(dialog, LOWORD(wParam));
    case WM_PAINT:
        return onPaint(dialog);
    case WM_ACTIVATE:
        return onActivate(dialog, wParam, reinterpret_cast<HWND>(lParam));
    case WM_QUERYNEWPALETTE:
        return onQueryNewPalette(dialog);
    case WM_PALETTECHANGED:
        return onPaletteChanged(dialog, reinterpret_cast<HWND>(wParam));
    default:
        return FALSE;
    }
}

// OK asks for another look; Cancel gives up.
bool askForDisc() {
    const INT_PTR result =
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_INSERT_CD),
                        HwndStack::top(), insertCdDialogProc, 0);
    insertCdDialog = nullptr;
    if (result == -1) {
        fatal("(TRANS (1)) Could not create the 'Insert CD' dialogbox");
    }
    return result == IDOK;
}

// --- The search ---

bool buildCandidate(char* candidate, const char* sourcePath, const char* fileName) {
    const std::size_t sourceLength = std::strlen(sourcePath);
    const std::size_t nameLength = std::strlen(fileName);
    if (sourceLength == 0 || sourceLength + nameLength >= CD_CANDIDATE_CAPACITY) {
        return false;
    }
    std::memcpy(candidate, sourcePath, sourceLength);
    std::memcpy(candidate + sourceLength, fileName, nameLength + 1);
    return true;
}

// Only the drive letter of the candidate changes; lower-case letters throughout.
bool onCdRomDrive(char* candidate) {
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        candidate[0] = letter;
        const char root[] = {letter, ':', '\\', '\0'};
        if (GetDriveTypeA(root) == DRIVE_CDROM && fileExists(candidate)) {
            return true;
        }
    }
    return false;
}

// Looking at an empty CD-ROM drive must not raise the system's "no disk" prompt; the caller's
// error mode comes back afterwards.
class QuietDriveErrors {
public:
    QuietDriveErrors() : previous_(GetErrorMode()) {
        SetErrorMode(previous_ | SEM_FAILCRITICALERRORS);
    }
    ~QuietDriveErrors() { SetErrorMode(previous_); }
    QuietDriveErrors(const QuietDriveErrors&) = delete;
    QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;

private:
    UINT previous_;
};

} // namespace

bool findFileOnCd(const char* fileName, char* path) {
    if (path != nullptr) {
        path[0] = '\0';
    }
    const QuietDriveErrors quiet;
    char candidate[CD_CANDIDATE_CAPACITY];
    // A source path too long for the candidate finds nothing, on the source or any drive.
    const bool built = buildCandidate(candidate, RegGame::sourcePath(), fileName);
    if (!built || !fileExists(candidate)) {
        while (!(built && onCdRomDrive(candidate))) {
            if (!askForDisc()) {
                return false;
            }
        }
        if (candidate[0] != RegGame::sourcePath()[0]) {
            RegGame::moveSourceDrive(candidate[0]);
        }
    }
    if (path != nullptr) {
        std::memcpy(path, candidate, std::strlen(candidate) + 1);
    }
    return true;
}

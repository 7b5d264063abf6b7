// The Insert-CD search: the source path, every CD-ROM drive, then asking for the disc.
#include "InsertCd.h"

#include "DialogText.h"
#include "FileIo.h"
#include "HwndStck.h"
#include "MemTrack.h"
#include "Misc.h"
#include "PalettePicture.h"
#include "RegGame.h"
#include "resource.h"

#include <windows.h>

#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\Translate";
struct SlotSource {
    int controlId;
    int bitmapId;
};

// Entry i fills slots[i] in onInitDialog. kSlotCount follows the length of this array, so a new
// picture needs only a new entry here and a matching control and bitmap resource.
constexpr SlotSource kSlotSources[] = {
    {IDC_INSERT_CD_PICTURE, IDB_INSERT_CD_PICTURE},
    {IDOK, IDB_INSERT_CD_OK},
    {IDCANCEL, IDB_INSERT_CD_CANCEL},
};
constexpr int kSlotCount = sizeof kSlotSources / sizeof kSlotSources[0];

// One picture control of the dialog, painted from its bitmap resource with its own palette.
PalettePicture slots[kSlotCount];
// Set when WM_INITDIALOG arrives and cleared once DialogBoxParamA returns; attachBitmap looks
// controls up through it, so it holds a window only while the dialog is running.
HWND insertCdDialog = nullptr;

// --- The pictures ---

void resetBitmapSlots() {
    for (PalettePicture& slot : slots) {
        slot = PalettePicture{};
    }
}

// Maps a hooked control back to its slot by window handle; null for any other window.
PalettePicture* slotOf(HWND window) {
    for (PalettePicture& slot : slots) {
        if (slot.window == window) {
            return &slot;
        }
    }
    return nullptr;
}

LRESULT CALLBACK bitmapControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return pictureWindowMessage(slotOf(window), window, message, wParam, lParam);
}

void attachBitmap(PalettePicture& slot, int controlId, int bitmapId) {
    slot.window = GetDlgItem(insertCdDialog, controlId);
    const BITMAPINFO* bitmap = lockPaletteBitmap(GetModuleHandleA(nullptr), bitmapId);
    // A resource that is not a palette bitmap is fatal, so the dialog is never shown with a
    // picture missing.
    if (bitmap == nullptr) {
        fatal("(TRANS (2)) Bitmap %d of the 'Insert CD' dialogbox is not a palette bitmap",
              bitmapId);
    }
    const Tracked<char> buffer(NEW char[kPaletteBufferBytes]);
    loadPicture(slot, bitmap, reinterpret_cast<LOGPALETTE*>(buffer.get()));
    hookPicture(slot, bitmapControlProc);
}

// --- The dialog ---

INT_PTR onInitDialog(HWND dialog) {
    insertCdDialog = dialog;
    centerWindow(dialog);
    // Clearing the slots before each showing keeps a handle left from an earlier dialog from
    // matching in slotOf.
    resetBitmapSlots();
    for (int i = 0; i < kSlotCount; ++i) {
        attachBitmap(slots[i], kSlotSources[i].controlId, kSlotSources[i].bitmapId);
    }
    focusItem(dialog, IDOK);
    // Focus is already on OK; returning FALSE keeps the dialog manager from moving it to its
    // default control.
    return FALSE;
}

INT_PTR onCommand(HWND dialog, int commandId) {
    if (commandId == IDOK || commandId == IDCANCEL) {
        // The command id becomes DialogBoxParamA's result, which askForDisc compares with IDOK.
        EndDialog(dialog, commandId);
    }
    return FALSE;
}

INT_PTR CALLBACK insertCdDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog(dialog);
    case WM_COMMAND:
        return onCommand(dialog, LOWORD(wParam));
    case WM_PAINT:
        return paintDialog(dialog);
    case WM_ACTIVATE:
        return repaintWhenActivated(dialog, wParam, reinterpret_cast<HWND>(lParam));
    case WM_QUERYNEWPALETTE:
        return repaintForNewPalette(dialog, slots, kSlotCount);
    case WM_PALETTECHANGED:
        return realizeAfterPaletteChange(dialog, reinterpret_cast<HWND>(wParam), slots, kSlotCount);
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
    // DialogBoxParamA gives -1 when the dialog could not be created.
    if (result == -1) {
        fatal("(TRANS (1)) Could not create the 'Insert CD' dialogbox");
    }
    return result == IDOK;
}

// --- The search ---

bool buildCandidate(char* candidate, const char* sourcePath, const char* fileName) {
    const std::size_t sourceLength = std::strlen(sourcePath);
    const std::size_t nameLength = std::strlen(fileName);
    // An empty source path fails because onCdRomDrive overwrites the first character with a drive
    // letter. The joined text must leave room for its terminator: 250 + 5 characters fit in 256
    // bytes, while 250 + 6 do not.
    if (sourceLength == 0 || sourceLength + nameLength >= kCdCandidateCapacity) {
        return false;
    }
    std::memcpy(candidate, sourcePath, sourceLength);
    std::memcpy(candidate + sourceLength, fileName, nameLength + 1);
    return true;
}

// Only the drive letter of the candidate changes; lower-case letters throughout.
bool onCdRomDrive(char* candidate) {
    // The first CD-ROM drive that holds the file wins, and candidate keeps its letter. When none
    // does, the letter left behind is 'z', and the next pass writes over it again.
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
    // SEM_FAILCRITICALERRORS is added to the flags already set, so the destructor restores the
    // caller's mode exactly.
    QuietDriveErrors() : previous(GetErrorMode()) {
        SetErrorMode(previous | SEM_FAILCRITICALERRORS);
    }
    ~QuietDriveErrors() { SetErrorMode(previous); }
    QuietDriveErrors(const QuietDriveErrors&) = delete;
    QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;

private:
    UINT previous;
};

} // namespace

bool findFileOnCd(const char* fileName, char* path) {
    if (path != nullptr) {
        path[0] = '\0';
    }
    // It lasts for the whole search, repeated dialogs included.
    const QuietDriveErrors quiet;
    char candidate[kCdCandidateCapacity];
    // A source path too long for the candidate finds nothing, on the source or any drive.
    const bool built = buildCandidate(candidate, RegGame::sourcePath(), fileName);
    if (!built || !fileExists(candidate)) {
        // After each OK every drive is scanned again. When the candidate could not be built, no
        // drive is scanned, and only Cancel ends the loop.
        while (!(built && onCdRomDrive(candidate))) {
            if (!askForDisc()) {
                return false;
            }
        }
        // A differing first character means the file was found on another drive, whose letter is
        // then handed to RegGame::moveSourceDrive.
        if (candidate[0] != RegGame::sourcePath()[0]) {
            RegGame::moveSourceDrive(candidate[0]);
        }
    }
    if (path != nullptr) {
        // candidate is shorter than kCdCandidateCapacity, so it fits in a path buffer of that
        // size.
        std::memcpy(path, candidate, std::strlen(candidate) + 1);
    }
    return true;
}

// Video: probes the installation's renderer libraries and stores the chosen one, from the
// Video Card Selection dialog or automatically after an install.
#include "Video.h"

#include "DialogText.h"
#include "HwndStck.h"
#include "MemTrack.h"
#include "Misc.h"
#include "RegGame.h"
#include "Scoped.h"
#include "TextIds.h"
#include "Translate.h"
#include "Win.h"
#include "resource.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Launcher\\Video";

// --- The renderer library interface (a foreign binary layout) ---

struct RendererDescription {
    const char* text;
    std::int32_t majorVersion;
    std::int32_t minorVersion;
    std::int32_t preference;
};

struct GlRenderer;
using DescribeFunction = void(__thiscall*)(GlRenderer* self, RendererDescription* description);
using DetectFunction = std::uint8_t(__thiscall*)(GlRenderer* self, std::int32_t argument);

// Declared by hand rather than as a C++ class: a virtual destructor would shift the slots.
struct GlRendererTable {
    void* unused;
    DescribeFunction describe;
    DetectFunction detect;
};

struct GlRenderer {
    const GlRendererTable* table;
};

constexpr int kHostServiceFields = 18;
constexpr int kHostServicesGiven = 5;

struct HostServices {
    void* (*allocate)(std::int32_t size, const char* file, std::int32_t line);
    void (*release)(void* pointer);
    void (*fatalReport)(const char* format, ...);
    void (*nothing[2])();
    void* unused[kHostServiceFields - kHostServicesGiven];
};
static_assert(sizeof(HostServices) == kHostServiceFields * sizeof(void*),
              "a renderer library reads 18 address-sized fields");

using InitGlFunction = void (*)(HostServices* services);
using CreateGlFunction = GlRenderer* (*)();
using DestroyGlFunction = void (*)(GlRenderer* renderer);

void doNothing() {}

// The library's file name lives in its image, which is unloaded after the probe, so the tracked
// record keeps a lasting copy.
void* allocateForLibrary(std::int32_t size, const char* file, std::int32_t line) {
    return trackedAllocFor(size, Video::libraryFileName(file), line);
}

// --- Module state: at most one library is loaded, and only inside Video::vOE ---

struct Probe {
    HMODULE library = nullptr;
    CreateGlFunction createGl = nullptr;
    DestroyGlFunction destroyGl = nullptr;
    GlRenderer* renderer = nullptr;
} probe;

HWND openDialog = nullptr;

constexpr const char* kLibraryPattern = "gl_*.dll";
constexpr int kSelectionCapacity = 512;

template <class Function> Function entryPoint(const char* name) {
    // Through the generic function type: the exported one differs from FARPROC by design.
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(probe.library, name)));
}

char* trackedCopy(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    char* copy = NEW char[size];
    std::memcpy(copy, text, size);
    return copy;
}

// Asks the created renderer whether it runs here and, if so, what it is.
bool askRenderer(char*& description, std::int32_t& majorVersion, std::int32_t& minorVersion,
                 std::int32_t& preference) {
    GlRenderer* renderer = probe.renderer;
    if (renderer == nullptr || renderer->table->detect(renderer, 0) != 1) {
        return false;
    }
    RendererDescription described{};
    renderer->table->describe(renderer, &described);
    // A library that names itself with no text cannot be listed or chosen.
    if (described.text == nullptr) {
        return false;
    }
    description = trackedCopy(described.text);
    majorVersion = described.majorVersion;
    minorVersion = described.minorVersion;
    preference = described.preference;
    return true;
}

// Writes folder followed by name into path; false when the whole path does not fit.
bool joinPath(char (&path)[MAX_PATH], const char* folder, const char* name) {
    const int length = std::snprintf(path, sizeof path, "%s%s", folder, name);
    return length >= 0 && length < static_cast<int>(sizeof path);
}

// Probes one library found in the installation directory and lists it when usable.
void listLibrary(const char* installDir, const char* fileName, HWND comboBox) {
    char path[MAX_PATH];
    // A path beyond the platform's limit cannot be loaded, like any library that fails to load.
    if (!joinPath(path, installDir, fileName)) {
        return;
    }
    char* description = nullptr;
    std::int32_t majorVersion = 0;
    std::int32_t minorVersion = 0;
    std::int32_t preference = 0;
    if (!Video::vOE(path, description, majorVersion, minorVersion, preference)) {
        return;
    }
    Video::addEntry(description, Video::extractFilename(fileName), majorVersion, minorVersion,
                    preference);
    if (comboBox != nullptr) {
        SendMessageA(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(description));
    }
}

// Probes every renderer library of the installation directory, in listing order.
void listLibraries(HWND comboBox) {
    const char* installDir = RegGame::installDir();
    char pattern[MAX_PATH];
    WIN32_FIND_DATAA found;
    const FindHandle search(joinPath(pattern, installDir, kLibraryPattern)
                                ? FindFirstFileA(pattern, &found)
                                : INVALID_HANDLE_VALUE);
    if (!search) {
        return;
    }
    do {
        listLibrary(installDir, found.cFileName, comboBox);
    } while (FindNextFileA(search.get(), &found));
}

LRESULT findRecordedCard(HWND comboBox) {
    return SendMessageA(comboBox, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(RegGame::videoCardDescription()));
}

// Shows the recorded card; when no usable renderer has its description, the best one is
// recorded and saved at once, and with none at all the combo box only shows the record.
void showRecordedCard(HWND comboBox) {
    LRESULT item = findRecordedCard(comboBox);
    if (item == CB_ERR) {
        if (const RendererEntry* best = Video::findBest()) {
            Video::select(best);
            item = findRecordedCard(comboBox);
        }
    }
    if (item == CB_ERR) {
        SetWindowTextA(comboBox, RegGame::videoCardDescription());
        EnableWindow(comboBox, FALSE);
    } else {
        SendMessageA(comboBox, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    }
}

constexpr ItemText kVideoTexts[] = {
    {IDC_VIDEO_LABEL, TEXT_VIDEO_LABEL},
    {IDOK, TEXT_VIDEO_OK},
    {IDCANCEL, TEXT_VIDEO_CANCEL},
};

void onCommand(HWND dialog, int command) {
    switch (command) {
    case IDOK:
        Video::acceptSelection();
        [[fallthrough]];
    case IDCANCEL:
        Video::closeDialog();
        EndDialog(dialog, command);
        break;
    }
}

} // namespace

void Video::run() {
    const INT_PTR result = DialogBoxParamA(instanceHandle(), MAKEINTRESOURCEA(IDD_VIDEO),
                                           HwndStack::top(), dialogProc, 0);
    if (result == -1) {
        fatal("(VID (1)) Video !create DialogBox (%d)", static_cast<int>(result));
    }
}

bool Video::autoSelect() {
    reset();
    buildList(nullptr);
    const RendererEntry* best = findBest();
    if (best != nullptr) {
        select(best);
    }
    freeList();
    reset();
    return best != nullptr;
}

void Video::buildList(HWND comboBox) {
    if (comboBox != nullptr) {
        SendMessageA(comboBox, CB_RESETCONTENT, 0, 0);
    }
    freeList();
    listLibraries(comboBox);
    if (comboBox != nullptr) {
        showRecordedCard(comboBox);
    }
}

bool Video::select(const RendererEntry* entry) {
    RegGame::setVideoCardDescription(entry->description);
    RegGame::setVideoCardNumber(entry->number);
    RegGame::setVideoCardMajorVersion(entry->majorVersion);
    RegGame::setVideoCardMinorVersion(entry->minorVersion);
    return RegGame::save();
}

void Video::acceptSelection() {
    char text[kSelectionCapacity] = "";
    GetDlgItemTextA(openDialog, IDC_VIDEO_CARD, text, sizeof text);
    for (const RendererEntry* entry = head; entry != nullptr; entry = entry->next) {
        if (std::strcmp(entry->description, text) == 0) {
            select(entry);
            return;
        }
    }
}

void Video::initDialog(HWND dialog) {
    openDialog = dialog;
    centerWindow(dialog);
    HwndStack::push(dialog);
    setDialogTexts(dialog, TEXT_VIDEO_TITLE, kVideoTexts);
    reset();
    buildList(GetDlgItem(dialog, IDC_VIDEO_CARD));
    focusItem(dialog, IDOK);
}

void Video::closeDialog() {
    HwndStack::pop();
    freeList();
    openDialog = nullptr;
}

INT_PTR CALLBACK Video::dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        initDialog(dialog);
        return FALSE;
    case WM_COMMAND:
        onCommand(dialog, LOWORD(wParam));
        return FALSE;
    default:
        return FALSE;
    }
}

void Video::reset() {
    head = nullptr;
    probe = Probe{};
}

bool Video::vOE(const char* libraryPath, char*& description, std::int32_t& majorVersion,
                std::int32_t& minorVersion, std::int32_t& preference) {
    // A library that cannot be loaded is left out without any box from the system either.
    const UINT errorMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    probe.library = LoadLibraryA(libraryPath);
    SetErrorMode(errorMode);
    if (probe.library == nullptr) {
        return false;
    }
    probe.createGl = entryPoint<CreateGlFunction>("CreateGl");
    if (probe.createGl == nullptr) {
        fatal("(VID (3)) Video::vOE create failed '%s'", libraryPath);
    }
    probe.destroyGl = entryPoint<DestroyGlFunction>("DestroyGl");
    if (probe.destroyGl == nullptr) {
        fatal("(VID (4)) Video::vOE destroy failed '%s'", libraryPath);
    }
    const auto initGl = entryPoint<InitGlFunction>("InitGl");
    if (initGl == nullptr) {
        fatal("(VID (5)) Video::vOE init failed '%s'", libraryPath);
    }

    HostServices services{};
    services.allocate = allocateForLibrary;
    services.release = trackedRelease;
    services.fatalReport = fatal;
    services.nothing[0] = doNothing;
    services.nothing[1] = doNothing;
    initGl(&services);

    probe.renderer = probe.createGl();
    const bool usable = askRenderer(description, majorVersion, minorVersion, preference);
    probe.destroyGl(probe.renderer);

    FreeLibrary(probe.library);
    probe = Probe{};
    return usable;
}

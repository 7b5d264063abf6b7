// The overlay window laid over the game window: its class, its creation and its painting.
#include "Overlay.h"
#include "DebugText.h"
#include "HostImage.h"
#include "MediaSession.h"
#include "MovieMath.h"
#include "Plugin.h"
#include "Scoped.h"

#include <array>

namespace {

constexpr UINT kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// Drawn in the background colour, a line of blanks wipes the previous caption.
constexpr std::size_t kBlankCount = 1999;

constexpr std::array<char, kBlankCount + 1> makeBlanks() {
    std::array<char, kBlankCount + 1> blanks{};
    for (std::size_t i = 0; i < kBlankCount; ++i) {
        blanks[i] = ' ';
    }
    return blanks;
}

constexpr std::array<char, kBlankCount + 1> kBlanks = makeBlanks();

RECT overlayArea() {
    return {0, 0, plugin.overlayWidth, plugin.overlayHeight};
}

using Brush = GdiObject<HBRUSH>;
using Region = GdiObject<HRGN>;

Brush blackBrush() {
    return Brush(CreateSolidBrush(RGB(0, 0, 0)));
}

void fillOverlayBlack(HDC dc) {
    const Brush black = blackBrush();
    const RECT area = overlayArea();
    FillRect(dc, &area, black.get());
}

void onEraseBackground(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    fillOverlayBlack(dc);
    EndPaint(window, &paint);
}

// The letter-box bars: everything of the client area but the picture.
void paintBars(HDC dc, const RECT& client, HBRUSH black) {
    const Region bars(CreateRectRgnIndirect(&client));
    const Region picture(CreateRectRgnIndirect(&playback.videoRect));
    CombineRgn(bars.get(), bars.get(), picture.get(), RGN_DIFF);
    FillRgn(dc, bars.get(), black);
}

void paintCaptionBand(HDC dc, HBRUSH black) {
    refreshLetterbox();
    const Box box = captionBand(plugin.overlayWidth, plugin.overlayHeight);
    RECT band = {box.left, box.top, box.right, box.bottom};
    FillRect(dc, &band, black);
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ previousFont = SelectObject(dc, playback.captionFont);
    DrawTextA(dc, kBlanks.data(), -1, &band, kCaptionFormat);
    if (playback.currentSubtitle != nullptr) {
        DrawTextA(dc, playback.currentSubtitle, -1, &band, kCaptionFormat);
    }
    SelectObject(dc, previousFont);
}

void paintMovie(HWND window, HDC dc, const RECT& client) {
    const Brush black = blackBrush();
    paintBars(dc, client, black.get());
    playback.session->repaint(window, dc);
    if (!playback.subtitlesOff) {
        paintCaptionBand(dc, black.get());
    }
}

void onPaint(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (playback.session == nullptr) {
        fillOverlayBlack(dc);
    } else {
        paintMovie(window, dc, client);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK overlayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        onPaint(window);
        return 0;
    case WM_ERASEBKGND:
        onEraseBackground(window);
        return 0;
    case WM_DESTROY:
    case WM_COMMAND:
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Takes the game window's size; without a game window the screen size of start-up stays.
void measureGameWindow(HWND game) {
    RECT frame = {};
    if (GetWindowRect(game, &frame)) {
        plugin.overlayWidth = frame.right - frame.left;
        plugin.overlayHeight = frame.bottom - frame.top;
    }
    debugText("Window Rect:\r\n");
    debugFormat("top = %d, left = %d, bottom = %d, right = %d\r\n", static_cast<int>(frame.top),
                static_cast<int>(frame.left), static_cast<int>(frame.bottom),
                static_cast<int>(frame.right));
    // WS_CAPTION is two bits: a border or a dialog frame alone is no caption.
    if ((GetWindowLongA(game, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
        debugText("Game window has caption\r\n");
        plugin.overlayHeight -= plugin.captionHeight;
    } else {
        debugText("Game window does not have caption\r\n");
    }
}

HWND createOverlayWindow(POINT at, HWND owner) {
    return CreateWindowExA(0, plugin.overlayClassName, plugin.overlayWindowName, WS_POPUP, at.x,
                           at.y, plugin.overlayWidth, plugin.overlayHeight, owner, nullptr,
                           hostInstance(), nullptr);
}

HWND createChildOverlay(HWND game) {
    HWND overlay = createOverlayWindow({0, 0}, nullptr);
    SetParent(overlay, game);
    return overlay;
}

// Laid over the game window's client area, the popup stands in for the child; unlike a child
// it is not clipped to that area and does not follow the game window when it moves.
HWND createPopupOverlay(HWND game) {
    POINT origin = {0, 0};
    ClientToScreen(game, &origin);
    return createOverlayWindow(origin, game);
}

} // namespace

// Under Wine (checked with 8.0) the renderer's Direct3D or OpenGL picture never reaches the
// screen in a child window. Only Wine's ntdll exports wine_get_version.
bool videoShowsInChildWindows() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr;
}

void registerOverlayClass() {
    WNDCLASSEXA overlayClass = {};
    overlayClass.cbSize = sizeof overlayClass;
    overlayClass.style = CS_HREDRAW | CS_VREDRAW;
    overlayClass.lpfnWndProc = overlayWindowProc;
    overlayClass.hInstance = hostInstance();
    overlayClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOWFRAME + 1);
    overlayClass.lpszClassName = plugin.overlayClassName;
    plugin.classAtom = RegisterClassExA(&overlayClass);
}

void createOverlay() {
    HWND game = GetForegroundWindow();
    measureGameWindow(game);
    playback.overlay = plugin.overlayIsChild ? createChildOverlay(game) : createPopupOverlay(game);
    const FontSize size = captionFontSize(plugin.overlayWidth);
    playback.captionFont = CreateFontA(size.height, size.width, 0, 0, 0, FALSE, FALSE, FALSE,
                                       DEFAULT_CHARSET, 0, 0, 0, 0, nullptr);
    ++playback.windowsCreated;
}

// The popup leaves the game window active, as a child would.
void showOverlay() {
    ShowWindow(playback.overlay, plugin.overlayIsChild ? SW_SHOW : SW_SHOWNA);
}

// Stand-in for the game in the sample product: shows its window for a moment, then ends.
// STARLANCE_GAME_MS sets how long (default 1500 ms); closing the window ends it sooner.
#include <windows.h>

#include <cstdlib>

namespace {

// The only timer, so any WM_TIMER means the run time is up.
constexpr UINT_PTR kEndTimer = 1;

LRESULT CALLBACK gameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        // Ends on the first tick; WM_DESTROY then stops the message loop.
        DestroyWindow(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC context = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(context, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetTextColor(context, RGB(120, 200, 255));
        SetBkMode(context, TRANSPARENT);
        // Centred in the black client area, over it without a background box.
        DrawTextA(context, "Starlance Dark Tide", -1, &client,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        // Makes GetMessageA return 0 and WinMain return.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

UINT runMilliseconds() {
    const char* text = std::getenv("STARLANCE_GAME_MS");
    // Text that does not parse, or a value of zero or below, gives the default of 1500 ms.
    const long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    return value > 0 ? UINT(value) : 1500;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = gameProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    windowClass.lpszClassName = "DarkTideStandIn";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, "Dark Tide", WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, nullptr, nullptr,
                                  instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    ShowWindow(window, show);
    // The run time counts from here, after the window is shown.
    SetTimer(window, kEndTimer, runMilliseconds(), nullptr);
    MSG message;
    // Greater than zero, so an error result of -1 also ends the loop.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

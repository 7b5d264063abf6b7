// Watching a window's palette and picture calls: the GDI functions this program imports stand in
// for a while, recording each call before they pass it on.
#pragma once
#include "ImportSlot.h"

#include <windows.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using Lines = std::vector<std::string>;

// The palette and picture calls of this program, one line each, through its import table.
// Windows are named as the recorder is told, else "screen" (none, or the desktop) or "window".
class GdiRecorder {
public:
    explicit GdiRecorder(std::map<HWND, std::string> windowNames) {
        names = std::move(windowNames);
        for (Slot& slot : slots()) {
            slot.real = replaceImport(slot.dll, slot.function, slot.standIn);
        }
    }
    GdiRecorder(const GdiRecorder&) = delete;
    GdiRecorder& operator=(const GdiRecorder&) = delete;
    ~GdiRecorder() {
        for (Slot& slot : slots()) {
            replaceImport(slot.dll, slot.function, slot.real);
        }
        clear();
        realizeAnswer.reset();
    }

    // RealizePalette answers this number of changed entries instead of the platform's answer.
    static void answerRealize(UINT changed) { realizeAnswer = changed; }

    static void clear() {
        std::lock_guard<std::mutex> lock(guard);
        calls.clear();
    }
    // The calls made while handling a message sent from another thread (this test's thread).
    static Lines sentCalls() {
        std::lock_guard<std::mutex> lock(guard);
        Lines lines;
        for (const Call& call : calls) {
            if (call.sent) {
                lines.push_back(call.line);
            }
        }
        return lines;
    }
    // The calls naming window (every call when it is empty) up to the first that begins with
    // first; empty when none came in time.
    static Lines callsUntil(const std::string& first, const std::string& window = "",
                            DWORD timeoutMs = 5000) {
        const DWORD start = GetTickCount();
        do {
            {
                std::lock_guard<std::mutex> lock(guard);
                Lines lines;
                for (const Call& call : calls) {
                    if (!window.empty() && windowIn(call.line) != window) {
                        continue;
                    }
                    lines.push_back(call.line);
                    if (call.line.compare(0, first.size(), first) == 0) {
                        return lines;
                    }
                }
            }
            Sleep(20);
        } while (GetTickCount() - start < timeoutMs);
        return {};
    }
    static HPALETTE selectedPalette() { return lastSelected; }

private:
    struct Slot {
        const char* dll;
        const char* function;
        void* standIn;
        void* real;
    };
    struct Call {
        std::string line;
        bool sent;
    };

    static std::vector<Slot>& slots() {
        static std::vector<Slot> table = {
            {"user32.dll", "GetDC", reinterpret_cast<void*>(getDc), nullptr},
            {"user32.dll", "ReleaseDC", reinterpret_cast<void*>(releaseDc), nullptr},
            {"gdi32.dll", "SelectPalette", reinterpret_cast<void*>(selectPalette), nullptr},
            {"gdi32.dll", "RealizePalette", reinterpret_cast<void*>(realizePalette), nullptr},
            {"gdi32.dll", "UpdateColors", reinterpret_cast<void*>(updateColors), nullptr},
            {"gdi32.dll", "StretchDIBits", reinterpret_cast<void*>(stretchDiBits), nullptr},
        };
        return table;
    }
    template <class Function> static Function real(int index) {
        return reinterpret_cast<Function>(slots()[index].real);
    }

    // The window a line names: its second word.
    static std::string windowIn(const std::string& line) {
        const std::size_t from = line.find(' ') + 1;
        return line.substr(from, line.find(' ', from) - from);
    }
    static std::string nameOf(HWND window) {
        const auto named = window != nullptr ? names.find(window) : names.end();
        if (named != names.end()) {
            return named->second;
        }
        return window == nullptr || window == GetDesktopWindow() ? "screen" : "window";
    }
    static std::string nameOf(HDC context) { return nameOf(WindowFromDC(context)); }
    static void record(const std::string& line) {
        std::lock_guard<std::mutex> lock(guard);
        calls.push_back({line, InSendMessage() != FALSE});
    }

    static HDC WINAPI getDc(HWND window) {
        record("GetDC " + nameOf(window));
        return real<HDC(WINAPI*)(HWND)>(0)(window);
    }
    static int WINAPI releaseDc(HWND window, HDC context) {
        record("ReleaseDC " + nameOf(window));
        return real<int(WINAPI*)(HWND, HDC)>(1)(window, context);
    }
    // Putting back the context's stock palette is no selection of a picture's palette.
    static HPALETTE WINAPI selectPalette(HDC context, HPALETTE palette, BOOL background) {
        if (palette != GetStockObject(DEFAULT_PALETTE)) {
            lastSelected = palette;
            record("select " + nameOf(context) + (background ? " background" : " foreground"));
        }
        return real<HPALETTE(WINAPI*)(HDC, HPALETTE, BOOL)>(2)(context, palette, background);
    }
    static UINT WINAPI realizePalette(HDC context) {
        record("realize " + nameOf(context));
        const UINT changed = real<UINT(WINAPI*)(HDC)>(3)(context);
        return realizeAnswer ? *realizeAnswer : changed;
    }
    static BOOL WINAPI updateColors(HDC context) {
        record("update " + nameOf(context));
        return real<BOOL(WINAPI*)(HDC)>(4)(context);
    }
    static int WINAPI stretchDiBits(HDC context, int x, int y, int width, int height, int sourceX,
                                    int sourceY, int sourceWidth, int sourceHeight,
                                    const void* bits, const BITMAPINFO* info, UINT usage,
                                    DWORD operation) {
        record("stretch " + nameOf(context) + " " + std::to_string(x) + "," + std::to_string(y) +
               " " + std::to_string(width) + "x" + std::to_string(height) + " from " +
               std::to_string(sourceX) + "," + std::to_string(sourceY) + " " +
               std::to_string(sourceWidth) + "x" + std::to_string(sourceHeight) +
               (usage == DIB_RGB_COLORS ? " rgb" : " indexed") +
               (operation == SRCCOPY ? " copy" : " other"));
        using Stretch = int(WINAPI*)(HDC, int, int, int, int, int, int, int, int, const void*,
                                     const BITMAPINFO*, UINT, DWORD);
        return real<Stretch>(5)(context, x, y, width, height, sourceX, sourceY, sourceWidth,
                                sourceHeight, bits, info, usage, operation);
    }

    static inline std::mutex guard;
    static inline std::vector<Call> calls;
    static inline std::map<HWND, std::string> names;
    static inline HPALETTE lastSelected = nullptr;
    static inline std::optional<UINT> realizeAnswer;
};

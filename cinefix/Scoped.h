// Holders that give back what the plug-in takes from the platform when they go out of scope.
#pragma once
#include <windows.h>

// One reference to a COM interface.
template <typename Interface> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() { reset(); }

    Interface* get() const { return pointer; }
    Interface* operator->() const { return pointer; }
    explicit operator bool() const { return pointer != nullptr; }

    // Where a call hands out its reference; the one held so far is released first.
    void** put() {
        reset();
        return reinterpret_cast<void**>(&pointer);
    }

    void reset() {
        if (pointer != nullptr) {
            pointer->Release();
            pointer = nullptr;
        }
    }

    // Lets go of the pointer without releasing it.
    Interface* detach() {
        Interface* detached = pointer;
        pointer = nullptr;
        return detached;
    }

private:
    Interface* pointer = nullptr;
};

// A brush or region, deleted with its holder.
template <typename Handle> class GdiObject {
public:
    explicit GdiObject(Handle created) : handle(created) {}
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject() {
        if (handle != nullptr) {
            DeleteObject(handle);
        }
    }

    Handle get() const { return handle; }

private:
    Handle handle;
};

// The screen's device context.
class ScreenDc {
public:
    ScreenDc() : dc(GetDC(nullptr)) {}
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    ~ScreenDc() {
        if (dc != nullptr) {
            ReleaseDC(nullptr, dc);
        }
    }

    HDC get() const { return dc; }

private:
    HDC dc;
};

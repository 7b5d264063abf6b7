// Scoped holders of the launcher's Win32 and COM resources: each gives back what it holds when
// it goes out of scope, on every way out.
#pragma once
#include <objbase.h>
#include <windows.h>

// A handle given back by Close. Both null and INVALID_HANDLE_VALUE mean none: the system's
// calls fail with one or the other, and neither is ever given back.
template <BOOL(WINAPI* Close)(HANDLE)> class ScopedHandle {
public:
    ScopedHandle() = default;
    explicit ScopedHandle(HANDLE owned) : handle(owned) {}
    ~ScopedHandle() { reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& other) noexcept : handle(other.release()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        reset(other.release());
        return *this;
    }

    HANDLE get() const { return handle; }
    explicit operator bool() const { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    // Hands the handle over without giving it back.
    HANDLE release() {
        HANDLE handedOver = handle;
        handle = nullptr;
        return handedOver;
    }
    void reset(HANDLE replacement = nullptr) {
        if (*this) {
            Close(handle);
        }
        handle = replacement;
    }

private:
    HANDLE handle = nullptr;
};

// A mutex this thread owns is released before its handle is closed.
inline BOOL WINAPI releaseAndCloseMutex(HANDLE mutex) {
    ReleaseMutex(mutex);
    return CloseHandle(mutex);
}

// GDI objects are handles too, given back with DeleteObject.
inline BOOL WINAPI deleteGdiObject(HANDLE object) {
    return DeleteObject(object);
}

using FindHandle = ScopedHandle<FindClose>;
using GdiObject = ScopedHandle<deleteGdiObject>;
using KernelHandle = ScopedHandle<CloseHandle>;
using HeldMutex = ScopedHandle<releaseAndCloseMutex>;

// One reference to a COM interface.
template <class Interface> class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    Interface* get() const { return pointer; }
    Interface* operator->() const { return pointer; }
    explicit operator bool() const { return pointer != nullptr; }
    // For a call that hands out a reference: whatever was held is released first.
    void** put() {
        reset();
        return reinterpret_cast<void**>(&pointer);
    }
    // Hands the reference over without releasing it.
    Interface* detach() {
        Interface* handedOver = pointer;
        pointer = nullptr;
        return handedOver;
    }
    void reset() {
        if (pointer != nullptr) {
            detach()->Release();
        }
    }

private:
    Interface* pointer = nullptr;
};

// The calling thread's COM apartment, left again only when this holder entered it.
class ComApartment {
public:
    ComApartment() : entered(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComApartment() {
        if (entered) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool entered;
};

// A window's device context (the screen's for no window), given back with ReleaseDC.
class WindowDc {
public:
    explicit WindowDc(HWND owner) : window(owner), dc(GetDC(owner)) {}
    ~WindowDc() {
        if (dc != nullptr) {
            ReleaseDC(window, dc);
        }
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const { return dc; }

private:
    HWND window;
    HDC dc;
};

// Registry: the launcher's one way into the registry, one open key and the path it was opened by.
#pragma once
#include "MemTrack.h"

#include <windows.h>

class Registry {
public:
    Registry() = default;
    // Releases the remembered path; a key left open is closed without a report.
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    bool open(HKEY root, const char* subKey, REGSAM access);
    // Creates the key (or opens an existing one) with full access whatever access asks for.
    bool create(HKEY root, const char* subKey, REGSAM access);
    void close();

    bool setValue(const char* name, DWORD type, const void* data, DWORD size);
    // The stored type is not compared with type. A null buffer asks only for the size; with a
    // buffer, size is its capacity on entry and the bytes stored on return.
    bool queryValue(const char* name, DWORD type, void* buffer, DWORD* size);
    bool isEmpty();
    bool deleteSubKey(const char* name);
    // The sub-key with every key below it.
    bool deleteSubTree(const char* name);
    static bool deleteKey(HKEY root, const char* subKey);

private:
    bool keepOpened(LONG status, HKEY opened, const char* subKey);

    HKEY key = nullptr;
    Tracked<char> path;
};

// The test prefix's registry read directly, beside the code under test, to check what it stored.
#pragma once
#include <windows.h>

#include <string>

// What storedText gives for a value that is not there.
constexpr const char* kStoredAbsent = "(absent)";

inline bool keyExists(const char* path) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

inline std::string storedText(const char* key, const char* name) {
    char text[1024];
    DWORD size = sizeof text;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS) {
        return kStoredAbsent;
    }
    return text;
}

// A fixed-size value of the given kind (RRF_RT_REG_DWORD, RRF_RT_REG_BINARY), or -1 when
// there is none.
template <class Value> long long storedFixed(const char* key, const char* name, DWORD kind) {
    Value value = 0;
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, key, name, kind, nullptr, &value, &size) !=
        ERROR_SUCCESS) {
        return -1;
    }
    return value;
}

inline long long storedNumber(const char* key, const char* name) {
    return storedFixed<DWORD>(key, name, RRF_RT_REG_DWORD);
}

// The one-byte flag.
inline long long storedFlag(const char* key, const char* name) {
    return storedFixed<BYTE>(key, name, RRF_RT_REG_BINARY);
}

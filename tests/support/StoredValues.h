// The test prefix's registry read directly, beside the code under test, to check what it stored.
#pragma once
#include <windows.h>

#include <string>

// What storedText gives for a value that is not there.
constexpr const char* STORED_ABSENT = "(absent)";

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
        return STORED_ABSENT;
    }
    return text;
}

// A REG_DWORD value, or -1 when there is none.
inline long long storedNumber(const char* key, const char* name) {
    DWORD number = 0;
    DWORD size = sizeof number;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_DWORD, nullptr, &number, &size) !=
        ERROR_SUCCESS) {
        return -1;
    }
    return number;
}

// A one-byte REG_BINARY value, or -1 when there is none.
inline int storedFlag(const char* key, const char* name) {
    BYTE flag = 0;
    DWORD size = sizeof flag;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_BINARY, nullptr, &flag, &size) !=
        ERROR_SUCCESS) {
        return -1;
    }
    return flag;
}

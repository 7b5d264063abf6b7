// Registry: the launcher's one way into the registry, one open key and the path it was opened by.
#include "Registry.h"

#include "Fatal.h"
#include "MemTrack.h"

#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\Registry";
constexpr const char* kErrorPrefix = "Registry Error: ";
// RegCreateKeyExA takes the class as a writable string, so create copies this into a local array
// rather than passing the constant.
constexpr char kKeyClass[] = "lpClass";

} // namespace

Registry::~Registry() {
    if (key != nullptr) {
        RegCloseKey(key);
    }
}

// On failure the wrapper keeps its current key and path. On success the earlier key is closed, and
// the path is replaced by a fresh copy of subKey that the wrapper owns.
bool Registry::keepOpened(LONG status, HKEY opened, const char* subKey) {
    if (status != ERROR_SUCCESS) {
        return false;
    }
    // A wrapper that still holds a key would otherwise lose its handle.
    if (key != nullptr) {
        RegCloseKey(key);
    }
    key = opened;
    // The length includes the terminator, so a 10-character sub-key takes 11 bytes.
    const std::size_t size = std::strlen(subKey) + 1;
    path.reset(NEW char[size]);
    std::memcpy(path.get(), subKey, size);
    return true;
}

bool Registry::open(HKEY root, const char* subKey, REGSAM access) {
    if (subKey == nullptr) {
        return false;
    }
    HKEY opened = nullptr;
    const LONG status = RegOpenKeyExA(root, subKey, 0, access, &opened);
    return keepOpened(status, opened, subKey);
}

bool Registry::create(HKEY root, const char* subKey, REGSAM) {
    if (subKey == nullptr) {
        return false;
    }
    char keyClass[sizeof kKeyClass];
    std::memcpy(keyClass, kKeyClass, sizeof kKeyClass);
    HKEY opened = nullptr;
    // No disposition is asked for, so a caller cannot tell a new key from an existing one.
    const LONG status = RegCreateKeyExA(root, subKey, 0, keyClass, REG_OPTION_NON_VOLATILE,
                                        KEY_ALL_ACCESS, nullptr, &opened, nullptr);
    return keepOpened(status, opened, subKey);
}

void Registry::close() {
    const LONG status = RegCloseKey(key);
    // The handle is cleared before the status is checked, so the destructor never closes it a
    // second time, even after a failed close.
    key = nullptr;
    if (status != ERROR_SUCCESS) {
        fatal("(REG (1)) %s!close path: '%s'", kErrorPrefix, path.get());
    }
}

bool Registry::setValue(const char* name, DWORD type, const void* data, DWORD size) {
    return RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size) ==
           ERROR_SUCCESS;
}

bool Registry::queryValue(const char* name, DWORD type, void* buffer, DWORD* size) {
    // The type parameter is a local copy that the call overwrites with the stored type; that
    // result is then dropped.
    return RegQueryValueExA(key, name, nullptr, &type, static_cast<BYTE*>(buffer), size) ==
           ERROR_SUCCESS;
}

bool Registry::isEmpty() {
    DWORD subKeys = 0;
    DWORD values = 0;
    const LONG status = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                                         &values, nullptr, nullptr, nullptr, nullptr);
    // A failed query is reported fatally instead of being taken as either empty or not.
    if (status != ERROR_SUCCESS) {
        fatal("(REG (2)) %s!query info key for path: '%s'", kErrorPrefix, path.get());
    }
    return subKeys == 0 && values == 0;
}

bool Registry::deleteSubKey(const char* name) {
    return deleteKey(key, name);
}

bool Registry::deleteSubTree(const char* name) {
    return key != nullptr && name != nullptr && RegDeleteTreeA(key, name) == ERROR_SUCCESS;
}

bool Registry::deleteKey(HKEY root, const char* subKey) {
    if (subKey == nullptr) {
        return false;
    }
    // RegDeleteKeyA removes only a key that has no sub-keys; deleteSubTree handles the rest.
    return RegDeleteKeyA(root, subKey) == ERROR_SUCCESS;
}

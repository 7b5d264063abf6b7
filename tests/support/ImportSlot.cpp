// Rewrites an entry of this program's import address table.
#include "ImportSlot.h"

#include <windows.h>

#include <cstring>

namespace {

// An import by ordinal carries no name to compare, so it never matches; otherwise AddressOfData is
// an offset from the module base to the hint-and-name entry.
bool importsByName(const BYTE* base, const IMAGE_THUNK_DATA& name, const char* function) {
    if (IMAGE_SNAP_BY_ORDINAL(name.u1.Ordinal)) {
        return false;
    }
    const auto* byName =
        reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name.u1.AddressOfData);
    return std::strcmp(byName->Name, function) == 0;
}

// The import address table is usually read-only once loaded, so the slot is made writable for the
// one store and its old protection is put back afterwards.
void* exchangeSlot(IMAGE_THUNK_DATA& slot, void* replacement) {
    DWORD protection = 0;
    VirtualProtect(&slot.u1.Function, sizeof slot.u1.Function, PAGE_READWRITE, &protection);
    void* previous = reinterpret_cast<void*>(slot.u1.Function);
    slot.u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
    VirtualProtect(&slot.u1.Function, sizeof slot.u1.Function, protection, &protection);
    return previous;
}

} // namespace

void* replaceImport(const char* dll, const char* function, void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // The import descriptors form an array ended by an entry whose Name is zero; DLL names are
    // compared without regard to case.
    for (auto* library =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         library->Name != 0; ++library) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + library->Name), dll) != 0) {
            continue;
        }
        // OriginalFirstThunk lists what is imported and FirstThunk holds the addresses calls go
        // through; the two arrays run in step, so the same index names a function and its slot.
        auto* name = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; name->u1.AddressOfData != 0; ++name, ++slot) {
            if (importsByName(base, *name, function)) {
                // Only the first match is exchanged, and its previous target is returned so that a
                // later call can put it back.
                return exchangeSlot(*slot, replacement);
            }
        }
    }
    return nullptr;
}

// Reading shortcut files back through the shell link object, as Windows itself reads them.
#include "ShellLink.h"

#include <objidl.h>
#include <shlobj.h>
#include <windows.h>

bool readShortcut(const std::string& file, ShortcutSeen& seen) {
    // COM is initialized for this call alone and released before returning, so the caller needs no
    // COM setup of its own.
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    IPersistFile* persist = nullptr;
    bool read = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
        wchar_t wide[MAX_PATH];
        // IPersistFile::Load takes only a wide path, so the narrow name is converted using the
        // ANSI code page.
        MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, wide, MAX_PATH);
        char text[MAX_PATH];
        if (SUCCEEDED(persist->Load(wide, STGM_READ))) {
            // The result is true once the file loads, even when a getter below fills in nothing;
            // one buffer is reused for each of the three fields.
            read = true;
            link->GetPath(text, MAX_PATH, nullptr, 0);
            seen.path = text;
            link->GetWorkingDirectory(text, MAX_PATH);
            seen.workingDirectory = text;
            link->GetDescription(text, MAX_PATH);
            seen.description = text;
        }
        persist->Release();
    }
    if (link != nullptr) {
        link->Release();
    }
    CoUninitialize();
    return read;
}

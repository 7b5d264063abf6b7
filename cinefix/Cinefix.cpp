// The library's entry point, which runs the start-up sequence once, and its only export.
#include "Cinefix.h"
#include "Plugin.h"
#include "Startup.h"

CCinefix& CCinefix::operator=(const CCinefix&) {
    return *this;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    if (!plugin.initialised) {
        runStartup();
    }
    return TRUE;
}

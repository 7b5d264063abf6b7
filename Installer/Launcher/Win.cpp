// Win: the launcher's entry point, start-up and shut-down order.
#include "Win.h"

#include "HwndStck.h"
#include "Launcher.h"
#include "MemTrack.h"
#include "Misc.h"
#include "RegGame.h"
#include "Scoped.h"
#include "Translate.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Launcher\\Win";

constexpr std::int32_t kLauncherMutex = 2;
constexpr std::int32_t kDirectXInstallerMutex = 0;
constexpr int kExitNormal = 0;
constexpr int kExitUninstall = 1;

HINSTANCE instance = nullptr;

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char* uninstallerPath() {
    const char* folder = RegGame::installDir();
    // The folder and the file name are joined with no separator added; the 16 bytes are slack. The
    // caller owns the tracked array.
    const std::size_t size = std::strlen(folder) + std::strlen(kUninstallerName) + 16;
    char* path = NEW char[size];
    std::snprintf(path, size, "%s%s", folder, kUninstallerName);
    return path;
}

} // namespace

HINSTANCE instanceHandle() {
    return instance;
}

int WINAPI WinMain(HINSTANCE instanceGiven, HINSTANCE, LPSTR commandLine, int) {
    instance = instanceGiven;
    MemTrack::init();
    HwndStack::create();
    HwndStack::push(nullptr);
    // Texts load before the registry settings. Without them the program ends with the normal code
    // and loads nothing else.
    if (!loadTranslations()) {
        return kExitNormal;
    }
    RegGame::setDefaults();
    RegGame::load();

    const std::int32_t excluded[] = {kDirectXInstallerMutex};
    HeldMutex instanceMutex(acquireSingleInstance(kLauncherMutex, 1, excluded, false));
    if (!instanceMutex) {
        return kExitNormal;
    }
    // A command line starting with a letter names the source drive; for example, "D:" gives
    // setSourceDrive('D').
    if (commandLine != nullptr && isAsciiLetter(commandLine[0])) {
        RegGame::setSourceDrive(commandLine[0]);
    }
    const bool uninstallRequested = Launcher::run();

    // Built before RegGame::release, because the path depends on RegGame::installDir.
    Tracked<char> uninstaller(uninstallerPath());
    // Given up before the uninstaller starts, so that it can take its own entry.
    instanceMutex.reset();
    if (uninstallRequested) {
        // This branch returns before the teardown below.
        execute(uninstaller.get(), nullptr, nullptr, false, nullptr);
        return kExitUninstall;
    }
    // Teardown runs in the reverse order of start-up.
    uninstaller.reset();
    RegGame::release();
    freeTranslations();
    HwndStack::pop();
    HwndStack::destroy();
    return kExitNormal;
}

// The measurements behind scripts/bench. Each mode prints what it measured and judges nothing:
//   time FOLDER COMMAND...     seconds a command takes from its start to its end
//   window FOLDER COMMAND...   seconds until a command shows its first window, then closes it
//   install SCRIPT FROM TO     the install's copy pass: the script loaded and copied with progress
//   player-install PRODUCT FOLDER   the launcher's install into FOLDER, from the Install click to
//                                   the launcher's end, its dialogs answered as the player does
//   player-uninstall FOLDER    the uninstaller of FOLDER, from the Yes of its confirmation until
//                              it and its temporary copy have ended
//   plain LIST FROM TO         CopyFileA for each path of the list, each new folder made once
//   throughput MB...           the IFF reader and the script scanner on in-memory data
#include "CfgParsr.h"
#include "Iff.h"
#include "MemTrack.h"
#include "PB.h"
#include "RegGame.h"
#include "TextIds.h"
#include "Translate.h"
#include "WindowDriver.h"
#include "resource.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kSourcePath = "tools\\bench\\Bench";

double secondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

LARGE_INTEGER now() {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count;
}

// The arguments from index first on as one command line; they hold no spaces, and quoting a
// folder's trailing backslash would escape the quote.
std::string commandLine(int argc, char** argv, int first) {
    std::string line = argv[first];
    for (int i = first + 1; i < argc; ++i) {
        line += std::string(" ") + argv[i];
    }
    return line;
}

// Starts the command in folder with its output thrown away, as a console would not show it.
bool startProcess(const char* folder, std::string command, PROCESS_INFORMATION& process) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nothing =
        CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inheritable, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = nothing;
    startup.hStdError = nothing;
    const bool started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        folder, &startup, &process) != 0;
    if (nothing != INVALID_HANDLE_VALUE) {
        CloseHandle(nothing);
    }
    if (!started) {
        std::fprintf(stderr, "bench: cannot start %s (error %lu)\n", command.c_str(),
                     GetLastError());
    }
    return started;
}

void closeProcess(PROCESS_INFORMATION& process) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

int timeCommand(const char* folder, const std::string& command) {
    PROCESS_INFORMATION process;
    const LARGE_INTEGER start = now();
    if (!startProcess(folder, command, process)) {
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    const double seconds = secondsSince(start);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    closeProcess(process);
    std::printf("%.4f\n", seconds);
    if (exitCode != 0) {
        std::fprintf(stderr, "bench: %s ended with %lu\n", command.c_str(), exitCode);
        return 1;
    }
    return 0;
}

struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK findShownWindow(HWND window, LPARAM parameter) {
    WindowSearch& search = *reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.processId && IsWindowVisible(window)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

int timeFirstWindow(const char* folder, const std::string& command) {
    PROCESS_INFORMATION process;
    const LARGE_INTEGER start = now();
    if (!startProcess(folder, command, process)) {
        return 2;
    }
    WindowSearch search{process.dwProcessId, nullptr};
    while (search.found == nullptr) {
        EnumWindows(findShownWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr && WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) {
            std::fprintf(stderr, "bench: %s ended without a window\n", command.c_str());
            closeProcess(process);
            return 1;
        }
    }
    const double seconds = secondsSince(start);
    PostMessageA(search.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 0);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    closeProcess(process);
    std::printf("%.4f\n", seconds);
    return 0;
}

// Stands for the launcher's main window, open while it installs: the display is connected and
// the progress window has its owner before the clock starts.
HWND openMainWindow() {
    HWND window = CreateWindowExA(0, "STATIC", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 64, 64,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    UpdateWindow(window);
    return window;
}

// What Game::install does around copy pass 1, without its dialogs: the script with its sizes
// measured, the progress window, and the copy (sources kept, as from a CD). Prints how long
// that took: the texts are loaded and the main window is open before, as in the launcher.
int installCopy(const char* script, const char* source, const char* target) {
    std::strcpy(RegGame::sourcePath(), source);
    HWND mainWindow = openMainWindow();
    const LARGE_INTEGER start = now();
    ConfigParser parser;
    parser.load(script, true, true);
    PB::run(GetModuleHandleA(nullptr), mainWindow);
    PB::setRange(0, parser.getCount());
    std::int32_t filesDone = 0;
    const bool copied = parser.copyAll(source, target, &filesDone, false, PB::feed());
    PB::close();
    std::printf("%.4f\n", secondsSince(start));
    DestroyWindow(mainWindow);
    parser.clear();
    return copied ? 0 : 1;
}

// Runs work with the texts of install.iff in the working folder: the progress window shows them
// and the product's windows are found by them.
template <class Work> int withTexts(Work work) {
    if (!loadTranslations()) {
        std::fprintf(stderr, "bench: no install.iff in the working folder\n");
        return 2;
    }
    const int result = work();
    freeTranslations();
    return result;
}

// A program of the product started as the player starts it, ended if the bench gives up on it.
struct PlayerProgram {
    PROCESS_INFORMATION process{};
    // A null folder: the bench's own working folder.
    PlayerProgram(const std::string& path, const char* folder) {
        std::string command = "\"" + path + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessA(path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder,
                            &startup, &process)) {
            std::fprintf(stderr, "bench: cannot start %s (error %lu)\n", path.c_str(),
                         GetLastError());
        }
    }
    PlayerProgram(const PlayerProgram&) = delete;
    PlayerProgram& operator=(const PlayerProgram&) = delete;
    ~PlayerProgram() {
        if (process.hProcess != nullptr) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process.hProcess, 99);
            }
            closeProcess(process);
        }
    }
    bool started() const { return process.hProcess != nullptr; }
};

// Says which wait of the driver ran out, and what box the programs show instead.
int gaveUp(const char* step) {
    std::fprintf(stderr, "bench: %s: %s\n", step, driver::missedEvent().c_str());
    if (HWND box = driver::enabledDialog(0)) {
        std::fprintf(stderr, "bench: a window reads \"%s\": %s\n", driver::storedText(box).c_str(),
                     driver::storedText(GetDlgItem(box, driver::kMessageBoxTextId)).c_str());
    }
    return 1;
}

// The driver's single look repeated every millisecond: a question the player answers at once
// adds no polling delay of the driver's to the time it is part of.
bool answerAtOnce(DWORD processId, const char* caption, int button) {
    driver::MessageBoxSeen seen;
    const DWORD start = GetTickCount();
    while (!driver::readMessageBox(processId, caption, seen, 0)) {
        if (GetTickCount() - start >= driver::kDefaultWaitMs) {
            return false;
        }
        Sleep(1);
    }
    driver::clickControl(seen.window, button);
    return true;
}

// Install Game, Change Directory with folder typed and confirmed: what the player does before
// the Install click. Returns the Install Game dialog, null when a step did not come.
HWND chooseInstallFolder(DWORD launcherId, const std::string& folder) {
    HWND main =
        driver::waitForWindow(launcherId, driver::kDialogClass, translate(TEXT_LAUNCHER_TITLE));
    if (main == nullptr) {
        return nullptr;
    }
    driver::clickControl(main, IDC_INSTALL_PLAY);
    HWND installGame =
        driver::waitForWindow(launcherId, driver::kDialogClass, translate(TEXT_INSTALL_GAME_TITLE));
    if (installGame == nullptr) {
        return nullptr;
    }
    driver::clickControl(installGame, IDC_CHANGE_DIRECTORY);
    HWND change = driver::waitForWindow(launcherId, driver::kDialogClass,
                                        translate(TEXT_CHANGE_DIRECTORY_TITLE));
    if (change == nullptr) {
        return nullptr;
    }
    driver::setControlText(change, IDC_PATH_EDIT, folder);
    driver::clickControl(change, IDOK);
    driver::MessageBoxSeen confirm;
    if (!driver::answerMessageBox(launcherId, translate(TEXT_PRODUCT_NAME), IDYES, confirm) ||
        !driver::waitForWindowGone(change)) {
        return nullptr;
    }
    return installGame;
}

// The install as the player waits for it: from the Install click, through the new-folder
// question answered at once, to the launcher's end once its work is done.
int playerInstall(const std::string& product, const std::string& folder) {
    PlayerProgram launcher(product + "setup.exe", product.c_str());
    if (!launcher.started()) {
        return 2;
    }
    const DWORD launcherId = launcher.process.dwProcessId;
    HWND installGame = chooseInstallFolder(launcherId, folder);
    if (installGame == nullptr) {
        return gaveUp("the install dialogs");
    }
    const LARGE_INTEGER start = now();
    driver::clickControl(installGame, IDC_INSTALL);
    if (!answerAtOnce(launcherId, translate(TEXT_PRODUCT_NAME), IDYES)) {
        return gaveUp("the new folder's question");
    }
    if (WaitForSingleObject(launcher.process.hProcess, driver::kDefaultWaitMs) != WAIT_OBJECT_0) {
        return gaveUp("the launcher's end");
    }
    const double seconds = secondsSince(start);
    DWORD exitCode = 0;
    GetExitCodeProcess(launcher.process.hProcess, &exitCode);
    std::printf("%.4f\n", seconds);
    return exitCode == 0 ? 0 : 1;
}

// The uninstall as the player waits for it: from the Yes of the confirmation, which the
// temporary copy asks, until the uninstaller and that copy have both ended: the copy removes the
// folder before it ends.
int playerUninstall(const std::string& folder) {
    // Started from elsewhere, as from the program group: a working folder inside the
    // installation would keep it from being removed.
    PlayerProgram uninstaller(folder + "\\uninstal.exe", nullptr);
    if (!uninstaller.started()) {
        return 2;
    }
    driver::MessageBoxSeen confirm;
    if (!driver::readMessageBox(0, translate(TEXT_UNINSTALL_CONFIRM_CAPTION), confirm)) {
        return gaveUp("the confirmation");
    }
    DWORD copyId = 0;
    GetWindowThreadProcessId(confirm.window, &copyId);
    const HANDLE copy = OpenProcess(SYNCHRONIZE, FALSE, copyId);
    if (copy == nullptr) {
        std::fprintf(stderr, "bench: cannot open the temporary copy (error %lu)\n", GetLastError());
        return 2;
    }
    const HANDLE both[] = {uninstaller.process.hProcess, copy};
    const LARGE_INTEGER start = now();
    driver::clickControl(confirm.window, IDYES);
    const DWORD waited = WaitForMultipleObjects(2, both, TRUE, driver::kDefaultWaitMs);
    const double seconds = secondsSince(start);
    CloseHandle(copy);
    if (waited == WAIT_TIMEOUT) {
        return gaveUp("the uninstaller's end");
    }
    std::printf("%.4f\n", seconds);
    DWORD exitCode = 0;
    GetExitCodeProcess(uninstaller.process.hProcess, &exitCode);
    return exitCode == 0 ? 0 : 1;
}

// Creates each folder of path up to its last backslash.
void createFolders(const std::string& path) {
    for (std::size_t end = path.find('\\', 3); end != std::string::npos;
         end = path.find('\\', end + 1)) {
        CreateDirectoryA(path.substr(0, end).c_str(), nullptr);
    }
}

// A plain copy as a person would write it: one CopyFileA per file, a folder made when the
// list enters it.
int plainCopy(const char* list, const char* source, const char* target) {
    FILE* file = std::fopen(list, "r");
    if (file == nullptr) {
        std::fprintf(stderr, "bench: cannot read %s\n", list);
        return 2;
    }
    std::string folder;
    char line[MAX_PATH];
    int failures = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        line[std::strcspn(line, "\r\n")] = '\0';
        const std::string destination = std::string(target) + line;
        const std::string destinationFolder = destination.substr(0, destination.rfind('\\') + 1);
        if (destinationFolder != folder) {
            createFolders(destinationFolder);
            folder = destinationFolder;
        }
        if (!CopyFileA((std::string(source) + line).c_str(), destination.c_str(), FALSE)) {
            ++failures;
        }
    }
    std::fclose(file);
    return failures == 0 ? 0 : 1;
}

void putBigEndian(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

// One form of 4 KB chunks, about bytes long.
std::string iffImage(std::uint32_t bytes) {
    constexpr std::uint32_t kChunkData = 4096;
    const std::uint32_t chunks = bytes / (kChunkData + 8) + 1;
    std::string image(12 + std::size_t(chunks) * (kChunkData + 8), 'x');
    unsigned char* at = reinterpret_cast<unsigned char*>(&image[0]);
    putBigEndian(at, iffId("FORM"));
    putBigEndian(at + 4, std::uint32_t(image.size() - 8));
    putBigEndian(at + 8, iffId("BNCH"));
    for (std::uint32_t i = 0; i < chunks; ++i) {
        unsigned char* chunk = at + 12 + std::size_t(i) * (kChunkData + 8);
        putBigEndian(chunk, iffId("DATA"));
        putBigEndian(chunk + 4, kChunkData);
    }
    return image;
}

double readIff(const std::string& image) {
    static char chunk[4096];
    const LARGE_INTEGER start = now();
    Iff iff;
    iff.openCopy(image.data(), std::uint32_t(image.size()));
    iff.enterForm(true);
    while (iff.currentBlock() != nullptr && iff.enterChunk(false)) {
        iff.read(chunk, iff.chunkLen());
        iff.exitChunk();
    }
    return secondsSince(start);
}

// Script lines as the product's are: a source path in a folder and that folder as destination.
std::string scriptText(std::uint32_t bytes) {
    std::string text;
    text.reserve(bytes + 64);
    char line[64];
    for (unsigned n = 0; text.size() < bytes; ++n) {
        std::snprintf(line, sizeof line, "folder%02u\\file%07u.dat folder%02u\r\n", n % 20, n,
                      n % 20);
        text += line;
    }
    return text;
}

double scanScript(std::string text) {
    const std::int32_t length = std::int32_t(text.size());
    text.append(2, '\0');
    ConfigParser parser;
    ScriptError error{};
    const LARGE_INTEGER start = now();
    parser.scan(&text[0], length, nullptr, RecordsLeavingRoot::Refused, error);
    const double seconds = secondsSince(start);
    parser.clear();
    return seconds;
}

int throughput(int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        const std::uint32_t bytes = std::uint32_t(std::atoi(argv[i])) << 20;
        const std::string image = iffImage(bytes);
        const double iffSeconds = readIff(image);
        std::printf("iff %s %.4f %.2f\n", argv[i], iffSeconds, iffSeconds * 1e9 / image.size());
        const std::string text = scriptText(bytes);
        const double scanSeconds = scanScript(text);
        std::printf("scan %s %.4f %.2f\n", argv[i], scanSeconds, scanSeconds * 1e9 / text.size());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if ((mode == "time" || mode == "window") && argc > 3) {
        const std::string command = commandLine(argc, argv, 3);
        return mode == "time" ? timeCommand(argv[2], command) : timeFirstWindow(argv[2], command);
    }
    if (mode == "install" && argc == 5) {
        return withTexts([&] { return installCopy(argv[2], argv[3], argv[4]); });
    }
    if (mode == "player-install" && argc == 4) {
        return withTexts([&] { return playerInstall(argv[2], argv[3]); });
    }
    if (mode == "player-uninstall" && argc == 3) {
        return withTexts([&] { return playerUninstall(argv[2]); });
    }
    if (mode == "plain" && argc == 5) {
        return plainCopy(argv[2], argv[3], argv[4]);
    }
    if (mode == "throughput") {
        return throughput(argc, argv);
    }
    std::fprintf(stderr, "usage: bench time|window FOLDER COMMAND... | install SCRIPT FROM TO |"
                         " player-install PRODUCT FOLDER | player-uninstall FOLDER |"
                         " plain LIST FROM TO | throughput MB...\n");
    return 2;
}

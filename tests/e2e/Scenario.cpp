// End-to-end scenarios: the real programs in a prepared product folder, driven like a user would.
#include "Scenario.h"

#include "MemTrack.h"
#include "RegGame.h"
#include "Screenshot.h"
#include "TempTree.h"
#include "Translate.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Upper bound, in milliseconds, that the destructor of Program waits for leftover job processes to
// finish, and only after a passing test.
constexpr DWORD kLeftoverWaitMs = 15000;
// Raised by each SetUp so that scenarios in one test process get distinct root folders; in process
// 4242 the third scenario uses scenario_4242_3.
int scenarioNumber = 0;

// GetTempPathA returns the folder with a trailing backslash, which is why SetUp appends
// "scenario_" directly.
std::string tempFolder() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return temp;
}

// The texts of the product's install.iff, loaded once for every scenario.
void loadProductTexts(const std::string& product) {
    // Set only by a successful load, so after a failed load the next scenario tries again.
    static bool loaded = false;
    if (loaded) {
        return;
    }
    // loadTranslations is run with the product folder as current directory, and the previous
    // directory is restored before the assertion, because a failing ASSERT_TRUE returns at once.
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    SetCurrentDirectoryA(product.c_str());
    MemTrack::init();
    loaded = loadTranslations();
    SetCurrentDirectoryA(previous);
    ASSERT_TRUE(loaded) << "no install.iff in " << product;
}

// Passed through the LPARAM of EnumWindows: the process id goes in and the count of its visible
// windows comes out.
struct WindowCount {
    DWORD processId;
    int windows;
};

// Returns TRUE every time so that the enumeration visits all top-level windows.
BOOL CALLBACK countVisibleWindow(HWND window, LPARAM data) {
    auto* count = reinterpret_cast<WindowCount*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == count->processId && IsWindowVisible(window)) {
        ++count->windows;
    }
    return TRUE;
}

} // namespace

// A program still running gets exit code 99, and its end is awaited for up to 5 seconds before its
// handles are closed.
Program::~Program() {
    if (process.hProcess != nullptr) {
        if (waitForExit(0) == STILL_ACTIVE) {
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, 5000);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    if (job != nullptr) {
        // What a passing scenario leaves behind, such as Wine's menu builder started by a
        // shortcut, may finish its work; after a failure nothing is waited for.
        if (!::testing::Test::HasFailure()) {
            waitForAllToEnd(kLeftoverWaitMs);
        }
        CloseHandle(job); // ends every process still in the job
    }
}

bool Program::start(const std::string& path, const std::string& arguments,
                    const std::string& folder) {
    // With JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE, closing this handle in the destructor ends whatever
    // the program started.
    job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job == nullptr ||
        !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        return false;
    }
    // The path is quoted so that spaces in it stay one token; for example, C:\cd\setup.exe with
    // arguments /x gives "C:\cd\setup.exe" /x. CreateProcessA may write into the command line,
    // hence the writable &commandLine[0].
    std::string commandLine = "\"" + path + "\"" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Suspended until it is in the job, so that nothing it starts escapes.
    if (!CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, folder.c_str(), &startup, &process)) {
        return false;
    }
    // The process handles are filled in by now, so the destructor still closes them after this
    // termination.
    if (!AssignProcessToJobObject(job, process.hProcess)) {
        TerminateProcess(process.hProcess, 99);
        return false;
    }
    ResumeThread(process.hThread);
    return true;
}

DWORD Program::waitForExit(DWORD timeoutMs) {
    // Stays STILL_ACTIVE when the wait times out, which is how callers tell a timeout from an
    // exit.
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    }
    return code;
}

// A program never started counts as ended; a failed query counts as not ended.
bool Program::allEnded() const {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    return job == nullptr || (QueryInformationJobObject(job, JobObjectBasicAccountingInformation,
                                                        &accounting, sizeof accounting, nullptr) &&
                              accounting.ActiveProcesses == 0);
}

bool Program::waitForAllToEnd(DWORD timeoutMs) const {
    return driver::waitUntil([this] { return allEnded(); },
                             "every process started by process " + std::to_string(id()) + " ended",
                             timeoutMs);
}

// Each scenario gets a root holding cd\, a fresh copy of the sample product, and installed\, an
// empty scratch folder.
void Scenario::SetUp() {
    // Only letters, digits and underscores: the install dialogs accept typed paths like that.
    rootPath = tempFolder() + "scenario_" + std::to_string(GetCurrentProcessId()) + "_" +
               std::to_string(++scenarioNumber);
    productPath = rootPath + "\\cd\\";
    scratchPath = rootPath + "\\installed\\";
    CreateDirectoryA(rootPath.c_str(), nullptr);
    // If the copy fails, gtest still runs TearDown, which removes the partial tree.
    ASSERT_TRUE(copyTree(STARLANCE_SAMPLE_PRODUCT, rootPath + "\\cd")) << STARLANCE_SAMPLE_PRODUCT;
    CreateDirectoryA(scratchPath.c_str(), nullptr);
    loadProductTexts(productPath);
    // The registry record is reset to its defaults and removed, so each scenario starts with no
    // recorded installation.
    RegGame::setDefaults();
    RegGame::remove();
}

void Scenario::TearDown() {
    RegGame::setDefaults();
    RegGame::remove();
    removeTree(rootPath);
}

void Scenario::startLauncher(Program& launcher, const std::string& arguments) {
    ASSERT_TRUE(launcher.start(productPath + "setup.exe", arguments, productPath));
}

HWND Scenario::mainWindow(const Program& launcher) {
    HWND window = driver::waitForWindow(launcher.id(), driver::kDialogClass, text(70).c_str());
    EXPECT_NE(window, nullptr) << driver::missedEvent();
    return window;
}

HWND Scenario::startWithMainWindow(Program& launcher, const std::string& arguments) {
    startLauncher(launcher, arguments);
    return mainWindow(launcher);
}

// The folder must end with a backslash, because file names are appended to it directly.
void Scenario::recordInstallation(const std::string& folder,
                                  std::initializer_list<const char*> productFiles) {
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(
        CopyFileA((productPath + "setup.exe").c_str(), (folder + "setup.exe").c_str(), FALSE));
    for (const char* file : productFiles) {
        ASSERT_TRUE(CopyFileA((productPath + file).c_str(), (folder + file).c_str(), FALSE))
            << file;
    }
    RegGame::setDefaults();
    RegGame::setInstallDir(folder.c_str());
    RegGame::setInstalled(true);
    RegGame::setInstallSize(2);
    ASSERT_TRUE(RegGame::save());
}

HWND Scenario::gameWindowOf() {
    return driver::waitForWindow(0, "DarkTideStandIn", nullptr);
}

// The file name joins the current test's name and the step; test Foo with step start gives
// Foo-start.png.
void Scenario::screenshot(HWND window, const std::string& step) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->name()) + "-" + step + ".png";
    EXPECT_TRUE(driver::saveScreenshot(window, name.c_str())) << name;
}

std::string Scenario::text(int id) {
    return translate(id);
}

// Recurses one folder entry at a time and stops at the first entry that fails to copy.
bool copyTree(const std::string& from, const std::string& to) {
    const DWORD attributes = GetFileAttributesA(from.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
    }
    CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA found;
    // Even an empty folder lists "." and "..", so a failure here means the folder could not be
    // read.
    HANDLE find = FindFirstFileA((from + "\\*").c_str(), &found);
    bool copied = find != INVALID_HANDLE_VALUE;
    while (copied) {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") {
            copied = copyTree(from + "\\" + name, to + "\\" + name);
        }
        // The end of the listing makes FindNextFileA fail, which leaves the loop with copied still
        // true.
        if (copied && !FindNextFileA(find, &found)) {
            break;
        }
    }
    if (find != INVALID_HANDLE_VALUE) {
        FindClose(find);
    }
    return copied;
}

bool pathPresent(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string readFile(const std::string& path) {
    // Text mode turns CRLF into LF; a missing file yields an empty string.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The file is read again on every poll, and the text from the last read is returned even after a
// timeout. Lines are counted by '\n', so a final line without one is not counted.
std::string waitForLines(const std::string& path, int lines) {
    std::string text;
    driver::waitUntil(
        [&] {
            text = readFile(path);
            return std::count(text.begin(), text.end(), '\n') >= lines;
        },
        path + " holding " + std::to_string(lines) + " lines");
    return text;
}

// EnumWindows visits only top-level windows, so child controls are not counted.
int visibleWindowCount(DWORD processId) {
    WindowCount count{processId, 0};
    EnumWindows(countVisibleWindow, reinterpret_cast<LPARAM>(&count));
    return count.windows;
}

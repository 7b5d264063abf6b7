// The Insert-CD search and dialog on a prefix whose e: and f: are CD-ROM drives and g: a hard disk.
#include "InsertCd.h"
#include "BoxRecorder.h"
#include "GdiRecorder.h"
#include "HwndStck.h"
#include "MemTrack.h"
#include "PrefixDrives.h"
#include "RegGame.h"
#include "Screenshot.h"
#include "StoredValues.h"
#include "TextIds.h"
#include "TextTables.h"
#include "Translate.h"
#include "WindowDriver.h"
#include "resource.h"

#include "ProgramStartTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

constexpr const char* kVendorKey = "Software\\Kelvane";
constexpr const char* kGameKey = "Software\\Kelvane\\Starlance Dark Tide";
constexpr const char* kFileName = "install.iff";
constexpr const char* kDialogCaption = "SL: Farreach CD-ROM #1";
constexpr const char* kDrives = "efg";

// Creates or truncates the file at path; the test only checks that a file exists there, not what
// it holds. A failed open ends only this helper, and the calling test goes on.
void putFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fputs("IFF stand-in", file);
    std::fclose(file);
}

void setSourcePath(const char* path) {
    // Writes straight into the record's source-path buffer without saving it. The registry value
    // changes only if the search itself saves the record.
    std::strcpy(RegGame::sourcePath(), path);
}

std::string tempFolder(const char* name) {
    char path[MAX_PATH];
    // The folder is made under the temporary path and kept if it already exists, so later runs
    // reuse it.
    GetTempPathA(sizeof path, path);
    const std::string folder = std::string(path) + name + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string besideThisProgram(const char* name) {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    const std::string program(path, length);
    // Keeps everything up to and including the last backslash of this test program's path, so name
    // is resolved in the test's own folder.
    return program.substr(0, program.find_last_of('\\') + 1) + name;
}

// Runs the program in folder and gives its exit code, or -1 when it did not end in time.
long long runIn(const std::string& program, const std::string& folder) {
    // The program path is quoted so that a folder with spaces stays one argument. CreateProcessA
    // may write into the buffer, which is why a mutable std::string is passed.
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &child)) {
        return -1;
    }
    DWORD exitCode = 0;
    // Waits 30 seconds. A child still running then is killed, and -1 is reported instead of its
    // exit code.
    if (WaitForSingleObject(child.hProcess, 30000) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 99);
        exitCode = static_cast<DWORD>(-1);
    } else {
        GetExitCodeProcess(child.hProcess, &exitCode);
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    // Casting through a signed 32-bit value turns the DWORD 0xFFFFFFFF back into -1, so a timeout
    // compares equal to -1 and not to 4294967295.
    return static_cast<std::int32_t>(exitCode);
}

class InsertCdTest : public ProgramStartTest {
protected:
    static void SetUpTestSuite() {
        // The suite needs the prefix prepared by the with-cd-drives wrapper. The three drive-type
        // checks make every test fail early when e: and f: are not CD-ROMs or g: is not a fixed
        // disk.
        ASSERT_NE(std::getenv("STARLANCE_CD_DRIVES"), nullptr) << "run through with-cd-drives";
        for (const char* drive : {"e:\\", "f:\\"}) {
            ASSERT_EQ(GetDriveTypeA(drive), static_cast<UINT>(DRIVE_CDROM)) << drive;
        }
        ASSERT_EQ(GetDriveTypeA("g:\\"), static_cast<UINT>(DRIVE_FIXED));
    }

    void SetUp() override {
        ProgramStartTest::SetUp();
        // Each test starts with no vendor key and with install.iff removed from the root of e:, f:
        // and g:, so files left by an earlier test cannot be found.
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kVendorKey);
        for (const char* letter = kDrives; *letter != '\0'; ++letter) {
            DeleteFileA((driveFolder(*letter) + kFileName).c_str());
        }
        // The record is released and reset to its defaults before it is loaded. A missing key then
        // leaves the defaults in place.
        RegGame::release();
        RegGame::setDefaults();
        // Start-up has loaded the record by now, so a move of the source drive is saved.
        RegGame::load();
    }
    void TearDown() override {
        RegGame::release();
        ProgramStartTest::TearDown();
        // The key is deleted after the base teardown, so anything written during teardown is
        // removed as well.
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kVendorKey);
        freeTranslations();
    }

    // Runs the search on this thread while user plays the dialogs on another.
    bool search(const std::function<void(DWORD)>& user) {
        // The player gets this process's id so it can find the dialog, which the search opens and
        // runs modally on this thread.
        std::thread player(user, GetCurrentProcessId());
        const bool found = findFileOnCd(kFileName, path);
        // The join comes before returning, so the captured user function and anything it refers to
        // stay alive while the player runs.
        player.join();
        return found;
    }

    // The initial text shows whether findFileOnCd wrote the buffer at all. A failed search is
    // expected to leave it empty.
    char path[kCdCandidateCapacity] = "(untouched)";
};

TEST_F(InsertCdTest, TheFileOnTheSourcePathIsTakenAsItIs) {
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    setSourcePath(folder);
    putFile(std::string(folder) + kFileName);
    putFile(driveFolder('e') + kFileName);

    // No dialog is expected here. The recorder's stop() list must stay empty, which shows that the
    // search did not ask for a disc.
    BoxRecorder dialogs(IDCANCEL);
    EXPECT_TRUE(findFileOnCd(kFileName, path));
    EXPECT_EQ(dialogs.stop().size(), 0u);
    EXPECT_EQ(path, std::string(folder) + kFileName);
    EXPECT_STREQ(RegGame::sourcePath(), folder);
    EXPECT_EQ(storedText(kGameKey, "Installed From:"), kStoredAbsent) << "nothing to save";
    DeleteFileA((std::string(folder) + kFileName).c_str());
}

TEST_F(InsertCdTest, TheScanTakesTheFirstCdRomDriveAndMovesTheSourceThere) {
    struct Case {
        const char* sourcePath;
        const char* drivesWithFile;
        char found;
    };
    // In the "fe" case the file is on both CD-ROM drives and e: wins, because the scan goes in
    // drive-letter order. In the "gf" case g: is skipped because it is a fixed disk.
    const Case cases[] = {
        {"D:\\", "e", 'e'},  {"D:\\", "fe", 'e'},
        {"D:\\", "gf", 'f'},                            // g: is a hard disk: never looked at
        {"e:\\", "f", 'f'},  {"D:\\Setup\\", "f", 'f'}, // only the letter moves
    };
    for (const Case& c : cases) {
        // Skips the three characters of the drive prefix, so "D:\\Setup\\" becomes "Setup\\" and
        // "D:\\" becomes "". With found 'f', the moved source is then "f:\\Setup\\".
        const std::string folder = c.sourcePath + 3;
        // Removes the copies left by the previous case, so each case sees only the drives it
        // names.
        for (const char* letter = kDrives; *letter != '\0'; ++letter) {
            DeleteFileA((driveFolder(*letter) + folder + kFileName).c_str());
        }
        for (const char* letter = c.drivesWithFile; *letter != '\0'; ++letter) {
            CreateDirectoryA((driveFolder(*letter) + folder).c_str(), nullptr);
            putFile(driveFolder(*letter) + folder + kFileName);
        }
        setSourcePath(c.sourcePath);

        BoxRecorder dialogs(IDCANCEL);
        EXPECT_TRUE(findFileOnCd(kFileName, path)) << c.drivesWithFile;
        EXPECT_EQ(dialogs.stop().size(), 0u) << c.drivesWithFile;
        const std::string movedSource = std::string(1, c.found) + ":\\" + folder;
        EXPECT_EQ(path, movedSource + kFileName);
        EXPECT_EQ(RegGame::sourcePath(), movedSource);
        // Moving the source to another drive saves the record, so the registry value matches the
        // new source path.
        EXPECT_EQ(storedText(kGameKey, "Installed From:"), movedSource) << "the record is saved";
    }
}

// The colours the bitmap has around the source pixel that a client point was stretched from.
bool paintedFromBitmap(HWND control, int bitmapId, int x, int y, COLORREF screen) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(bitmapId), RT_BITMAP);
    const auto* info = static_cast<const BITMAPINFO*>(LockResource(LoadResource(module, resource)));
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // A zero colour count is taken as 256 entries. That matches the single-byte pixel indexing
    // used below.
    const std::uint32_t colours = header.biClrUsed != 0 ? header.biClrUsed : 256;
    const auto* bits = reinterpret_cast<const BYTE*>(info) + header.biSize + 4 * colours;
    // Rows of one byte per pixel are padded to a multiple of four bytes: a width of 147 gives 148.
    const int rowBytes = (header.biWidth + 3) & ~3;
    RECT client;
    GetClientRect(control, &client);
    // Scales the client point back into the bitmap. With a client 300 pixels wide and a bitmap 150
    // wide, x 120 maps to source column 60.
    const int sourceX = x * header.biWidth / client.right;
    const int sourceY = y * header.biHeight / client.bottom;
    // Checking the 3×3 neighbourhood allows for rounding when the bitmap was stretched. A match
    // with any in-range neighbour counts.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int sx = sourceX + dx;
            const int sy = sourceY + dy;
            if (sx < 0 || sy < 0 || sx >= header.biWidth || sy >= header.biHeight) {
                continue;
            }
            // The DIB is stored bottom-up, so source row sy is read from row biHeight - 1 - sy of
            // the pixel data.
            const BYTE index = bits[(header.biHeight - 1 - sy) * rowBytes + sx];
            const RGBQUAD& c = info->bmiColors[index];
            if (RGB(c.rgbRed, c.rgbGreen, c.rgbBlue) == screen) {
                return true;
            }
        }
    }
    return false;
}

// Checks the open dialog against its template and its pictures against their bitmaps.
void checkDialog(HWND dialog) {
    EXPECT_EQ(driver::windowText(dialog), kDialogCaption);
    // The dialog's client area is 152×198 dialog units. MapDialogRect turns these into pixels at
    // the dialog's font.
    RECT units{0, 0, 152, 198};
    MapDialogRect(dialog, &units);
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, units.right);
    EXPECT_EQ(client.bottom, units.bottom);
    RECT frame;
    GetWindowRect(dialog, &frame);
    // The dialog must be centred on the screen to within one pixel on each axis.
    EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

    struct Control {
        int id;
        int bitmapId;
        RECT layout; // left, top, width, height in dialog units
    };
    const Control controls[] = {
        {IDC_INSERT_CD_PICTURE, IDB_INSERT_CD_PICTURE, {5, 5, 147, 160}},
        {IDOK, IDB_INSERT_CD_OK, {5, 159, 71, 32}},
        {IDCANCEL, IDB_INSERT_CD_CANCEL, {76, 159, 69, 32}},
    };
    for (const Control& c : controls) {
        HWND control = GetDlgItem(dialog, c.id);
        ASSERT_NE(control, nullptr) << c.id;
        // The layout keeps width and height in right and bottom. They are turned into edges before
        // mapping to pixels.
        RECT expected{c.layout.left, c.layout.top, c.layout.left + c.layout.right,
                      c.layout.top + c.layout.bottom};
        MapDialogRect(dialog, &expected);
        RECT placed;
        GetWindowRect(control, &placed);
        // The control's screen rectangle, taken as two points, is mapped into the dialog's client
        // coordinates to compare with the template.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&placed), 2);
        EXPECT_EQ(placed.left, expected.left) << c.id;
        EXPECT_EQ(placed.top, expected.top) << c.id;
        EXPECT_EQ(placed.right, expected.right) << c.id;
        EXPECT_EQ(placed.bottom, expected.bottom) << c.id;
        // The picture is not a button, so only OK and Cancel are required to be owner-drawn.
        if (c.id != IDC_INSERT_CD_PICTURE) {
            EXPECT_EQ(GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW) << c.id;
        }
        RECT area;
        GetClientRect(control, &area);
        HDC dc = GetDC(control);
        for (int i = 1; i <= 4; ++i) {
            // Samples four points on the diagonal from lower left to upper right: i = 1 gives
            // (w/5, 4h/5) and i = 4 gives (4w/5, h/5).
            const int x = area.right * i / 5;
            const int y = area.bottom * (5 - i) / 5;
            const COLORREF screen = GetPixel(dc, x, y);
            EXPECT_TRUE(paintedFromBitmap(control, c.bitmapId, x, y, screen))
                << "control " << c.id << " at " << x << "," << y << " shows " << std::hex << screen;
        }
        ReleaseDC(control, dc);
    }
}

HWND waitForDialog(DWORD process) {
    return driver::waitForWindow(process, driver::kDialogClass, kDialogCaption);
}

TEST_F(InsertCdTest, WithoutADiscTheDialogAsksAgainUntilCancel) {
    setSourcePath("D:\\");
    int shown = 0;
    // The lambda runs on the player thread. A failed ASSERT in it returns only from the lambda,
    // not from the test.
    const bool found = search([&shown](DWORD process) {
        HWND dialog = waitForDialog(process);
        ASSERT_NE(dialog, nullptr);
        ++shown;
        // Painted before the screen is read.
        driver::paintNow(dialog);
        checkDialog(dialog);
        EXPECT_TRUE(driver::saveScreenshot(dialog, "insert-cd-dialog.png"));
        // Pressing OK with no disc in any drive rescans and then shows the dialog again, which the
        // second wait checks.
        driver::clickControl(dialog, IDOK);
        ASSERT_TRUE(driver::waitForWindowGone(dialog)) << driver::missedEvent();

        dialog = waitForDialog(process);
        ASSERT_NE(dialog, nullptr) << "OK without a disc asks again";
        ++shown;
        driver::clickControl(dialog, IDCANCEL);
    });
    EXPECT_FALSE(found);
    EXPECT_EQ(shown, 2);
    // After Cancel the buffer is emptied, and neither the source path nor the registry is changed.
    EXPECT_STREQ(path, "");
    EXPECT_STREQ(RegGame::sourcePath(), "D:\\");
    EXPECT_EQ(storedText(kGameKey, "Installed From:"), kStoredAbsent);
}

// After another window changed the palette each picture realises its own in its window; the
// window that changed it realises nothing, and a change by the dialog itself asks for nothing.
// Asked for its palette, each picture realises it at its next paint.
TEST_F(InsertCdTest, EveryPictureRealisesItsPaletteOnAChangeElsewhereAndOnRequest) {
    setSourcePath("D:\\");
    search([](DWORD process) {
        HWND dialog = waitForDialog(process);
        ASSERT_NE(dialog, nullptr);
        HWND picture = GetDlgItem(dialog, IDC_INSERT_CD_PICTURE);
        HWND ok = GetDlgItem(dialog, IDOK);
        {
            // The recorder labels the three child windows, so the lines it records name the
            // picture, ok or cancel.
            GdiRecorder gdi(
                {{picture, "picture"}, {ok, "ok"}, {GetDlgItem(dialog, IDCANCEL), "cancel"}});
            // The realise call is answered with three changed entries. A non-zero answer is what
            // leads to the "update" step in the expected lines.
            GdiRecorder::answerRealize(3);
            const auto realisedIn = [](const Lines& windows) {
                Lines calls;
                for (const std::string& window : windows) {
                    for (const char* call :
                         {"GetDC ", "select ", "realize ", "update ", "ReleaseDC "}) {
                        // Only the "select " line carries " foreground"; the other four are just
                        // the call name and the window label.
                        calls.push_back(call + window + (call[0] == 's' ? " foreground" : ""));
                    }
                }
                return calls;
            };
            const struct {
                const char* changer;
                HWND window;
                Lines calls;
            } cases[] = {
                {"elsewhere", GetDesktopWindow(), realisedIn({"picture", "ok", "cancel"})},
                {"the OK picture", ok, realisedIn({"picture", "cancel"})},
                {"the dialog", dialog, {}},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string("changed by ") + c.changer);
                GdiRecorder::clear();
                SendMessageA(dialog, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(c.window), 0);
                EXPECT_EQ(GdiRecorder::sentCalls(), c.calls);
            }
            // Asked for its palette, the dialog repaints and every picture realises at its paint.
            GdiRecorder::clear();
            SendMessageA(dialog, WM_QUERYNEWPALETTE, 0, 0);
            for (const std::string window : {"picture", "ok", "cancel"}) {
                // Takes the picture's calls up to its stretch: select, realize, stretch. The
                // stretch line is then dropped, so only the palette steps are compared.
                Lines paint = GdiRecorder::callsUntil("stretch " + window, window);
                ASSERT_EQ(paint.size(), 3u) << window;
                paint.pop_back();
                EXPECT_EQ(paint, (Lines{"select " + window + " foreground", "realize " + window}));
            }
        }
        driver::clickControl(dialog, IDCANCEL);
    });
}

TEST_F(InsertCdTest, TheSearchNeverLetsTheSystemAskForADisk) {
    // The test main quiets critical errors for every test; the search must do so itself.
    const UINT testMainMode = SetErrorMode(0);
    setSourcePath("D:\\");
    UINT modeDuringSearch = 0;
    const bool found = search([&modeDuringSearch](DWORD process) {
        HWND dialog = waitForDialog(process);
        ASSERT_NE(dialog, nullptr);
        // The error mode belongs to the process, so reading it on the player thread while the
        // dialog is open shows the mode in force during the search.
        modeDuringSearch = GetErrorMode();
        driver::clickControl(dialog, IDCANCEL);
    });
    const UINT modeAfter = SetErrorMode(testMainMode);
    EXPECT_FALSE(found);
    EXPECT_NE(modeDuringSearch & SEM_FAILCRITICALERRORS, 0u);
    // The value returned on restore is the mode the search left behind. It must be the 0 that was
    // in force before the search.
    EXPECT_EQ(modeAfter, 0u) << "the caller's mode comes back";
}

TEST_F(InsertCdTest, OkAfterInsertingTheDiscFindsTheFile) {
    setSourcePath("D:\\");
    const bool found = search([](DWORD process) {
        HWND dialog = waitForDialog(process);
        ASSERT_NE(dialog, nullptr);
        // The file appears on f: while the dialog is open. The OK press rescans, finds it on f:,
        // and moves the source from "D:\\" to "f:\\".
        putFile(driveFolder('f') + kFileName);
        driver::clickControl(dialog, IDOK);
    });
    EXPECT_TRUE(found);
    EXPECT_STREQ(path, "f:\\install.iff");
    EXPECT_EQ(storedText(kGameKey, "Installed From:"), "f:\\");
}

TEST_F(InsertCdTest, ASourcePathTooLongForTheCandidateFindsNothing) {
    // 250 characters of source path and 11 of file name do not fit in 256.
    const std::string longSource = "e:\\" + std::string(246, 'x') + "\\";
    // The file is placed at e:'s root. The dialog still opens, and the source path is kept as it
    // was, not shortened.
    setSourcePath(longSource.c_str());
    putFile(driveFolder('e') + kFileName);
    const bool found = search([](DWORD process) {
        HWND dialog = waitForDialog(process);
        ASSERT_NE(dialog, nullptr);
        driver::clickControl(dialog, IDCANCEL);
    });
    EXPECT_FALSE(found);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(RegGame::sourcePath(), longSource);
}

TEST_F(InsertCdTest, InstallIffIsLookedForInItsFourPlacesInOrder) {
    const std::string work = tempFolder("starlance-search");
    const std::string game = work + "Game\\";
    CreateDirectoryA(game.c_str(), nullptr);
    // The working directory is the first place searched, so it is set to the test folder before
    // the record is saved.
    ASSERT_TRUE(SetCurrentDirectoryA(work.c_str()));
    RegGame::setInstallDir(game.c_str());
    ASSERT_TRUE(RegGame::save());
    setSourcePath("D:\\");
    struct Place {
        const char* name;
        std::string table;
    };
    const Place places[] = {
        {"working directory", work + kFileName},
        {"recorded installation", game + kFileName},
        {"drive root", work.substr(0, 3) + kFileName},
        {"CD", driveFolder('e') + kFileName},
    };
    // For each wanted place, every place before it has its table deleted, and that place and every
    // place after it get a table holding their own name. The wanted place is therefore the first
    // one present.
    for (const Place& wanted : places) {
        bool before = true;
        for (const Place& place : places) {
            // Stays true until the wanted place is reached and false from then on, including for
            // the wanted place itself.
            before = before && &place != &wanted;
            if (before) {
                DeleteFileA(place.table.c_str());
            } else {
                writeTextTable(place.table, textsUpTo(0, place.name));
            }
        }
        BoxRecorder dialogs(IDCANCEL);
        ASSERT_TRUE(loadTranslations()) << wanted.name;
        EXPECT_EQ(dialogs.stop().size(), 0u) << wanted.name;
        // Text 0 of the loaded table is the place name, which shows which copy was opened.
        EXPECT_STREQ(translate(0), wanted.name);
    }
    for (const Place& place : places) {
        DeleteFileA(place.table.c_str());
    }
}

// Start-up locates the text table before it loads the record: a move of the source drive
// found then must not save the defaults over an installation, and is saved only into a record
// that loaded (one that did not is defaults or partly read, and writing it would lose data).
TEST_F(InsertCdTest, AStartUpThatFindsTheTableOnACdSavesOnlyALoadedRecord) {
    const std::string work = tempFolder("starlance-startup");
    const std::string game = work + "Game\\";
    CreateDirectoryA(game.c_str(), nullptr);
    // Only the CD holds the text table, so start-up has to find it on e: while the record still
    // says "D:\\".
    writeTextTable(driveFolder('e') + kFileName,
                   textsUpTo(TEXT_DEFAULT_INSTALL_DIRECTORY, "C:\\Games\\Starlance Dark Tide"));
    struct Case {
        const char* name;
        bool recorded;
        bool setupPresent;
        long long exitCode;
    };
    const Case cases[] = {
        {"an installation", true, true, 0},
        {"no record", false, false, 1},
        {"an installation without setup.exe", true, false, 1},
    };
    for (const Case& c : cases) {
        // Each case starts without the vendor key and without setup.exe, and then adds only what
        // it names.
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kVendorKey);
        DeleteFileA((game + "setup.exe").c_str());
        if (c.setupPresent) {
            putFile(game + "setup.exe");
        }
        if (c.recorded) {
            RegGame::setInstallDir(game.c_str());
            RegGame::setInstalled(true);
            setSourcePath("D:\\");
            ASSERT_TRUE(RegGame::save());
        }

        // The probe runs as a separate process with the work folder as its working directory. A
        // return of -1 means it failed to start or timed out.
        EXPECT_EQ(runIn(besideThisProgram("startup_probe.exe"), work), c.exitCode) << c.name;
        if (c.exitCode == 0) {
            EXPECT_EQ(storedFlag(kGameKey, "Dark Tide Installed"), 1) << c.name;
            EXPECT_EQ(storedText(kGameKey, "Installed To:"), game) << c.name;
            EXPECT_EQ(storedText(kGameKey, "Installed From:"), "e:\\") << c.name;
        } else {
            // Without a record that loads, nothing may be written, so the game key must not exist
            // at all.
            EXPECT_FALSE(keyExists(kGameKey)) << c.name;
        }
    }
}

} // namespace

// The registration record, uninstall entry and extra-file list in the test prefix's registry.
#include "RegGame.h"
#include "BoxRecorder.h"
#include "CommandOutput.h"
#include "HwndStck.h"
#include "ImportSlot.h"
#include "MemTrack.h"
#include "StoredValues.h"
#include "TextIds.h"
#include "TextTables.h"
#include "Translate.h"
#include "Version.h"

#include "ProgramStartTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The parent of the game key. Tests delete it whole to start from a machine without any record.
constexpr const char* kVendorKey = "Software\\Kelvane";
constexpr const char* kGameKey = "Software\\Kelvane\\Starlance Dark Tide";
constexpr const char* kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Starlance Dark Tide";
// The caption every box shown by RegGame must carry, checked in boxTexts.
constexpr const char* kBoxCaption = "tools\\Installer\\Installer\\Common\\RegGame";

// GetTempPathA returns the folder with a trailing backslash, so callers append names directly.
std::string tempDirectory() {
    char path[MAX_PATH];
    GetTempPathA(sizeof path, path);
    return path;
}

// Drops one trailing backslash but keeps a drive root: "C:\work\" becomes "C:\work", while "C:\"
// has size 3 and stays as it is.
std::string withoutTrailingBackslash(std::string path) {
    if (path.size() > 3 && path.back() == '\\') {
        path.pop_back();
    }
    return path;
}

// Creates the key under HKEY_LOCAL_MACHINE if needed and writes the bytes as given, of any type
// and size, so tests can store values RegGame would not write. A failed create ends only this
// helper.
void storeRaw(const char* key, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY opened;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(opened, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(opened);
}

// Stores text without its terminating zero, as other tools may. The registry counts a zero that
// happens to follow the given bytes, so a byte that is not zero follows them here.
void storeUnterminated(const char* key, const char* name, const std::string& text) {
    const std::string followed = text + "X";
    // The size leaves out the added X, so the stored data ends at the last byte of the text.
    storeRaw(key, name, REG_SZ, followed.c_str(), static_cast<DWORD>(text.size()));
}

void storeText(const char* key, const char* name, const std::string& text) {
    // The size counts the terminating zero, as a normal text value stores it.
    storeRaw(key, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

void storeNumber(const char* key, const char* name, DWORD number) {
    storeRaw(key, name, REG_DWORD, &number, sizeof number);
}

void deleteValue(const char* key, const char* name) {
    // The result is ignored, so a value that is already missing is fine.
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, key, name);
}

void writeFile(const std::string& path) {
    // Leaves an empty file at path, for checks that look for a file by name.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fclose(file);
}

std::vector<std::string> boxTexts(BoxRecorder& recorder) {
    // Stops the recorder and returns the texts of the boxes in the order shown, after checking
    // that each one has RegGame's caption and no owner window.
    std::vector<std::string> texts;
    for (const driver::MessageBoxSeen& seen : recorder.stop()) {
        EXPECT_EQ(seen.caption, kBoxCaption);
        EXPECT_EQ(seen.owner, nullptr);
        texts.push_back(seen.text);
    }
    return texts;
}

using Texts = std::vector<std::string>;

bool valueStored(const char* key, const char* name) {
    // RRF_RT_ANY accepts a value of any type. With no buffer given, the call only tells whether
    // the value exists.
    return RegGetValueA(HKEY_LOCAL_MACHINE, key, name, RRF_RT_ANY, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

// While it lives, the registry refuses to write the value of that name, as it refuses a write
// to a key deleted under its handle.
class RefusedValue {
public:
    // Swaps this program's import of RegSetValueExA for refuseOrWrite and keeps the previous
    // function; active reports false when the swap gave none back. The state is static because
    // refuseOrWrite is a plain function, so only one RefusedValue may live at a time. The name is
    // kept as a pointer and must outlive the object.
    explicit RefusedValue(const char* name) {
        nameToRefuse = name;
        realSetValue = reinterpret_cast<SetValue>(replaceImport(
            "advapi32.dll", "RegSetValueExA", reinterpret_cast<void*>(refuseOrWrite)));
    }
    RefusedValue(const RefusedValue&) = delete;
    RefusedValue& operator=(const RefusedValue&) = delete;
    // Puts the real function back so later saves write normally.
    ~RefusedValue() {
        replaceImport("advapi32.dll", "RegSetValueExA", reinterpret_cast<void*>(realSetValue));
    }
    bool active() const { return realSetValue != nullptr; }

private:
    using SetValue = LONG(WINAPI*)(HKEY, LPCSTR, DWORD, DWORD, const BYTE*, DWORD);
    // A null name, the key's default value, always goes through. For the matching name nothing is
    // written and ERROR_KEY_DELETED comes back.
    static LONG WINAPI refuseOrWrite(HKEY key, LPCSTR name, DWORD reserved, DWORD type,
                                     const BYTE* data, DWORD size) {
        if (name != nullptr && std::strcmp(name, nameToRefuse) == 0) {
            return ERROR_KEY_DELETED;
        }
        return realSetValue(key, name, reserved, type, data, size);
    }
    static inline const char* nameToRefuse = nullptr;
    static inline SetValue realSetValue = nullptr;
};

class RegGameTest : public ProgramStartTest {
protected:
    // Text 136 names drive D: the default install directory moves to the Windows drive.
    static void SetUpTestSuite() {
        // Runs once for the suite. The table folder is made current before loadTranslations runs;
        // SetUp then moves the current directory to work for each test.
        MemTrack::init();
        const std::string folder = tempDirectory() + "starlance-reggame-table\\";
        CreateDirectoryA(folder.c_str(), nullptr);
        writeTextTable(folder + "install.iff",
                       textsUpTo(TEXT_DEFAULT_INSTALL_DIRECTORY, "D:\\Games\\Starlance Dark Tide"));
        SetCurrentDirectoryA(folder.c_str());
        ASSERT_TRUE(loadTranslations());
    }
    static void TearDownTestSuite() { freeTranslations(); }

    void SetUp() override {
        ProgramStartTest::SetUp();
        // Each test starts with no game key, vendor key or uninstall entry, and with work as the
        // current directory, which the tests expect the default source path to follow. A setup.exe
        // left by an earlier test is deleted so that an install is not taken as valid by accident.
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kVendorKey);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kUninstallKey);
        work = tempDirectory() + "starlance-reggame\\";
        installDir = work + "Game\\";
        CreateDirectoryA(work.c_str(), nullptr);
        CreateDirectoryA(installDir.c_str(), nullptr);
        DeleteFileA((installDir + "setup.exe").c_str());
        SetCurrentDirectoryA(work.c_str());
        RegGame::release();
        RegGame::setDefaults();
    }
    void TearDown() override {
        // The registry keys are deleted again so the prefix is left without them.
        RegGame::release();
        ProgramStartTest::TearDown();
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kVendorKey);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kUninstallKey);
    }

    // The record an install leaves behind, with "setup.exe" in place.
    void saveInstalledRecord() {
        // setup.exe is written first because load removes an installation whose folder lacks it.
        // The save must show no box.
        writeFile(installDir + "setup.exe");
        RegGame::setInstallDir(installDir.c_str());
        RegGame::setSourceDrive('e');
        RegGame::setInstalled(true);
        RegGame::setInstallSize(2);
        RegGame::setVideoCardDescription("Hardware renderer");
        RegGame::setVideoCardNumber(3);
        RegGame::setVideoCardMajorVersion(2);
        RegGame::setVideoCardMinorVersion(5);
        BoxRecorder boxes;
        ASSERT_TRUE(RegGame::save());
        ASSERT_EQ(boxTexts(boxes), Texts{});
    }

    std::string work;
    std::string installDir;
};

TEST_F(RegGameTest, FirstRunOnACleanMachineKeepsTheDefaultsSilently) {
    struct Case {
        std::string workingDirectory;
        std::string sourcePath;
    };
    // The source path defaults to the current directory with one trailing backslash: work without
    // its backslash gives work back, and "C:\" stays "C:\". The default install directory is on C:
    // although the text table names D:.
    for (const Case& c : {Case{withoutTrailingBackslash(work), work}, Case{"C:\\", "C:\\"}}) {
        ASSERT_TRUE(SetCurrentDirectoryA(c.workingDirectory.c_str()));
        RegGame::setDefaults();
        BoxRecorder boxes;
        EXPECT_FALSE(RegGame::load());
        EXPECT_EQ(boxTexts(boxes), Texts{}) << c.workingDirectory;
        EXPECT_STREQ(RegGame::installDir(), "C:\\Games\\Starlance Dark Tide\\");
        EXPECT_EQ(RegGame::sourcePath(), c.sourcePath);
        EXPECT_FALSE(RegGame::isInstalled());
        EXPECT_STREQ(RegGame::videoCardDescription(), "Software");
        EXPECT_EQ(RegGame::videoCardNumber(), 6);
        EXPECT_FALSE(keyExists(kGameKey)) << "loading creates nothing";
    }
}

TEST_F(RegGameTest, SaveThenLoadGivesBackTheRecord) {
    saveInstalledRecord();
    // /reg:32 reads the 32-bit view of the registry. "Installed From:" holds the current directory
    // with its drive letter replaced by the source drive, so "C:\...\" saved with drive e reads
    // "e:\...\".
    const std::string listing =
        commandOutput(std::string("reg query \"HKLM\\") + kGameKey + "\" /reg:32");
    for (const std::string& line : {
             "Installed To:    REG_SZ    " + installDir,
             "Installed From:    REG_SZ    e" + work.substr(1),
             std::string("Dark Tide Installed    REG_BINARY    01"),
             std::string("Install Size:    REG_DWORD    0x2"),
             std::string("Video Card Description:    REG_SZ    Hardware renderer"),
             std::string("Video Card Number    REG_DWORD    0x3"),
             std::string("Video Card Major Version:    REG_DWORD    0x2"),
             std::string("Video Card Minor Version:    REG_DWORD    0x5"),
         }) {
        EXPECT_NE(listing.find(line + "\n"), std::string::npos) << "missing: " << line << "\nin:\n"
                                                                << listing;
    }

    RegGame::setDefaults();
    BoxRecorder boxes;
    EXPECT_TRUE(RegGame::load());
    EXPECT_EQ(boxTexts(boxes), Texts{});
    EXPECT_EQ(RegGame::installDir(), installDir);
    EXPECT_EQ(RegGame::sourcePath(), "e" + work.substr(1));
    EXPECT_TRUE(RegGame::isInstalled());
    EXPECT_EQ(RegGame::installSize(), 2);
    EXPECT_STREQ(RegGame::videoCardDescription(), "Hardware renderer");
    EXPECT_EQ(RegGame::videoCardNumber(), 3);

    // The versions have no getters: a second save shows what load read.
    deleteValue(kGameKey, "Video Card Major Version:");
    ASSERT_TRUE(RegGame::save());
    EXPECT_EQ(storedNumber(kGameKey, "Video Card Major Version:"), 2);
    EXPECT_EQ(storedNumber(kGameKey, "Video Card Minor Version:"), 5);
}

TEST_F(RegGameTest, AnUnreadableValueShowsItsBoxAndKeepsWhatWasReadBefore) {
    const std::string longPath = "C:\\" + std::string(300, 'x') + "\\";
    const DWORD fourBytes = 1;
    struct Case {
        const char* value;
        DWORD type; // 0: delete the value
        const void* data;
        DWORD size;
        const char* box;
        bool sourcePathRead;
    };
    // Each case breaks one value of a complete save by deleting it, giving it the wrong type or
    // making it too long. The results show that load reads the install directory, then the source
    // path, then the flag, the description and the card number, stopping at the first failure.
    // sourcePathRead tells whether the source path came before that failure.
    const Case cases[] = {
        {"Installed To:", 0, nullptr, 0, "128", false},
        {"Installed From:", REG_SZ, longPath.c_str(), static_cast<DWORD>(longPath.size() + 1),
         "143", false},
        {"Dark Tide Installed", REG_DWORD, &fourBytes, sizeof fourBytes, "148", true},
        // Without the flag, which is written last, the key is a save cut short: no box.
        {"Dark Tide Installed", 0, nullptr, 0, nullptr, true},
        {"Video Card Description:", 0, nullptr, 0, "157", true},
        {"Video Card Number", 0, nullptr, 0, "172", true},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh complete save; the key is deleted first so nothing of the
        // previous case remains.
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kVendorKey);
        saveInstalledRecord();
        if (c.type == 0) {
            deleteValue(kGameKey, c.value);
        } else {
            storeRaw(kGameKey, c.value, c.type, c.data, c.size);
        }
        RegGame::setDefaults();
        BoxRecorder boxes;
        EXPECT_FALSE(RegGame::load()) << c.value;
        EXPECT_EQ(boxTexts(boxes), c.box != nullptr ? Texts{c.box} : Texts{}) << c.value;
        // Nothing of a value that failed is kept.
        EXPECT_EQ(RegGame::sourcePath(), c.sourcePathRead ? "e" + work.substr(1) : work) << c.box;
        // -1 is what storedNumber gives right after a save, before any load has made the list.
        EXPECT_EQ(storedNumber(kGameKey, "Extra File Count"), -1)
            << "the extra-file list waits for a complete record";
    }
    // Without "Video Card Number" everything before it holds the stored values.
    EXPECT_EQ(RegGame::installDir(), installDir);
    EXPECT_TRUE(RegGame::isInstalled());
    EXPECT_EQ(RegGame::installSize(), 2);
    EXPECT_STREQ(RegGame::videoCardDescription(), "Hardware renderer");
    // The card number keeps its default of 6 because its own read failed.
    EXPECT_EQ(RegGame::videoCardNumber(), 6);
}

// Each step of a save that fails shows its own box; what was written before it stays. The
// installed flag is written last.
TEST_F(RegGameTest, AFailedSaveStepShowsItsBoxAndKeepsWhatWasWrittenBefore) {
    // Listed in the order save writes them. boxes holds the text each failed step shows, in the
    // same order.
    const char* values[] = {
        "Installed To:",
        "Installed From:",
        "Install Size:",
        "Video Card Description:",
        "Video Card Number",
        "Video Card Major Version:",
        "Video Card Minor Version:",
        "Dark Tide Installed",
    };
    const char* boxes[] = {"218", "224", "232", "236", "240", "244", "248", "228"};
    // For each failing step, every value before it is stored and neither it nor any later value
    // is, which also shows that save stops at the first failure.
    for (std::size_t failing = 0; failing < 8; ++failing) {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kVendorKey);
        RefusedValue refused(values[failing]);
        ASSERT_TRUE(refused.active());
        BoxRecorder recorder;
        EXPECT_FALSE(RegGame::save()) << values[failing];
        EXPECT_EQ(boxTexts(recorder), Texts{boxes[failing]}) << values[failing];
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(valueStored(kGameKey, values[i]), i < failing)
                << values[i] << " when " << values[failing] << " fails";
        }
    }

    // A vendor key that lives in memory only cannot hold the game key, which must persist.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kVendorKey);
    HKEY vendor;
    // REG_OPTION_VOLATILE keeps the vendor key in memory only, so the save's creation of the game
    // key under it fails.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kVendorKey, 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &vendor, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(vendor);
    BoxRecorder recorder;
    EXPECT_FALSE(RegGame::save());
    EXPECT_EQ(boxTexts(recorder), Texts{"214"});
    EXPECT_FALSE(keyExists(kGameKey));
}

TEST_F(RegGameTest, AnEmptyGameKeyLoadsNothingSilently) {
    // Storing and then deleting a value leaves the game key existing but empty.
    storeNumber(kGameKey, "Probe", 0);
    deleteValue(kGameKey, "Probe");
    ASSERT_TRUE(keyExists(kGameKey));
    BoxRecorder boxes;
    EXPECT_FALSE(RegGame::load());
    EXPECT_EQ(boxTexts(boxes), Texts{});
    EXPECT_FALSE(RegGame::isInstalled());
}

TEST_F(RegGameTest, AnInstallationWithoutSetupExeIsRemovedOnLoad) {
    struct Case {
        const char* name;
        bool otherProduct;
    };
    // The vendor key is removed only when the game key was its last child; a second product under
    // it keeps it.
    for (const Case& c :
         {Case{"alone under the vendor key", false}, Case{"beside another product", true}}) {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kVendorKey);
        saveInstalledRecord();
        // The uninstall entry is created too, to show that load removes it along with the game
        // key.
        ASSERT_TRUE(RegGame::createUninstallEntry());
        if (c.otherProduct) {
            storeText("Software\\Kelvane\\Other Game", "Version", "1");
        }
        ASSERT_TRUE(DeleteFileA((installDir + "setup.exe").c_str()));
        RegGame::setDefaults();

        BoxRecorder boxes;
        // Load returns false with no box, deletes the keys and resets the record to the defaults,
        // with the source path back at the current directory.
        EXPECT_FALSE(RegGame::load()) << c.name;
        EXPECT_EQ(boxTexts(boxes), Texts{}) << c.name;
        EXPECT_FALSE(keyExists(kGameKey)) << c.name;
        EXPECT_EQ(keyExists(kVendorKey), c.otherProduct) << c.name;
        EXPECT_EQ(keyExists("Software\\Kelvane\\Other Game"), c.otherProduct) << c.name;
        EXPECT_FALSE(keyExists(kUninstallKey)) << c.name;
        EXPECT_FALSE(RegGame::isInstalled()) << c.name;
        EXPECT_STREQ(RegGame::installDir(), "C:\\Games\\Starlance Dark Tide\\") << c.name;
        EXPECT_EQ(RegGame::sourcePath(), work) << c.name;
        EXPECT_STREQ(RegGame::videoCardDescription(), "Software") << c.name;
    }
}

TEST_F(RegGameTest, RemoveWithoutAVendorKeyStillResets) {
    // Without a vendor key, remove has nothing to delete and returns false, yet the record in
    // memory still goes back to the defaults.
    RegGame::setInstalled(true);
    RegGame::setInstallDir(installDir.c_str());
    EXPECT_FALSE(RegGame::remove());
    EXPECT_FALSE(RegGame::isInstalled());
    EXPECT_STREQ(RegGame::installDir(), "C:\\Games\\Starlance Dark Tide\\");
}

TEST_F(RegGameTest, ValidateInstallLooksForSetupExeOnlyWhenInstalled) {
    const std::string missing = work + "Nowhere\\";
    struct Case {
        const char* name;
        bool installed;
        std::string directory;
        bool setupAsFolder;
        bool valid;
    };
    // A folder named setup.exe is made so that only a file of that name counts.
    CreateDirectoryA((work + "Folder\\").c_str(), nullptr);
    CreateDirectoryA((work + "Folder\\setup.exe").c_str(), nullptr);
    writeFile(installDir + "setup.exe");
    // Relative directories that would find a setup.exe from the working directory.
    CreateDirectoryA((work + "Relative\\").c_str(), nullptr);
    writeFile(work + "Relative\\setup.exe");
    writeFile(work + "setup.exe");
    // Relative and empty directories fail even though setup.exe can be found from the working
    // directory. A directory without its trailing backslash fails even though setup.exe is in it.
    // When the game is not installed, the directory is not looked at and the result is true.
    const Case cases[] = {
        {"installed, relative directory", true, "Relative\\", false, false},
        {"installed, empty directory", true, "", false, false},
        {"installed, no trailing backslash", true, installDir.substr(0, installDir.size() - 1),
         false, false},
        {"not installed, no directory", false, missing, false, true},
        {"installed, no directory", true, missing, false, false},
        {"installed with setup.exe", true, installDir, false, true},
        {"installed, setup.exe is a folder", true, work + "Folder\\", true, false},
    };
    for (const Case& c : cases) {
        RegGame::setInstalled(c.installed);
        RegGame::setInstallDir(c.directory.c_str());
        EXPECT_EQ(RegGame::validateInstall(), c.valid) << c.name;
    }
}

TEST_F(RegGameTest, TheFirstLoadAfterAnInstallCreatesTheDefaultExtraFiles) {
    // After a save the list has no count. The first load writes the three defaults, each in the
    // install directory, as Extra File 1 to 3.
    saveInstalledRecord();
    ASSERT_EQ(storedNumber(kGameKey, "Extra File Count"), -1);
    ASSERT_TRUE(RegGame::load());
    EXPECT_EQ(storedNumber(kGameKey, "Extra File Count"), 3);
    const char* names[] = {"register.bin", "episode.bin", "inputmap.out"};
    std::int32_t count = 0;
    char* const* slots = RegGame::extraFiles(&count);
    EXPECT_EQ(count, 3);
    // Slots are numbered from 1, matching the value names, so slot 0 stays empty, as does the slot
    // after the last entry.
    EXPECT_EQ(slots[0], nullptr);
    for (int n = 1; n <= 3; ++n) {
        const std::string expected = installDir + names[n - 1];
        EXPECT_EQ(storedText(kGameKey, ("Extra File " + std::to_string(n)).c_str()), expected);
        ASSERT_NE(slots[n], nullptr) << n;
        EXPECT_EQ(slots[n], expected);
    }
    EXPECT_EQ(slots[4], nullptr);

    // Later loads read the list as it stands.
    ASSERT_TRUE(RegGame::load());
    EXPECT_EQ(storedNumber(kGameKey, "Extra File Count"), 3);
    EXPECT_EQ(storedText(kGameKey, "Extra File 4"), kStoredAbsent);
}

TEST_F(RegGameTest, TextsStoredWithoutTheirZeroAreReadAsTheTextTheyHold) {
    // Each text is stored without its zero. The description is first set longer than the stored
    // one, so any of the old text left past the new end would show.
    saveInstalledRecord();
    storeUnterminated(kGameKey, "Installed To:", installDir);
    storeUnterminated(kGameKey, "Video Card Description:", "Unterminated renderer");
    storeNumber(kGameKey, "Extra File Count", 1);
    storeUnterminated(kGameKey, "Extra File 1", "C:\\Game\\one.sav");
    RegGame::setDefaults();
    RegGame::setVideoCardDescription("A much longer description than the stored one");
    BoxRecorder boxes;
    ASSERT_TRUE(RegGame::load());
    EXPECT_EQ(boxTexts(boxes), Texts{});
    EXPECT_TRUE(RegGame::isInstalled());
    EXPECT_EQ(RegGame::installDir(), installDir);
    EXPECT_STREQ(RegGame::videoCardDescription(), "Unterminated renderer");
    std::int32_t count = 0;
    char* const* slots = RegGame::extraFiles(&count);
    ASSERT_NE(slots[1], nullptr);
    EXPECT_STREQ(slots[1], "C:\\Game\\one.sav");

    // A path that fills the whole buffer of the source path leaves no room for its end.
    storeUnterminated(
        kGameKey, "Installed From:", "C:\\" + std::string(kRegGamePathCapacity - 4, 'x') + "\\");
    // The stored path is 3 + (kRegGamePathCapacity - 4) + 1 characters, the whole capacity. With a
    // capacity of 260 it is 260 characters and the terminating zero has no place, so load fails
    // with the same box as the over-long source path above.
    RegGame::setDefaults();
    BoxRecorder longBoxes;
    EXPECT_FALSE(RegGame::load());
    EXPECT_EQ(boxTexts(longBoxes), Texts{"143"});
}

TEST_F(RegGameTest, AListWithAGapLoadsWithAnEmptySlot) {
    // The stored count is 2 but entries 1 and 3 exist: slot 3 is read anyway, slot 2 stays empty,
    // and the count stays 2.
    saveInstalledRecord();
    storeNumber(kGameKey, "Extra File Count", 2);
    storeText(kGameKey, "Extra File 1", "C:\\Game\\one.sav");
    storeText(kGameKey, "Extra File 3", "C:\\Game\\three.sav");
    ASSERT_TRUE(RegGame::load());
    std::int32_t count = 0;
    char* const* slots = RegGame::extraFiles(&count);
    EXPECT_EQ(count, 2);
    ASSERT_NE(slots[1], nullptr);
    EXPECT_STREQ(slots[1], "C:\\Game\\one.sav");
    EXPECT_EQ(slots[2], nullptr);
    ASSERT_NE(slots[3], nullptr);
    EXPECT_STREQ(slots[3], "C:\\Game\\three.sav");

    // The next entry fills the gap.
    RegGame::addExtraFile("C:\\Game\\two.sav");
    // addExtraFile takes the first empty slot and raises the count by one, in memory and in the
    // registry.
    EXPECT_STREQ(RegGame::extraFiles(&count)[2], "C:\\Game\\two.sav");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(storedText(kGameKey, "Extra File 2"), "C:\\Game\\two.sav");
    EXPECT_EQ(storedNumber(kGameKey, "Extra File Count"), 3);
}

TEST_F(RegGameTest, AddExtraFileRefusesWhatItCannotKeep) {
    saveInstalledRecord();
    ASSERT_TRUE(RegGame::load());
    struct Case {
        const char* name;
        DWORD storedCount;
        std::string path;
    };
    // The first case stores a count of 5 while the record holds 3. The second keeps the count at 3
    // and gives a path of 3 + 257 = 260 characters. Either way nothing is written and the stored
    // count is left as it was.
    const Case cases[] = {
        {"count changed behind the launcher's back", 5, "C:\\Game\\late.sav"},
        {"path longer than a slot", 3, "C:\\" + std::string(257, 'p')},
    };
    for (const Case& c : cases) {
        storeNumber(kGameKey, "Extra File Count", c.storedCount);
        RegGame::addExtraFile(c.path.c_str());
        std::int32_t count = 0;
        EXPECT_EQ(RegGame::extraFiles(&count)[4], nullptr) << c.name;
        EXPECT_EQ(count, 3) << c.name;
        EXPECT_EQ(storedText(kGameKey, "Extra File 4"), kStoredAbsent) << c.name;
        EXPECT_EQ(storedNumber(kGameKey, "Extra File Count"), c.storedCount) << c.name;
    }
}

TEST_F(RegGameTest, AFullListTakesNoMoreEntries) {
    saveInstalledRecord();
    ASSERT_TRUE(RegGame::load());
    // Starting from three defaults, files 4 up to kExtraFileSlots - 1 fill every slot. Slot 0 is
    // never used, so a count of 255 means 256 slots.
    for (int n = 4; n < kExtraFileSlots; ++n) {
        RegGame::addExtraFile(("C:\\Game\\file" + std::to_string(n) + ".sav").c_str());
    }
    std::int32_t count = 0;
    char* const* slots = RegGame::extraFiles(&count);
    EXPECT_EQ(count, 255);
    ASSERT_NE(slots[255], nullptr);
    EXPECT_STREQ(slots[255], "C:\\Game\\file255.sav");
    EXPECT_EQ(storedText(kGameKey, "Extra File 255"), "C:\\Game\\file255.sav");

    // One more is refused without touching the count or writing a 256th value.
    RegGame::addExtraFile("C:\\Game\\one too many.sav");
    RegGame::extraFiles(&count);
    EXPECT_EQ(count, 255);
    EXPECT_EQ(storedNumber(kGameKey, "Extra File Count"), 255);
    EXPECT_EQ(storedText(kGameKey, "Extra File 256"), kStoredAbsent);
}

// A count of another size than four bytes is no count: the list starts again from the defaults.
TEST_F(RegGameTest, ACountStoredWithTheWrongSizeIsNotTakenAsOne) {
    const unsigned char shortCount[] = {2};
    const unsigned char longCount[] = {2, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        const unsigned char* data;
        DWORD size;
    };
    for (const Case& c : {Case{"one byte", shortCount, sizeof shortCount},
                          Case{"eight bytes", longCount, sizeof longCount}}) {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kVendorKey);
        saveInstalledRecord();
        // A first load reads a four-byte count of 0x10000. Then the count is replaced by a value
        // of the wrong size and Extra File 1 is deleted, so a restored slot 1 shows the default
        // list was written again.
        storeNumber(kGameKey, "Extra File Count", 0x10000);
        ASSERT_TRUE(RegGame::load()) << c.name;
        storeRaw(kGameKey, "Extra File Count", REG_BINARY, c.data, c.size);
        RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kGameKey, "Extra File 1");
        ASSERT_TRUE(RegGame::load()) << c.name;
        std::int32_t count = 0;
        char* const* slots = RegGame::extraFiles(&count);
        EXPECT_EQ(count, 3) << c.name;
        EXPECT_EQ(storedNumber(kGameKey, "Extra File Count"), 3) << c.name;
        ASSERT_NE(slots[1], nullptr) << c.name;
        EXPECT_EQ(slots[1], installDir + "register.bin") << c.name;
    }
}

TEST_F(RegGameTest, ACountBeyondTheSlotsIsNeverReportedAsMoreEntries) {
    saveInstalledRecord();
    // A stored count of 100000 is reported as kExtraFileSlots - 1, the most slots there are.
    storeNumber(kGameKey, "Extra File Count", 100000);
    ASSERT_TRUE(RegGame::load());
    std::int32_t count = 0;
    RegGame::extraFiles(&count);
    EXPECT_EQ(count, kExtraFileSlots - 1);
}

TEST_F(RegGameTest, TheUninstallEntryIsListedByWinesOwnUninstaller) {
    RegGame::setInstallDir(installDir.c_str());
    BoxRecorder boxes;
    EXPECT_TRUE(RegGame::createUninstallEntry());
    EXPECT_TRUE(RegGame::createUninstallEntry()) << "a second call overwrites";
    EXPECT_EQ(boxes.stop().size(), 0u);
    EXPECT_EQ(storedText(kUninstallKey, "DisplayName"), "Starlance Dark Tide");
    EXPECT_EQ(storedText(kUninstallKey, "UninstallString"), installDir + "uninstal.exe");
    // Wine's uninstaller lists the entries under the uninstall key, so the game must appear by its
    // display name.
    const std::string listing = commandOutput("uninstaller --list");
    EXPECT_NE(listing.find("Starlance Dark Tide"), std::string::npos) << listing;

    // The returned path is allocated for the caller and freed with trackedDelete.
    char* path = RegGame::uninstallKeyPath();
    EXPECT_STREQ(path, kUninstallKey);
    trackedDelete(path);

    EXPECT_TRUE(RegGame::removeUninstallEntry());
    EXPECT_FALSE(keyExists(kUninstallKey));
    EXPECT_FALSE(RegGame::removeUninstallEntry()) << "nothing left to remove";
}

TEST_F(RegGameTest, TheUninstallEntryDescribesTheGameForAddRemovePrograms) {
    RegGame::setInstallDir(installDir.c_str());
    ASSERT_TRUE(RegGame::createUninstallEntry());
    struct Size {
        std::uint64_t bytes;
        long long kibibytes;
    };
    // EstimatedSize is in kibibytes, rounded up: 1 and 1024 bytes give 1, and 1025 gives 2. Sizes
    // past 0xFFFFFFFF kibibytes are held at that value, the most a DWORD can store.
    const Size sizes[] = {
        {0, 0},
        {1, 1},
        {1024, 1},
        {1025, 2},
        {0xFFFFFFFFull * 1024, 0xFFFFFFFF},
        {0xFFFFFFFFull * 1024 + 1, 0xFFFFFFFF},
    };
    for (const Size& size : sizes) {
        BoxRecorder boxes;
        RegGame::describeUninstallEntry(size.bytes);
        EXPECT_EQ(boxes.stop().size(), 0u) << size.bytes;
        EXPECT_EQ(storedNumber(kUninstallKey, "EstimatedSize"), size.kibibytes) << size.bytes;
    }
    EXPECT_EQ(storedText(kUninstallKey, "DisplayName"), "Starlance Dark Tide");
    EXPECT_EQ(storedText(kUninstallKey, "UninstallString"), installDir + "uninstal.exe");
    EXPECT_EQ(storedText(kUninstallKey, "DisplayIcon"), installDir + "Launcher.exe,0");
    EXPECT_EQ(storedText(kUninstallKey, "DisplayVersion"), STARLANCE_VERSION_TEXT);
    EXPECT_EQ(storedText(kUninstallKey, "Publisher"), "Kelvane");
    EXPECT_EQ(storedText(kUninstallKey, "InstallLocation"), installDir);
    EXPECT_EQ(storedText(kUninstallKey, "URLInfoAbout"), "https://www.starlance-darktide.example/");
    EXPECT_EQ(storedNumber(kUninstallKey, "NoModify"), 1);
    EXPECT_EQ(storedNumber(kUninstallKey, "NoRepair"), 1);

    // Wine's own reg shows them all.
    const std::string listing =
        commandOutput(std::string("reg query \"HKLM\\") + kUninstallKey + "\"");
    // Each name is looked for between the four-space gaps that reg query puts around value names.
    for (const char* name :
         {"DisplayName", "UninstallString", "DisplayIcon", "DisplayVersion", "Publisher",
          "InstallLocation", "EstimatedSize", "NoModify", "NoRepair", "URLInfoAbout"}) {
        EXPECT_NE(listing.find(std::string("    ") + name + "    "), std::string::npos)
            << name << " in\n"
            << listing;
    }

    // Without the entry there is nothing to describe: no key comes into being.
    EXPECT_TRUE(RegGame::removeUninstallEntry());
    RegGame::describeUninstallEntry(1);
    EXPECT_FALSE(keyExists(kUninstallKey));
}

TEST_F(RegGameTest, MovingTheSourceDriveAfterLoadSavesTheRecord) {
    saveInstalledRecord();
    ASSERT_TRUE(RegGame::load());
    // After a load, moving the source drive changes the first letter of the path and writes the
    // record straight away, with no call to save.
    RegGame::moveSourceDrive('g');
    EXPECT_EQ(RegGame::sourcePath()[0], 'g');
    EXPECT_EQ(storedText(kGameKey, "Installed From:"), "g" + work.substr(1));
}

TEST_F(RegGameTest, AnUninstallEntryThatCannotBeWrittenIsReported) {
    RegGame::setInstallDir(installDir.c_str());
    // Refusing either the first value or the second fails the entry with one box each. In neither
    // case is UninstallString stored, so after a refused DisplayName nothing further is written.
    for (const char* refusedName : {"DisplayName", "UninstallString"}) {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kUninstallKey);
        RefusedValue refused(refusedName);
        ASSERT_TRUE(refused.active());
        BoxRecorder boxes;
        EXPECT_FALSE(RegGame::createUninstallEntry()) << refusedName;
        const std::vector<driver::MessageBoxSeen>& seen = boxes.stop();
        ASSERT_EQ(seen.size(), 1u) << refusedName;
        EXPECT_EQ(seen[0].caption, "(REGG (2)) Uninstall Registry Error");
        EXPECT_EQ(seen[0].text, "(REGG (1)) The uninstall registry entry for\r\n\r\n'Starlance "
                                "Dark Tide\r\n\r\ncould not be created");
        // The second value is written only after the first.
        EXPECT_EQ(storedText(kUninstallKey, "UninstallString"), kStoredAbsent) << refusedName;
    }
}

TEST_F(RegGameTest, KeyPathAndValueNameForTheTextTableSearch) {
    char buffer[260];
    // keyPath writes the game key's path into the caller's buffer of the given size.
    RegGame::keyPath(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, kGameKey);
    EXPECT_STREQ(RegGame::installDirValueName(), "Installed To:");
}

} // namespace

// Installing from the CD, playing the installed game, and removing it again with the uninstaller.
#include "CfgParsr.h"
#include "CommandOutput.h"
#include "FileXFer.h"
#include "FolderBoxes.h"
#include "RegGame.h"
#include "Scenario.h"
#include "Scoped.h"
#include "ShellFolders.h"
#include "StoredValues.h"
#include "TempTree.h"
#include "TextIds.h"
#include "resource.h"

#include <shlobj.h>

#include <fstream>
#include <vector>

namespace {

const std::string kGroupFolder = shellProgramGroup();
const std::string kKelvaneFolder = shellFolder(CSIDL_COMMON_PROGRAMS) + "Kelvane\\";
const std::string kDesktopLink = shellDesktopLink();
constexpr const char* kVendorKey = "Software\\Kelvane";
constexpr const char* kOtherProductKey = "Software\\Kelvane\\Other Game";
const std::string kOtherGroupFolder = kKelvaneFolder + "Other Game";
constexpr const char* kEntryName = "Starlance Dark Tide";
constexpr const char* kUninstallKey =
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Starlance Dark Tide";

// The destinations of an install script's records, relative to the install folder.
std::vector<std::string> destinationsOf(const std::string& script) {
    ConfigParser parser;
    parser.load(script.c_str(), false, true);
    std::vector<std::string> destinations;
    char destination[MAX_PATH];
    for (std::int32_t n = 0;
         parser.getRecord(n, nullptr, 0, destination, sizeof destination, nullptr); ++n) {
        destinations.emplace_back(destination);
    }
    return destinations;
}

// The temporary copies of the uninstaller left in the temporary folder.
int temporaryUninstallers() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    WIN32_FIND_DATAA found;
    const FindHandle find(FindFirstFileA((std::string(temp) + "uninstal-*.exe").c_str(), &found));
    if (!find) {
        return 0;
    }
    int count = 0;
    do {
        ++count;
    } while (FindNextFileA(find.get(), &found));
    return count;
}

// Another product of the same maker, with its program group and key, for one scope.
class OtherProduct {
public:
    OtherProduct() {
        HKEY key;
        created = CreateDirectoryA(kOtherGroupFolder.c_str(), nullptr) &&
                  RegCreateKeyExA(HKEY_LOCAL_MACHINE, kOtherProductKey, 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr) == 0;
        if (created) {
            RegCloseKey(key);
        }
    }
    OtherProduct(const OtherProduct&) = delete;
    OtherProduct& operator=(const OtherProduct&) = delete;
    ~OtherProduct() {
        RemoveDirectoryA(kOtherGroupFolder.c_str());
        RemoveDirectoryA(kKelvaneFolder.c_str());
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kOtherProductKey);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kVendorKey);
    }
    bool made() const { return created; }

private:
    bool created = false;
};

class InstallScenario : public Scenario {
protected:
    std::string installFolder() const { return scratchFolder() + "Dark Tide\\"; }

    // Plays the Install button through to the end: the directory typed into the Change the
    // Install Directory dialog, its confirmation, the new-directory question, the copy.
    void installThroughTheDialogs(Program& launcher) {
        answerTheInstallDialogs(launcher);
        // The launcher closes once the install is done.
        EXPECT_EQ(launcher.waitForExit(60000), 0u);
    }

    // The Install button and the dialogs up to the start of the copy.
    void answerTheInstallDialogs(Program& launcher) {
        HWND window = mainWindow(launcher);
        ASSERT_NE(window, nullptr);
        driver::clickControl(window, IDC_INSTALL_PLAY);

        HWND installGame = driver::waitForWindow(launcher.id(), driver::kDialogClass,
                                                 text(TEXT_INSTALL_GAME_TITLE).c_str());
        ASSERT_NE(installGame, nullptr) << "no Install Game dialog";
        screenshot(installGame, "install-game");
        driver::clickControl(installGame, IDC_CHANGE_DIRECTORY);
        HWND change = driver::waitForWindow(launcher.id(), driver::kDialogClass,
                                            text(TEXT_CHANGE_DIRECTORY_TITLE).c_str());
        ASSERT_NE(change, nullptr) << "no Change the Install Directory dialog";
        const std::string typed = installFolder().substr(0, installFolder().size() - 1);
        driver::setControlText(change, IDC_PATH_EDIT, typed);
        driver::clickControl(change, IDOK);
        driver::MessageBoxSeen confirm;
        ASSERT_TRUE(driver::answerMessageBox(launcher.id(), text(TEXT_PRODUCT_NAME).c_str(), IDYES,
                                             confirm))
            << driver::missedEvent();
        EXPECT_EQ(confirm.text, askedAbout(text(TEXT_CONFIRM_PATH), installFolder()));
        ASSERT_TRUE(driver::waitForWindowGone(change)) << driver::missedEvent();
        EXPECT_EQ(driver::controlText(installGame, IDC_INSTALL_PATH), installFolder());

        driver::clickControl(installGame, IDC_INSTALL);
        driver::MessageBoxSeen create;
        ASSERT_TRUE(
            driver::answerMessageBox(launcher.id(), text(TEXT_PRODUCT_NAME).c_str(), IDYES, create))
            << driver::missedEvent();
        EXPECT_EQ(create.text, askedAbout(text(TEXT_CREATE_DIRECTORY), installFolder()));
    }

    void install() {
        Program launcher;
        startLauncher(launcher);
        installThroughTheDialogs(launcher);
    }

    // Started again, the launcher's first button reads label; then it is quit.
    void expectTheLauncherOffers(TextId label) {
        Program again;
        HWND window = startWithMainWindow(again);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(driver::controlText(window, IDC_INSTALL_PLAY), text(label));
        screenshot(window, label == TEXT_PLAY ? "installed" : "removed");
        driver::clickControl(window, IDCANCEL);
        EXPECT_EQ(again.waitForExit(), 0u);
    }

    // Saved games, and files the game writes.
    void addSavedGameAndScores() {
        for (const char* file : {"pilot1.wsg", "scores.sim"}) {
            ASSERT_TRUE(CopyFileA((installFolder() + "readme.txt").c_str(),
                                  (installFolder() + file).c_str(), FALSE))
                << file;
        }
    }

    // The uninstaller runs as a temporary copy of itself: its boxes belong to another process,
    // which started ends once the last box is closed.
    void answerTheUninstaller(const Program& started) {
        driver::MessageBoxSeen confirm;
        ASSERT_TRUE(
            driver::readMessageBox(0, text(TEXT_UNINSTALL_CONFIRM_CAPTION).c_str(), confirm))
            << driver::missedEvent();
        EXPECT_EQ(confirm.text, text(TEXT_UNINSTALL_CONFIRM_1) + " " + text(TEXT_PRODUCT_NAME) +
                                    text(TEXT_UNINSTALL_CONFIRM_2));
        screenshot(confirm.window, "uninstall-confirm");
        driver::clickControl(confirm.window, IDYES);
        ASSERT_TRUE(driver::waitForWindowGone(confirm.window)) << driver::missedEvent();
        driver::MessageBoxSeen savedGames;
        ASSERT_TRUE(
            driver::answerMessageBox(0, text(TEXT_SAVED_GAMES_CAPTION).c_str(), IDYES, savedGames))
            << driver::missedEvent();
        driver::MessageBoxSeen done;
        ASSERT_TRUE(
            driver::answerMessageBox(0, text(TEXT_SAVED_GAMES_RESULT_CAPTION).c_str(), IDOK, done))
            << driver::missedEvent();
        EXPECT_EQ(done.text, text(TEXT_SAVED_GAMES_REMOVED));
        ASSERT_TRUE(started.waitForAllToEnd()) << driver::missedEvent();
    }

    // Wine's own Add/Remove Programs removes the game by its entry's name.
    void removeThroughAddRemovePrograms() {
        Program addRemove;
        ASSERT_TRUE(addRemove.start(systemFolders().system + "\\uninstaller.exe",
                                    std::string("--remove \"") + kEntryName + "\"",
                                    scratchFolder()));
        answerTheUninstaller(addRemove);
        expectEverythingRemoved();
        EXPECT_EQ(addRemove.waitForExit(), 0u);
    }

    void expectEverythingRemoved() {
        // The temporary copy's file goes with the copy's last handle, as the copy ends.
        EXPECT_TRUE(driver::waitUntil([] { return temporaryUninstallers() == 0; },
                                      "the temporary uninstaller deleted"))
            << driver::missedEvent();
        std::string left;
        forEachBelow(installFolder(),
                     [&](const std::string& path, const WIN32_FIND_DATAA&) { left += path + " "; });
        EXPECT_FALSE(pathPresent(installFolder())) << "left: " << left;
        EXPECT_FALSE(pathPresent(kDesktopLink));
        EXPECT_EQ(temporaryUninstallers(), 0);
        EXPECT_FALSE(pathPresent(kGroupFolder));
        EXPECT_FALSE(RegGame::load());
        RegGame::setDefaults();
        EXPECT_FALSE(RegGame::isInstalled());
        const std::string listing = commandOutput("uninstaller --list");
        EXPECT_EQ(listing.find(kEntryName), std::string::npos) << listing;
    }
};

TEST_F(InstallScenario, InstallCopiesRegistersAndLinksTheGame) {
    // Read before the install: it moves the script off the CD.
    const std::vector<std::string> listed = destinationsOf(productFolder() + "maximum.cfg");
    ASSERT_FALSE(listed.empty()) << "the product's maximum.cfg lists no file";
    install();

    for (const std::string& file : listed) {
        EXPECT_TRUE(pathPresent(installFolder() + file)) << file;
    }
    // Copied files leave the source, the archives are moved; setup.exe stays.
    EXPECT_TRUE(pathPresent(productFolder() + "setup.exe"));
    EXPECT_FALSE(pathPresent(productFolder() + "data.tre"));
    EXPECT_FALSE(pathPresent(productFolder() + "Launcher.exe"));

    ASSERT_TRUE(RegGame::load());
    EXPECT_TRUE(RegGame::isInstalled());
    EXPECT_EQ(std::string(RegGame::installDir()), installFolder());
    EXPECT_EQ(RegGame::installSize(), 2);
    // The sample renderer was chosen right after the install.
    EXPECT_STREQ(RegGame::videoCardDescription(), "Software");
    EXPECT_EQ(RegGame::videoCardNumber(), 6);

    EXPECT_TRUE(pathPresent(kGroupFolder + "Starlance Dark Tide.lnk"));
    EXPECT_TRUE(pathPresent(kGroupFolder + "readme.txt"));
    EXPECT_TRUE(pathPresent(kDesktopLink));
    EXPECT_FALSE(pathPresent(oldProgramGroup()));
    EXPECT_FALSE(pathPresent(oldDesktopLink()));

    const std::string entry = commandOutput(std::string("reg query \"") + kUninstallKey + "\"");
    for (const char* value :
         {"DisplayName", "UninstallString", "DisplayIcon", "DisplayVersion", "Publisher",
          "InstallLocation", "EstimatedSize", "NoModify", "NoRepair", "URLInfoAbout"}) {
        EXPECT_NE(entry.find(std::string("    ") + value + "    "), std::string::npos)
            << value << " in\n"
            << entry;
    }

    expectTheLauncherOffers(TEXT_PLAY);
}

// The product's only renderer is one that cannot run here.
TEST_F(InstallScenario, WithoutAUsableRendererTheWarningIsFollowedByTheDirectXSetup) {
    ASSERT_TRUE(CopyFileA(STARLANCE_TEST_RENDERER, (productFolder() + "gl_6.dll").c_str(), FALSE));
    std::ofstream(productFolder() + "gl_6.cfg") << "detect=0\n";
    std::ofstream(productFolder() + "maximum.cfg", std::ios::app) << "gl_6.cfg        \"\"\n";
    const std::string record = scratchFolder() + "dxsetup.txt";
    ScopedEnvironment recordTo("STARLANCE_RECORD", record);
    Program launcher;
    startLauncher(launcher);
    answerTheInstallDialogs(launcher);

    driver::MessageBoxSeen warning;
    ASSERT_TRUE(
        driver::readMessageBox(launcher.id(), text(TEXT_NO_RENDERER_CAPTION).c_str(), warning))
        << driver::missedEvent();
    EXPECT_EQ(warning.text, text(TEXT_NO_RENDERER_1) + "\r\n" + text(TEXT_NO_RENDERER_2));
    EXPECT_FALSE(pathPresent(record)) << "the DirectX setup ran before the warning was closed";
    driver::clickControl(warning.window, IDOK);
    EXPECT_EQ(waitForLines(record, 2),
              "DxSetup\\Setup.exe DirectX v5.0 Setup\n" + productFolder() + "DxSetup\n");
    EXPECT_EQ(launcher.waitForExit(60000), 0u);
}

TEST_F(InstallScenario, TheLauncherUninstallRemovesEverythingAndItself) {
    install();
    addSavedGameAndScores();
    // What an installation by an earlier build left below the Windows directory.
    const std::string leftovers[] = {oldProgramGroup() + "readme.txt",
                                     oldProgramGroup() + "Starlance Dark Tide.lnk",
                                     oldDesktopLink()};
    for (const std::string& file : leftovers) {
        SHCreateDirectoryExA(nullptr, file.substr(0, file.rfind('\\')).c_str(), nullptr);
        ASSERT_TRUE(CopyFileA((installFolder() + "readme.txt").c_str(), file.c_str(), FALSE))
            << file;
    }
    // The desktop icon goes only as a shortcut into the installation, as the earlier build made it.
    ASSERT_TRUE(FileTransfer::createShortcut((installFolder() + "DarkTide.exe").c_str(),
                                             oldDesktopLink().c_str(), "Starlance Dark Tide"));
    const std::string listing = commandOutput("uninstaller --list");
    EXPECT_NE(listing.find(kEntryName), std::string::npos) << listing;

    Program launcher;
    HWND window = startWithMainWindow(launcher);
    ASSERT_NE(window, nullptr);
    driver::clickControl(window, IDC_UNINSTALL);
    EXPECT_EQ(launcher.waitForExit(), 1u);
    answerTheUninstaller(launcher);
    expectEverythingRemoved();
    EXPECT_FALSE(pathPresent(kKelvaneFolder)) << "it held nothing else";
    for (const std::string& file : leftovers) {
        EXPECT_FALSE(pathPresent(file)) << file;
    }
    EXPECT_FALSE(pathPresent(windowsFolder("Start Menu\\Programs\\Kelvane")));
    removeTree(windowsFolder("Start Menu"));
    removeTree(windowsFolder("Desktop"));
    EXPECT_FALSE(keyExists(kVendorKey)) << "it held nothing else";

    // From a CD whose archives the install did not move away.
    const std::string cd = productFolder().substr(0, productFolder().size() - 1);
    ASSERT_TRUE(copyTree(STARLANCE_SAMPLE_PRODUCT, cd));
    expectTheLauncherOffers(TEXT_INSTALL);
}

TEST_F(InstallScenario, WinesAddRemoveProgramsUninstallsAndKeepsAnotherProduct) {
    install();
    addSavedGameAndScores();
    OtherProduct other;
    ASSERT_TRUE(other.made());
    removeThroughAddRemovePrograms();
    EXPECT_TRUE(pathPresent(kOtherGroupFolder));
    EXPECT_TRUE(keyExists(kVendorKey));
}

// Runs only inside tests/e2e/menu-builder-scenario: a prefix of its own whose menu builder is on,
// with the Linux desktop's folders in a scratch folder.
class MenuBuilderScenario : public InstallScenario {
protected:
    static std::string environment(const char* name) {
        char value[MAX_PATH];
        const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
        return length > 0 && length < sizeof value ? std::string(value) + "\\" : "";
    }

    // Waits until the file is there (present) or gone; whether it got so.
    static bool waitUntil(const std::string& path, bool present) {
        return driver::waitUntil([&] { return pathPresent(path) == present; },
                                 path + (present ? " made" : " deleted"));
    }

    // Leaves a copy of the shortcut and what lnkinfo must read in it for the calling script.
    void leaveForLnkinfo(const std::string& link, const char* name, const std::string& target,
                         const std::string& description) {
        const std::string left = environment("STARLANCE_LEFT") + name;
        ASSERT_TRUE(CopyFileA(link.c_str(), (left + ".lnk").c_str(), FALSE)) << link;
        std::ofstream expected(left + ".expected");
        expected << "Local path: " << target << "\n"
                 << "Working directory: " << installFolder().substr(0, installFolder().size() - 1)
                 << "\n"
                 << "Description: " << description << "\n";
    }
};

TEST_F(MenuBuilderScenario, TheGroupIsInTheDesktopsMenuAndTheIconOnItsDesktopUntilRemoved) {
    const std::string menu = environment("STARLANCE_MENU_ENTRIES");
    ASSERT_NE(menu, "") << "run through tests/e2e/menu-builder-scenario";
    const std::string entries[] = {
        menu + "Programs\\Kelvane\\SL Dark Tide\\Starlance Dark Tide.desktop",
        // Wine's own desktop folder is the Linux desktop.
        shellFolder(CSIDL_DESKTOPDIRECTORY) + "Dark Tide.desktop",
    };
    install();
    for (const std::string& entry : entries) {
        ASSERT_TRUE(waitUntil(entry, true)) << entry;
        EXPECT_NE(readFile(entry).find("[Desktop Entry]"), std::string::npos) << entry;
    }
    EXPECT_NE(readFile(entries[0]).find("Name=Starlance Dark Tide"), std::string::npos);
    leaveForLnkinfo(kGroupFolder + "Starlance Dark Tide.lnk", "group",
                    installFolder() + "Launcher.exe", text(TEXT_LAUNCHER_SHORTCUT_DESCRIPTION));
    leaveForLnkinfo(kDesktopLink, "desktop", installFolder() + "DarkTide.exe",
                    text(TEXT_PRODUCT_NAME));

    addSavedGameAndScores();
    removeThroughAddRemovePrograms();
    // Wine drops the entries of removed shortcuts when its session starts, as this does; its
    // menu builder is a 64-bit program only.
    Program refresh;
    ASSERT_TRUE(
        refresh.start(windowsFolder("sysnative\\winemenubuilder.exe"), "-r", productFolder()));
    EXPECT_EQ(refresh.waitForExit(), 0u);
    for (const std::string& entry : entries) {
        EXPECT_TRUE(waitUntil(entry, false)) << entry;
    }
}

TEST_F(InstallScenario, AnUninstallerThatCannotCopyItselfFailsAndRemovesNothing) {
    recordInstallation(scratchFolder(), {"uninstal.exe"});
    const std::string missing = scratchFolder() + "no temp\\";
    ScopedEnvironment tmp("TMP", missing);
    ScopedEnvironment temp("TEMP", missing);
    Program uninstaller;
    ASSERT_TRUE(uninstaller.start(scratchFolder() + "uninstal.exe", "", scratchFolder()));
    EXPECT_EQ(uninstaller.waitForExit(), 2u);
    EXPECT_TRUE(pathPresent(scratchFolder() + "uninstal.exe"));
    RegGame::setDefaults();
    EXPECT_TRUE(RegGame::load());
}

// The uninstaller works on the folder it was started from, not on what a record says or lacks.
class UninstallerScenario : public InstallScenario {
protected:
    // The uninstaller with its texts in folder, started from there; its boxes are another
    // process's (the temporary copy's), whose outcome it waits for.
    void startUninstaller(Program& uninstaller, const std::string& folder) {
        for (const char* file : {"uninstal.exe", "install.iff"}) {
            ASSERT_TRUE(CopyFileA((productFolder() + file).c_str(), (folder + file).c_str(), FALSE))
                << file;
        }
        ASSERT_TRUE(uninstaller.start(folder + "uninstal.exe", "", folder));
    }
    // The one box the uninstaller shows, closed with OK, when it refuses; then it ends with its
    // failure code.
    std::string refusal(Program& uninstaller) {
        driver::MessageBoxSeen box;
        EXPECT_TRUE(
            driver::answerMessageBox(0, text(TEXT_UNINSTALL_DECLINED_CAPTION).c_str(), IDOK, box))
            << driver::missedEvent();
        EXPECT_EQ(uninstaller.waitForExit(), 2u);
        return box.text;
    }
    static void plant(const std::string& file) {
        SHCreateDirectoryExA(nullptr, file.substr(0, file.rfind('\\')).c_str(), nullptr);
        std::ofstream(file) << "the player's";
    }
};

// Without a record, nothing says the folder's files are the game's: the uninstaller tells so and
// removes nothing, here or in the default directory.
TEST_F(UninstallerScenario, WithoutARecordItRemovesNothing) {
    RegGame::setDefaults();
    const std::string elsewhere = std::string(RegGame::installDir()) + "scores.sim";
    plant(elsewhere);
    recordInstallation(installFolder(), {"maximum.cfg", "readme.txt", "DarkTide.exe"});
    plant(installFolder() + "pilot.dkt");
    RegGame::remove();
    Program uninstaller;
    startUninstaller(uninstaller, installFolder());
    EXPECT_EQ(refusal(uninstaller), text(TEXT_NOT_RECORDED_HERE) + "\r\n" + installFolder() +
                                        "\r\n\r\n" + text(TEXT_UNINSTALL_DECLINED));
    for (const char* file : {"setup.exe", "maximum.cfg", "readme.txt", "DarkTide.exe", "pilot.dkt",
                             "uninstal.exe", "install.iff"}) {
        EXPECT_TRUE(pathPresent(installFolder() + file)) << file;
    }
    EXPECT_TRUE(pathPresent(elsewhere));
    removeTree("C:\\Games");
}

TEST_F(UninstallerScenario, ARecordOfAnotherFolderIsToldAndNothingChanges) {
    const std::string recorded = scratchFolder() + "Recorded\\";
    recordInstallation(recorded, {"maximum.cfg"});
    recordInstallation(installFolder(), {"maximum.cfg"});
    RegGame::setInstallDir(recorded.c_str());
    ASSERT_TRUE(RegGame::save());
    Program uninstaller;
    startUninstaller(uninstaller, installFolder());
    EXPECT_EQ(refusal(uninstaller), text(TEXT_RECORDED_ELSEWHERE) + "\r\n" + recorded + "\r\n" +
                                        text(TEXT_RECORDED_ELSEWHERE_ADVICE) + "\r\n\r\n" +
                                        text(TEXT_UNINSTALL_DECLINED));
    for (const std::string& folder : {recorded, installFolder()}) {
        for (const char* file : {"setup.exe", "maximum.cfg"}) {
            EXPECT_TRUE(pathPresent(folder + file)) << folder << file;
        }
    }
    EXPECT_TRUE(pathPresent(installFolder() + "uninstal.exe"));
    RegGame::setDefaults();
    EXPECT_TRUE(RegGame::load());
    EXPECT_EQ(std::string(RegGame::installDir()), recorded);
}

// Started from a drive root that the record names too: nothing is touched.
TEST_F(UninstallerScenario, ADriveRootIsNotUninstalled) {
    const std::string root = "X:\\";
    recordInstallation(root, {"maximum.cfg"});
    plant(root + "notes.dkt");
    plant(root + "OtherGame\\saves\\slot1.wsg");
    Program uninstaller;
    startUninstaller(uninstaller, root);
    EXPECT_EQ(refusal(uninstaller), text(TEXT_BAD_PATH_1) + "\r\n" + root + "\r\n" +
                                        text(TEXT_UNSAFE_RECORDED_DIRECTORY) + "\r\n\r\n" +
                                        text(TEXT_UNINSTALL_DECLINED));
    for (const char* file : {"notes.dkt", "OtherGame\\saves\\slot1.wsg", "setup.exe"}) {
        EXPECT_TRUE(pathPresent(root + file)) << file;
    }
    RegGame::setDefaults();
    EXPECT_TRUE(RegGame::load());
    for (const char* file :
         {"notes.dkt", "OtherGame", "setup.exe", "maximum.cfg", "uninstal.exe", "install.iff"}) {
        removeTree(root + file);
        DeleteFileA((root + file).c_str());
    }
}

TEST_F(InstallScenario, ACommandLineLetterMovesTheSourceDrive) {
    // On drive Q there is no game: measuring the files to copy fails on the first one.
    Program launcher;
    HWND window = startWithMainWindow(launcher, "Q");
    ASSERT_NE(window, nullptr);
    driver::clickControl(window, IDC_INSTALL_PLAY);
    driver::MessageBoxSeen box;
    ASSERT_TRUE(driver::answerMessageBox(launcher.id(), "Fatal", IDOK, box))
        << driver::missedEvent();
    EXPECT_EQ(box.text.rfind("(FIO (4)) FileIo::open !open 'Q:\\", 0), 0u) << box.text;
    EXPECT_EQ(launcher.waitForExit(), 3u);
}

TEST_F(InstallScenario, ACommandLineNotStartingWithALetterChangesNothing) {
    for (const char* arguments : {"7", "\"E:\\\""}) {
        Program launcher;
        HWND window = startWithMainWindow(launcher, arguments);
        ASSERT_NE(window, nullptr);
        driver::clickControl(window, IDC_INSTALL_PLAY);
        HWND installGame = driver::waitForWindow(launcher.id(), driver::kDialogClass,
                                                 text(TEXT_INSTALL_GAME_TITLE).c_str());
        ASSERT_NE(installGame, nullptr) << arguments;
        driver::clickControl(installGame, IDCANCEL);
        driver::MessageBoxSeen box;
        ASSERT_TRUE(driver::answerMessageBox(
            launcher.id(), text(TEXT_INSTALL_NOT_STARTED_CAPTION).c_str(), IDOK, box))
            << driver::missedEvent();
        EXPECT_EQ(box.text, text(TEXT_INSTALL_NOT_STARTED));
        EXPECT_EQ(launcher.waitForExit(), 0u) << arguments;
    }
}

} // namespace

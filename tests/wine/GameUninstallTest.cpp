// Game::uninstall on a hand-made installation: the questions it asks, what it keeps and what goes.
#include "BoxAnswer.h"
#include "BoxRecorder.h"
#include "FileXFer.h"
#include "Game.h"
#include "InstallerTest.h"
#include "RegGame.h"
#include "ShellFolders.h"
#include "TempTree.h"
#include "TextIds.h"
#include "Translate.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Relative to the tree, with a trailing backslash so file names can be appended directly.
constexpr const char* kInstalled = "Dark Tide\\";

// A file at an absolute path, with its folders.
bool plant(const std::string& path) {
    // Everything before the last backslash is the folder; SHCreateDirectoryExA makes every missing
    // level, and its result goes unchecked because a folder that already exists is fine.
    const std::string folder = path.substr(0, path.rfind('\\'));
    SHCreateDirectoryExA(nullptr, folder.c_str(), nullptr);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(file);
    // Success is judged only by whether the file could be created.
    return file != INVALID_HANDLE_VALUE;
}

std::string contentOf(const std::string& path) {
    // Reads every byte, binary; a file that cannot be opened reads as empty.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool present(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The same shortcut traces the install test clears, without the install root.
void removeShortcutTraces() {
    removeTree(shellFolder(CSIDL_COMMON_PROGRAMS) + "Kelvane");
    DeleteFileA(shellDesktopLink().c_str());
    removeTree(windowsFolder("Start Menu"));
    removeTree(windowsFolder("Desktop"));
}

class GameUninstallTest : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        // Keeps the walk up through emptied folders inside the tree.
        tree.write("keep.txt");
        // The script lists setup.exe, DarkTide.exe, itself and movies\Intro.MPG; scores.sim and
        // apps.cfg are written beside them without being listed.
        tree.write("Dark Tide\\maximum.cfg", "setup.exe \"\"\r\nDarkTide.exe \"\"\r\n"
                                             "maximum.cfg \"\"\r\n"
                                             "movies\\Intro.MPG movies\r\n");
        for (const char* file :
             {"setup.exe", "DarkTide.exe", "movies\\Intro.MPG", "scores.sim", "apps.cfg"}) {
            tree.write(std::string(kInstalled) + file);
        }
        // Defaults first so no value from an earlier test leaks into the saved record.
        RegGame::setDefaults();
        RegGame::setInstallDir(folder.c_str());
        RegGame::setInstalled(true);
        RegGame::setInstallSize(2);
        ASSERT_TRUE(RegGame::save());
        // The default list: files the game writes into the installation.
        RegGame::loadExtraFiles();
    }
    void TearDown() override {
        // Removes the record whether or not the test's uninstall did.
        RegGame::remove();
        InstallerTest::TearDown();
    }

    // Takes a path relative to the installation folder.
    bool installed(const std::string& file) const { return tree.exists(kInstalled + file); }

    TempTree tree{"uninstall"};
    // Declared after tree, which it is built from.
    const std::string folder = tree.path(kInstalled);
};

TEST_F(GameUninstallTest, DecliningRemovesNothing) {
    // A saved game that declining must leave.
    tree.write("Dark Tide\\pilot.wsg");
    // Each BoxAnswer answers the box with its caption: No to the confirmation, then OK to the
    // declined notice.
    BoxAnswer confirm(IDNO, translate(TEXT_UNINSTALL_CONFIRM_CAPTION));
    BoxAnswer declined(IDOK, translate(TEXT_UNINSTALL_DECLINED_CAPTION));
    // With true the confirmation is asked; the other tests pass false and record no such box.
    EXPECT_EQ(Game::uninstall(true), UninstallResult::NotStarted);
    EXPECT_EQ(confirm.seen().text, std::string(translate(TEXT_UNINSTALL_CONFIRM_1)) + " " +
                                       translate(TEXT_PRODUCT_NAME) +
                                       translate(TEXT_UNINSTALL_CONFIRM_2));
    EXPECT_EQ(declined.seen().text, translate(TEXT_UNINSTALL_DECLINED));
    for (const char* file :
         {"DarkTide.exe", "maximum.cfg", "movies\\Intro.MPG", "scores.sim", "pilot.wsg"}) {
        EXPECT_TRUE(installed(file)) << file;
    }
    // Reloaded from the registry after defaults, so the checks see the stored record rather than
    // what is in memory.
    RegGame::setDefaults();
    EXPECT_TRUE(RegGame::load());
    EXPECT_TRUE(RegGame::isInstalled());
}

TEST_F(GameUninstallTest, SavedGamesKeptWithNoStayWithTheirFolders) {
    // Saved games in subfolders of both kinds, plus a .dkt file at the top.
    tree.write("Dark Tide\\pilots\\ace.wsg");
    tree.write("Dark Tide\\campaign\\late\\second.gsw");
    tree.write("Dark Tide\\pilot.dkt");
    BoxAnswer question(IDNO, translate(TEXT_SAVED_GAMES_CAPTION));
    BoxAnswer result(IDOK, translate(TEXT_SAVED_GAMES_RESULT_CAPTION));
    // With no confirmation asked, the first box is the saved-games question, answered No.
    EXPECT_EQ(Game::uninstall(false), UninstallResult::Completed);
    EXPECT_EQ(question.seen().text, translate(TEXT_SAVED_GAMES_FOUND));
    EXPECT_EQ(result.seen().text, translate(TEXT_SAVED_GAMES_KEPT));
    // Kept saved games keep their folders, while the .dkt file goes with the rest.
    EXPECT_TRUE(installed("pilots\\ace.wsg"));
    EXPECT_TRUE(installed("campaign\\late\\second.gsw"));
    for (const char* file :
         {"DarkTide.exe", "maximum.cfg", "movies", "scores.sim", "apps.cfg", "pilot.dkt"}) {
        EXPECT_FALSE(installed(file)) << file;
    }
    EXPECT_FALSE(RegGame::isInstalled());
    // The record is gone from the registry: loading fails.
    EXPECT_FALSE(RegGame::load());
}

TEST_F(GameUninstallTest, WithoutSavedGamesNothingIsAskedAndTheEmptiedFolderGoes) {
    // An extra file beside a script file: its folder empties only when it goes first.
    const std::string extra = tree.write("Dark Tide\\movies\\player.bin");
    // The file goes on the registry's extra-file list.
    RegGame::addExtraFile(extra.c_str());
    // A file named in neither list, which goes anyway: the whole folder is gone afterwards.
    tree.write("Dark Tide\\episode.bin");
    BoxRecorder boxes;
    EXPECT_EQ(Game::uninstall(false), UninstallResult::Completed);
    // No saved games, so no question and no result box.
    EXPECT_EQ(boxes.stop().size(), 0u);
    EXPECT_FALSE(tree.exists("Dark Tide")) << "no *.dkt file must still let the folder go";
    // The tree's top file stays, so the removal of emptied folders stopped at the tree.
    EXPECT_TRUE(tree.exists("keep.txt"));
}

// An installation of this build beside the leftovers of one made by an earlier build, and another
// product of the same maker that keeps its group.
TEST_F(GameUninstallTest, TheShortcutsGoFromTheShellsFoldersAndFromWhereEarlierBuildsPutThem) {
    removeShortcutTraces();
    // The script naming readme.txt in the group.
    tree.write("Dark Tide\\programs.cfg", "readme.txt \"\"\r\n");
    // The same two files in the shell's group and in the older location; each must go.
    const std::string groupFiles[] = {
        shellProgramGroup() + "readme.txt",
        shellProgramGroup() + "Starlance Dark Tide.lnk",
        oldProgramGroup() + "readme.txt",
        oldProgramGroup() + "Starlance Dark Tide.lnk",
    };
    for (const std::string& path : groupFiles) {
        ASSERT_TRUE(plant(path)) << path;
    }
    const std::string desktopLinks[] = {shellDesktopLink(), oldDesktopLink()};
    for (const std::string& link : desktopLinks) {
        ASSERT_TRUE(plant(link)) << link;
        // Real shortcuts to this installation's game, which a same-named shortcut leading
        // elsewhere is not.
        ASSERT_TRUE(FileTransfer::createShortcut((folder + "DarkTide.exe").c_str(), link.c_str(),
                                                 "the game"))
            << link;
    }
    // Another product under the same maker folder, which must keep it.
    const std::string otherProduct = shellFolder(CSIDL_COMMON_PROGRAMS) + "Kelvane\\Other\\a.lnk";
    ASSERT_TRUE(plant(otherProduct));
    BoxRecorder boxes;
    EXPECT_EQ(Game::uninstall(false), UninstallResult::Completed);
    EXPECT_EQ(boxes.stop().size(), 0u);
    for (const std::string& path : groupFiles) {
        EXPECT_FALSE(present(path)) << path;
    }
    for (const std::string& path : desktopLinks) {
        EXPECT_FALSE(present(path)) << path;
    }
    EXPECT_FALSE(present(shellProgramGroup()));
    // The older maker folder goes only because nothing else was left in it.
    EXPECT_FALSE(present(windowsFolder("Start Menu\\Programs\\Kelvane"))) << "it held nothing else";
    EXPECT_TRUE(present(otherProduct));
}

// A shortcut of the same name that leads elsewhere is the player's own, made for something else:
// it stays, whatever it is (a shortcut to another program, or no shortcut at all).
TEST_F(GameUninstallTest, ThePlayersOwnDesktopShortcutOfTheSameNameStays) {
    removeShortcutTraces();
    const std::string link = shellDesktopLink();
    const std::string other = tree.write("Other Game\\DarkTide.exe");
    // True plants a shortcut to another game, false an empty file of the link's name.
    for (const bool shortcut : {true, false}) {
        ASSERT_TRUE(plant(link));
        if (shortcut) {
            ASSERT_TRUE(FileTransfer::createShortcut(other.c_str(), link.c_str(), "mine"));
        }
        // Compared byte for byte after the uninstall.
        const std::string before = contentOf(link);
        EXPECT_EQ(Game::uninstall(false), UninstallResult::Completed) << shortcut;
        EXPECT_EQ(contentOf(link), before) << shortcut;
        // Put back what the next round removes.
        RegGame::setInstallDir(folder.c_str());
        tree.write("Dark Tide\\setup.exe");
    }
    // The planted link is removed here, since uninstall leaves it.
    DeleteFileA(link.c_str());
}

// A file held open without leave to delete it (as a running game holds its archive) stays: the
// player is told which, and the record and what a second run needs stay until that run, after
// the file is let go, removes the rest.
TEST_F(GameUninstallTest, AFileThatCannotBeDeletedKeepsTheRecordUntilASecondRunFinishes) {
    const std::string held = folder + "DarkTide.exe";
    // Sharing read alone, without FILE_SHARE_DELETE, makes every delete of the file fail while the
    // handle is open.
    HANDLE file = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    {
        BoxRecorder boxes;
        EXPECT_EQ(Game::uninstall(false), UninstallResult::Incomplete);
        // stop ends the recording and gives the boxes seen.
        const auto& seen = boxes.stop();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, translate(TEXT_UNINSTALL_INCOMPLETE_CAPTION));
        EXPECT_EQ(seen[0].text, std::string(translate(TEXT_UNINSTALL_INCOMPLETE)) + "\r\n\r\n" +
                                    held + "\r\n\r\n" +
                                    translate(TEXT_UNINSTALL_INCOMPLETE_ADVICE));
    }
    EXPECT_TRUE(installed("DarkTide.exe"));
    for (const char* file : {"setup.exe", "maximum.cfg"}) {
        EXPECT_TRUE(installed(file)) << file << " is needed by the second run";
    }
    // Files not needed by the second run go in the first.
    for (const char* file : {"movies", "scores.sim", "apps.cfg"}) {
        EXPECT_FALSE(installed(file)) << file;
    }
    // Reloaded so the registry, not memory, shows the record kept.
    RegGame::setDefaults();
    ASSERT_TRUE(RegGame::load());
    EXPECT_TRUE(RegGame::isInstalled());

    // Closed before the second run, so this time the file can go.
    CloseHandle(file);
    BoxRecorder boxes;
    EXPECT_EQ(Game::uninstall(false), UninstallResult::Completed);
    EXPECT_EQ(boxes.stop().size(), 0u);
    EXPECT_FALSE(tree.exists("Dark Tide"));
    EXPECT_FALSE(RegGame::load());
}

TEST_F(GameUninstallTest, ManyFilesThatStayAreNamedByTheFirstFew) {
    std::string script = "setup.exe \"\"\r\nmaximum.cfg \"\"\r\n";
    std::vector<HANDLE> held;
    // Seven listed files, each held open so none can be deleted.
    for (int i = 0; i < 7; ++i) {
        const std::string name = "data" + std::to_string(i) + ".tre";
        tree.write(kInstalled + name);
        script += name + " \"\"\r\n";
        held.push_back(CreateFileA((folder + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
    }
    tree.write("Dark Tide\\maximum.cfg", script);
    BoxRecorder boxes;
    EXPECT_EQ(Game::uninstall(false), UninstallResult::Incomplete);
    // Released after the uninstall but before the boxes are checked.
    for (HANDLE file : held) {
        CloseHandle(file);
    }
    const auto& seen = boxes.stop();
    ASSERT_EQ(seen.size(), 1u);
    std::string names;
    // Only data0 to data4 are named, each on its own line; data5 and data6 are covered by the
    // "more" line.
    for (int i = 0; i < 5; ++i) {
        names += folder + "data" + std::to_string(i) + ".tre\r\n";
    }
    EXPECT_EQ(seen[0].text, std::string(translate(TEXT_UNINSTALL_INCOMPLETE)) + "\r\n\r\n" + names +
                                translate(TEXT_UNINSTALL_INCOMPLETE_MORE) + "\r\n\r\n" +
                                translate(TEXT_UNINSTALL_INCOMPLETE_ADVICE));
}

// The extra-file list is in the registry, where other programs and damage reach it: only files
// inside the installation go.
TEST_F(GameUninstallTest, ExtraFilesOutsideTheInstallationOrNamingFoldersStay) {
    const std::string outside[] = {
        tree.write("thesis.txt", "the player's"),
        tree.write("Dark Tide Notes\\letter.txt", "the player's"),
        tree.write("Dark Tide\\..\\keep2.txt", "the player's"),
    };
    tree.makeFolder("Dark Tide\\saves");
    tree.write("Dark Tide\\saves\\ace.wsg");
    const std::string inside = tree.write("Dark Tide\\PLAYER.BIN");
    for (const std::string& path :
         {outside[0], outside[1], folder + "..\\keep2.txt", folder + "saves", folder + "saves\\",
          std::string(folder.substr(0, folder.size() - 1)), inside}) {
        RegGame::addExtraFile(path.c_str());
    }
    // No to the saved-games question, so the saves folder and its file stay although the folder is
    // on the list.
    BoxAnswer question(IDNO, translate(TEXT_SAVED_GAMES_CAPTION));
    BoxAnswer result(IDOK, translate(TEXT_SAVED_GAMES_RESULT_CAPTION));
    EXPECT_EQ(Game::uninstall(false), UninstallResult::Completed);
    for (const std::string& path : outside) {
        EXPECT_TRUE(present(path)) << path;
    }
    EXPECT_TRUE(installed("saves\\ace.wsg"));
    // Only the file inside the installation goes.
    EXPECT_FALSE(installed("PLAYER.BIN"));
}

// The system's listing also matches short names made up for longer ones: "keep.dktx" is
// listed for "*.dkt". Only the player's own look-alikes are left.
TEST_F(GameUninstallTest, LookAlikesOfTheGamesPatternsStay) {
    const char* lookAlikes[] = {"keep.dktx", "keep2.dkt_backup", "letter.wsgold",
                                "saves\\old.gswx"};
    for (const char* file : lookAlikes) {
        tree.write(std::string(kInstalled) + file);
    }
    tree.write("Dark Tide\\pilot.dkt");
    tree.write("Dark Tide\\saves\\ace.wsg");
    // Yes removes the saved games, so the result box reports removal.
    BoxAnswer question(IDYES, translate(TEXT_SAVED_GAMES_CAPTION));
    BoxAnswer result(IDOK, translate(TEXT_SAVED_GAMES_RESULT_CAPTION));
    EXPECT_EQ(Game::uninstall(false), UninstallResult::Completed);
    EXPECT_EQ(result.seen().text, translate(TEXT_SAVED_GAMES_REMOVED));
    for (const char* file : lookAlikes) {
        EXPECT_TRUE(installed(file)) << file;
    }
    // The real saved games and scores.sim go, while the look-alikes above stay.
    for (const char* file : {"pilot.dkt", "saves\\ace.wsg", "scores.sim"}) {
        EXPECT_FALSE(installed(file)) << file;
    }
}

} // namespace

// FileTransfer on a scratch tree: copies, deletions with their folder walks, pattern searches
// and shortcuts read back through the shell link object.
#include "BoxAnswer.h"
#include "FileXFer.h"
#include "HwndStck.h"
#include "InstallerTest.h"
#include "ShellLink.h"
#include "TempTree.h"
#include "TextIds.h"
#include "Translate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Each test gets a scratch tree of its own; tree.path gives full paths inside it.
class FileTransferTest : public InstallerTest {
protected:
    TempTree tree{"filexfer"};
};

// Deletes as the uninstall does, taking emptied folders up to folder's parent; true when every
// match went.
bool deleteFileTypes(const char* pattern, const std::string& folder,
                     UndeletedFiles* undeleted = nullptr) {
    // folder must end in a backslash: the search starts before it, so "C:\t\game\" keeps "C:\t\",
    // the folder's parent.
    const std::string kept = folder.substr(0, folder.find_last_of('\\', folder.size() - 2) + 1);
    // Gives the call somewhere to record what stayed when the caller does not ask.
    UndeletedFiles ignored;
    return FileTransfer::deleteFileTypesInPathAndBelow(pattern, folder.c_str(), kept.c_str(),
                                                       undeleted != nullptr ? *undeleted : ignored);
}

// Both a missing destination and an existing read-only one must be copied over, and neither copy
// may stay read-only like the source.
TEST_F(FileTransferTest, CopyMakesTheFoldersAndLeavesAWritableCopy) {
    const std::string source = tree.write("cd\\data.tre", "from the disc");
    SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_READONLY);
    // old.tre is made read-only so that the copy has to write over a read-only file.
    tree.write("games\\old.tre", "older");
    SetFileAttributesA(tree.path("games\\old.tre").c_str(), FILE_ATTRIBUTE_READONLY);

    // The first destination needs three folders that do not yet exist, which copyFile makes.
    for (const char* destination : {"games\\Dark Tide\\movies\\data.tre", "games\\old.tre"}) {
        ASSERT_TRUE(FileTransfer::copyFile(source.c_str(), tree.path(destination).c_str(), true))
            << destination;
        EXPECT_EQ(tree.read(destination), "from the disc") << destination;
        const DWORD attributes = GetFileAttributesA(tree.path(destination).c_str());
        EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u) << destination;
    }
}

// The box comes even with false as the last argument; its text is the translated message, a blank
// line, then the source in parentheses.
TEST_F(FileTransferTest, AFailedCopyShowsTheCopyMessage) {
    const std::string source = tree.path("cd\\absent.dat");
    BoxAnswer answer(IDOK);
    EXPECT_FALSE(FileTransfer::copyFile(source.c_str(), tree.path("absent.dat").c_str(), false));
    EXPECT_EQ(answer.seen().caption, translate(TEXT_COPY_FAILED_CAPTION));
    EXPECT_EQ(answer.seen().text,
              std::string(translate(TEXT_COPY_FAILED)) + "\r\n\r\n(" + source + ")");
    EXPECT_FALSE(tree.exists("absent.dat"));
}

// Cases: an existing folder again counts as made; a path ending in a name makes only the folders
// before the last backslash; a path through a file fails and makes nothing; a drive that does not
// exist fails too.
TEST_F(FileTransferTest, CreateDirectoryPathMakesEachFolderFromTheRootOut) {
    struct Case {
        const char* path;
        bool created;
        const char* folder; // the deepest folder that must exist afterwards
        const char* absent; // what must not have been made
    };
    tree.write("a file");
    const Case cases[] = {
        {"Games\\Dark Tide\\", true, "Games\\Dark Tide", nullptr},
        {"Games\\Dark Tide\\", true, "Games\\Dark Tide", nullptr},
        {"x\\y\\readme.txt", true, "x\\y", "x\\y\\readme.txt"},
        {"a file\\sub\\", false, nullptr, "a file\\sub"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileTransfer::createDirectoryPath(tree.path(c.path).c_str()), c.created)
            << c.path;
        if (c.folder != nullptr) {
            const DWORD attributes = GetFileAttributesA(tree.path(c.folder).c_str());
            EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES &&
                        (attributes & FILE_ATTRIBUTE_DIRECTORY))
                << c.path;
        }
        if (c.absent != nullptr) {
            EXPECT_FALSE(tree.exists(c.absent)) << c.path;
        }
    }
    EXPECT_FALSE(FileTransfer::createDirectoryPath("Q:\\no drive\\here\\"));
}

// After the file goes, each folder it leaves empty goes too, up to but not including kept: A\B and
// A go, K\L goes but K stays for keep.txt.
TEST_F(FileTransferTest, DeletingAFileRemovesTheFoldersItEmpties) {
    tree.write("A\\B\\only.txt");
    tree.write("K\\keep.txt");
    tree.write("K\\L\\only.txt");
    const std::string kept = tree.root();
    EXPECT_TRUE(FileTransfer::deleteFile(tree.path("A\\B\\only.txt").c_str(), kept.c_str(), true));
    EXPECT_FALSE(tree.exists("A"));
    EXPECT_TRUE(FileTransfer::deleteFile(tree.path("K\\L\\only.txt").c_str(), kept.c_str(), true));
    EXPECT_FALSE(tree.exists("K\\L"));
    EXPECT_TRUE(tree.exists("K\\keep.txt"));
    // Without a kept folder the emptied folder stays, and so does the kept one itself.
    tree.write("M\\only.txt");
    EXPECT_TRUE(FileTransfer::deleteFile(tree.path("M\\only.txt").c_str(), nullptr, true));
    EXPECT_TRUE(tree.exists("M"));
    tree.write("N\\only.txt");
    EXPECT_TRUE(
        FileTransfer::deleteFile(tree.path("N\\only.txt").c_str(), tree.path("N\\").c_str(), true));
    EXPECT_TRUE(tree.exists("N"));
}

// With true as the last argument each failure shows a box with the coded caption and text below.
TEST_F(FileTransferTest, FailedDeletionsAreReportedWhenAsked) {
    const std::string file = tree.path("absent.txt");
    {
        BoxAnswer answer(IDOK);
        EXPECT_FALSE(FileTransfer::deleteFile(file.c_str(), nullptr, true));
        EXPECT_EQ(answer.seen().caption, "(FXF (3)) Delete File Error");
        EXPECT_EQ(answer.seen().text, "(FXF (0)) FileTransfer Error: !DeleteFile: '" + file + "'");
    }
    tree.write("full\\file.txt");
    const std::string folder = tree.path("full");
    BoxAnswer answer(IDOK);
    EXPECT_FALSE(FileTransfer::deleteDirectory(folder.c_str(), true));
    EXPECT_EQ(answer.seen().caption, "(FXF (4)) FileTransfer::deleteDirectory");
    // 145 is the system's error for a folder that is not empty.
    EXPECT_EQ(answer.seen().text, "!deleteDirectory '" + folder + "' (error code: 145)");
}

// C, B and A are each removed once empty, deepest first; top stays because it holds keep.txt, and
// with false no box is shown.
TEST_F(FileTransferTest, DeleteDirectoryPathRemovesEmptyAncestorsOnly) {
    tree.makeFolder("top\\A\\B\\C");
    tree.write("top\\keep.txt");
    FileTransfer::deleteDirectoryPath(tree.path("top\\A\\B\\C\\").c_str(), tree.root().c_str(),
                                      false);
    EXPECT_FALSE(tree.exists("top\\A"));
    EXPECT_TRUE(tree.exists("top\\keep.txt"));
}

// Folders that were there before the install are kept however empty they get, and a folder
// outside the kept one is never touched.
TEST_F(FileTransferTest, DeleteDirectoryPathStopsBelowTheKeptFolder) {
    // Ancestors are removed only up to the kept folder, which stays; a path not under the kept
    // folder is left alone.
    tree.makeFolder("before\\made\\deeper");
    tree.makeFolder("elsewhere");
    FileTransfer::deleteDirectoryPath(tree.path("before\\made\\deeper\\").c_str(),
                                      tree.path("before\\").c_str(), false);
    EXPECT_FALSE(tree.exists("before\\made"));
    EXPECT_TRUE(tree.exists("before"));
    FileTransfer::deleteDirectoryPath(tree.path("elsewhere\\").c_str(),
                                      tree.path("before\\").c_str(), false);
    EXPECT_TRUE(tree.exists("elsewhere"));
}

// A pattern matches folder names as well: "y" is found as the folder under x.
TEST_F(FileTransferTest, PatternSearchLooksIntoEveryFolderBelow) {
    tree.write("x\\y\\z\\save1.wsg");
    tree.write("x\\other.txt");
    EXPECT_TRUE(FileTransfer::findFileTypeInPathAndBelow("*.wsg", tree.root().c_str()));
    EXPECT_TRUE(FileTransfer::findFileTypeInPathAndBelow("y", tree.path("x\\").c_str()));
    EXPECT_FALSE(FileTransfer::findFileTypeInPathAndBelow("*.gsw", tree.root().c_str()));
}

// Matches go first, then each folder left empty: a\b and the whole c branch go, a stays for
// keep.txt.
TEST_F(FileTransferTest, PatternDeletionEmptiesSubfoldersFirstAndKeepsTheRest) {
    tree.write("game\\top.wsg");
    tree.write("game\\a\\b\\deep.wsg");
    tree.write("game\\a\\mid.wsg");
    tree.write("game\\a\\keep.txt");
    tree.write("game\\c\\d\\only.wsg");
    deleteFileTypes("*.wsg", tree.path("game\\"));
    EXPECT_FALSE(tree.exists("game\\top.wsg"));
    EXPECT_FALSE(tree.exists("game\\a\\mid.wsg"));
    EXPECT_FALSE(tree.exists("game\\a\\b"));
    EXPECT_FALSE(tree.exists("game\\c"));
    EXPECT_TRUE(tree.exists("game\\a\\keep.txt"));

    // A tree holding nothing else goes entirely.
    tree.write("saves\\s\\one.gsw");
    // saves is itself removed, because deleteFileTypes keeps only its parent.
    deleteFileTypes("*.gsw", tree.path("saves\\"));
    EXPECT_FALSE(tree.exists("saves"));
}

// What the player chose to delete goes even when read-only; a file held open stays and is named.
TEST_F(FileTransferTest, PatternDeletionTakesReadOnlyFilesAndNamesHeldOnes) {
    // The held file is opened without FILE_SHARE_DELETE, so its deletion fails while the handle is
    // open; the read-only file still goes.
    tree.write("game\\locked.wsg");
    tree.write("game\\saves\\held.wsg");
    ASSERT_TRUE(SetFileAttributesA(tree.path("game\\locked.wsg").c_str(), FILE_ATTRIBUTE_READONLY));
    HANDLE held = CreateFileA(tree.path("game\\saves\\held.wsg").c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    UndeletedFiles undeleted;
    EXPECT_FALSE(deleteFileTypes("*.wsg", tree.path("game\\"), &undeleted));
    CloseHandle(held);
    EXPECT_FALSE(tree.exists("game\\locked.wsg"));
    EXPECT_TRUE(tree.exists("game\\saves\\held.wsg"));
    ASSERT_EQ(undeleted.count(), 1);
    // Undeleted files are recorded by full path.
    EXPECT_EQ(std::string(undeleted.name(0)), tree.path("game\\saves\\held.wsg"));
}

// The system's listing matches short names too ("KEEP~O3S.DKT" for "keep.dktx"): pattern
// searches and deletions go by the long name.
TEST_F(FileTransferTest, PatternsMatchTheLongNameOnly) {
    const char* lookAlikes[] = {"game\\keep.dktx", "game\\keep2.dkt_backup", "game\\letter.wsgold",
                                "game\\a\\old.wsg_"};
    for (const char* file : lookAlikes) {
        tree.write(file);
    }
    tree.write("game\\scores.dkt");
    tree.write("game\\a\\b\\ace.dkt");
    // Only look-alikes carry "wsg", so any match here would have come from a short name.
    EXPECT_FALSE(FileTransfer::findFileTypeInPathAndBelow("*.wsg", tree.path("game\\").c_str()));
    deleteFileTypes("*.dkt", tree.path("game\\"));
    deleteFileTypes("*.wsg", tree.path("game\\"));
    EXPECT_FALSE(tree.exists("game\\scores.dkt"));
    // a\b goes with its only file, while a stays for old.wsg_.
    EXPECT_FALSE(tree.exists("game\\a\\b"));
    for (const char* file : lookAlikes) {
        EXPECT_TRUE(tree.exists(file)) << file;
    }
}

// A link inside the walked tree (a Unix symbolic link, which the system shows as a reparse
// point) leads to a folder outside it; the walks must not go through it. The test's wrapper
// makes the link: STARLANCE_LINKED_TREE holds "installed\Saves", a link to "outside".
TEST_F(FileTransferTest, WalksDoNotGoThroughLinks) {
    // root must end in a backslash, as the paths below are joined onto it directly.
    char linked[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("STARLANCE_LINKED_TREE", linked, MAX_PATH);
    ASSERT_TRUE(length > 0 && length < MAX_PATH) << "run through tests/wine/with-folder-link";
    const std::string root = linked;
    const std::string installed = root + "installed\\";
    const DWORD link = GetFileAttributesA((installed + "Saves").c_str());
    ASSERT_NE(link, INVALID_FILE_ATTRIBUTES);
    ASSERT_NE(link & FILE_ATTRIBUTE_REPARSE_POINT, 0u) << "the link is no reparse point";
    const std::string outside = root + "outside\\";
    CreateDirectoryA((outside + "empty").c_str(), nullptr);
    // The empty folder beyond the link must also survive, since the deletion removes folders it
    // empties.
    const std::string kept[] = {outside + "slot1.wsg", outside + "x.gsw", outside + "empty"};
    std::ofstream(kept[0]) << "the player's";
    std::ofstream(kept[1]) << "the player's";
    std::ofstream(installed + "own.wsg") << "ours";
    // The only .gsw file lies beyond the link, so finding it would mean the search went through.
    EXPECT_FALSE(FileTransfer::findFileTypeInPathAndBelow("*.gsw", installed.c_str()));
    deleteFileTypes("*.wsg", installed);
    EXPECT_EQ(GetFileAttributesA((installed + "own.wsg").c_str()), INVALID_FILE_ATTRIBUTES);
    for (const std::string& path : kept) {
        EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
    }
}

// The shortcut's working folder is the target's folder without a trailing backslash; it is read
// back through the shell link object to check.
TEST_F(FileTransferTest, ShortcutStartsInItsTargetsFolder) {
    const std::string target = tree.write("Dark Tide\\Launcher.exe");
    const std::string shortcut = tree.path("Starlance Dark Tide.lnk");
    ASSERT_TRUE(FileTransfer::createShortcut(target.c_str(), shortcut.c_str(), "Play it"));
    ShortcutSeen seen;
    ASSERT_TRUE(readShortcut(shortcut, seen));
    EXPECT_EQ(seen.path, target);
    EXPECT_EQ(seen.workingDirectory, tree.path("Dark Tide"));
    EXPECT_EQ(seen.description, "Play it");

    // A shortcut that cannot be saved is no success.
    const std::string nowhere = tree.path("no folder\\x.lnk");
    // createShortcut does not make the folder for the shortcut, so saving there fails and no file
    // is left.
    EXPECT_FALSE(FileTransfer::createShortcut(target.c_str(), nowhere.c_str(), "x"));
    EXPECT_FALSE(tree.exists("no folder\\x.lnk"));
}

} // namespace

// ConfigParser on real files: loading with sizes, the fatal script errors, the space check,
// copying with the archive moves and source deletions, and deleting again.
#include "BoxAnswer.h"
#include "BoxRecorder.h"
#include "CfgParsr.h"
#include "FatalBoxes.h"
#include "FileXFer.h"
#include "HwndStck.h"
#include "InstallerTest.h"
#include "Misc.h"
#include "PB.h"
#include "RegGame.h"
#include "TempTree.h"
#include "TextIds.h"
#include "Translate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The file system's identity of a file: a move keeps it, a copy makes a new one.
std::uint64_t fileIdentity(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known =
        file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &information);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    return known ? std::uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow : 0;
}

class ConfigParserTest : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        tree.makeFolder("cd");
        tree.makeFolder("game");
        std::strcpy(RegGame::sourcePath(), cd.c_str());
    }

    std::string script(const std::string& text) const { return tree.write("script.cfg", text); }

    TempTree tree{"cfgparsr"};
    const std::string cd = tree.path("cd\\");
    const std::string game = tree.path("game\\");
    ConfigParser parser;
};

TEST_F(ConfigParserTest, LoadMeasuresEachSourceBelowTheSourcePath) {
    tree.write("cd\\a.dat", "12345");
    tree.write("cd\\sub\\b.dat", "123");
    tree.write("cd\\my file.dat", "1");
    const std::string path = script("a.dat \"\"\r\nsub\\b.dat movies\r\n\"my file.dat\" \"\"\r\n");
    ASSERT_TRUE(parser.load(path.c_str(), true, true));
    EXPECT_EQ(parser.getCount(), 3);
    EXPECT_EQ(parser.getTotalSize(), 9);
    char source[260];
    char destination[260];
    std::int64_t size = 0;
    ASSERT_TRUE(parser.getRecord(1, source, sizeof source, destination, sizeof destination, &size));
    EXPECT_STREQ(source, "sub\\b.dat");
    EXPECT_STREQ(destination, "movies\\b.dat");
    EXPECT_EQ(size, 3);

    ASSERT_TRUE(parser.load(path.c_str(), false, true));
    EXPECT_EQ(parser.getTotalSize(), 0);
    EXPECT_FALSE(parser.load(tree.path("absent.cfg").c_str(), true, false));
    EXPECT_EQ(parser.getCount(), 0);
}

TEST_F(ConfigParserTest, UnreadableScriptsAndMissingSourcesAreFatal) {
    const std::string badToken = script("a.dat \"\"\n// a comment without its line end");
    EXPECT_FATAL(parser.load(badToken.c_str(), false, true),
                 "Fatal box: \\(CFGP \\(1\\)\\) ConfigParser::load file '.*script\\.cfg' found "
                 "bad token '// a comment without its line end '\n");
    const std::string unended = script("a.dat \"\"\nb.dat \"sub");
    EXPECT_FATAL(parser.load(unended.c_str(), false, true),
                 "Fatal box: ConfigParser::load\\(\\) Error finding the next source/dest "
                 "file\\(b\\.dat\\) in script @ line 2\n");
    const std::string absentSource = script("absent.dat \"\"\n");
    EXPECT_FATAL(parser.load(absentSource.c_str(), true, true),
                 "Fatal box: \\(FIO \\(4\\)\\) FileIo::open !open '.*\\\\cd\\\\absent\\.dat'\n");
    // A folder where the script names a file has no length to measure.
    tree.makeFolder("cd\\folder.dat");
    const std::string folderSource = script("folder.dat \"\"\n");
    EXPECT_FATAL(parser.load(folderSource.c_str(), true, true),
                 "Fatal box: \\(FIO \\(4\\)\\) FileIo::open !open '.*\\\\cd\\\\folder\\.dat'\n");
    // A record that would reach outside the folders it is copied between, with sizes or not:
    // refused before its source is measured.
    tree.write("cd\\a.dat");
    const std::string leaving = script("a.dat \"\"\nreadme.txt \"..\\Docs\"\n");
    for (const bool sizes : {false, true}) {
        EXPECT_FATAL(parser.load(leaving.c_str(), sizes, true),
                     "Fatal box: \\(CFGP \\(5\\)\\) ConfigParser::load file '.*script\\.cfg' line "
                     "2: '\\.\\.\\\\Docs' is no path inside the folder\n");
    }
}

// An installation's script may have been edited by anyone: what would leave the installation
// is left out, and the rest is deleted.
TEST_F(ConfigParserTest, AnInstalledScriptLosesOnlyTheRecordsThatLeaveTheInstallation) {
    tree.write("Docs\\readme.txt", "the player's");
    tree.write("game\\readme.txt");
    tree.write("game\\b.dat");
    const std::string path = script("readme.txt \"..\\Docs\"\r\n\"C:\\x.dat\" \"\"\r\n"
                                    "readme.txt \"\"\r\nb.dat \"\"\r\n");
    ASSERT_TRUE(parser.loadInstalled(path.c_str()));
    EXPECT_EQ(parser.getCount(), 2);
    UndeletedFiles undeleted;
    EXPECT_TRUE(parser.deleteAll(
        game.c_str(), game.c_str(), [](const char*) { return true; }, undeleted, PB::feed()));
    EXPECT_TRUE(tree.exists("Docs\\readme.txt"));
    EXPECT_FALSE(tree.exists("game\\readme.txt"));
    EXPECT_FALSE(tree.exists("game\\b.dat"));
    EXPECT_FALSE(parser.loadInstalled(tree.path("absent.cfg").c_str()));
}

TEST_F(ConfigParserTest, CopyMovesTheArchivesKeepsSetupAndDeletesOtherSources) {
    tree.write("cd\\setup.exe", "launcher");
    tree.write("cd\\Data.TRE", "data");
    tree.write("cd\\Music.tre", "music");
    tree.write("cd\\sub\\SPEECH.TRE", "speech");
    tree.write("cd\\other\\Data.TRE", "data elsewhere");
    tree.write("cd\\ReadMe.TXT", "read me");
    // Archives from a CD are read-only; renamed into place they must become writable too.
    for (const char* archive : {"Data.TRE", "Music.tre", "sub\\SPEECH.TRE"}) {
        SetFileAttributesA(tree.path(std::string("cd\\") + archive).c_str(),
                           FILE_ATTRIBUTE_READONLY);
    }
    const std::string path = script("setup.exe \"\"\nData.TRE \"\"\nMusic.tre \"\"\n"
                                    "sub\\SPEECH.TRE \"\"\nother\\Data.TRE Sub\nReadMe.TXT \"\"\n");
    ASSERT_TRUE(parser.load(path.c_str(), true, true));
    // Moved rather than copied, so that an archive never needs room for a second copy.
    const std::uint64_t archives[] = {fileIdentity(cd + "Data.TRE"), fileIdentity(cd + "Music.tre"),
                                      fileIdentity(cd + "sub\\SPEECH.TRE")};
    std::int32_t progress = 5;
    ASSERT_TRUE(parser.copyAll(cd.c_str(), game.c_str(), &progress, true, PB::feed()));
    EXPECT_EQ(progress, 11);

    struct Arrival {
        const char* name;
        const char* content;
    };
    const Arrival arrivals[] = {
        {"setup.exe", "launcher"}, {"data.tre", "data"},      {"music.tre", "music"},
        {"speech.tre", "speech"},  {"readme.txt", "read me"}, {"sub\\data.tre", "data elsewhere"},
    };
    for (const Arrival& arrival : arrivals) {
        const std::string name = arrival.name;
        EXPECT_EQ(listedName(game + name), name.substr(name.find_last_of('\\') + 1)) << name;
        EXPECT_EQ(tree.read("game\\" + name), arrival.content) << name;
        EXPECT_EQ(GetFileAttributesA((game + name).c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << name;
    }
    EXPECT_EQ(listedName(game + "sub"), "sub");
    const char* moved[] = {"data.tre", "music.tre", "speech.tre"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(archives[i], 0u) << moved[i];
        EXPECT_EQ(fileIdentity(game + moved[i]), archives[i]) << moved[i];
    }
    // The copied sources stay until the install, once recorded, deletes them.
    EXPECT_TRUE(tree.exists("cd\\ReadMe.TXT"));
    EXPECT_TRUE(tree.exists("cd\\other\\Data.TRE"));
    parser.deleteSources();
    EXPECT_TRUE(tree.exists("cd\\setup.exe"));
    for (const char* gone :
         {"Data.TRE", "Music.tre", "sub\\SPEECH.TRE", "other\\Data.TRE", "ReadMe.TXT"}) {
        EXPECT_FALSE(tree.exists(std::string("cd\\") + gone)) << gone;
    }

    // Without deleteSources every source stays.
    ConfigParser group;
    ASSERT_TRUE(group.load(script("readme.txt \"\"\n").c_str(), false, true));
    ASSERT_TRUE(
        group.copyAll(game.c_str(), tree.path("group\\").c_str(), nullptr, false, PB::feed()));
    EXPECT_TRUE(tree.exists("group\\readme.txt"));
    EXPECT_TRUE(tree.exists("game\\readme.txt"));
}

TEST_F(ConfigParserTest, AFailedCopyTakesBackWhatItDidAndKeepsEverySource) {
    struct Source {
        const char* name;
        const char* content;
    };
    const Source sources[] = {
        {"setup.exe", "launcher"},
        {"a.dat", "a"},
        {"Data.TRE", "data"},
        {"sub\\b.dat", "b"},
        {"c.dat", "c"},
        {"readme.txt", "read me"},
        {"z.dat", "z"},
        {"Music.tre", "music"},
    };
    for (const Source& source : sources) {
        tree.write(std::string("cd\\") + source.name, source.content);
    }
    SetFileAttributesA(tree.path("cd\\Data.TRE").c_str(), FILE_ATTRIBUTE_READONLY);
    tree.write("game\\old.txt", "the player's");
    tree.write("game\\movies\\keep.txt");
    tree.makeFolder("game\\empty");
    // A folder where music.tre must go makes the last step fail: the archives come last, after
    // every other file.
    tree.makeFolder("game\\music.tre");
    ASSERT_TRUE(parser.load(script("setup.exe \"\"\na.dat \"\"\nData.TRE \"\"\n"
                                   "sub\\b.dat new\\deeper\nc.dat movies\nreadme.txt \"\"\n"
                                   "Music.tre \"\"\nz.dat \"\"\n")
                                .c_str(),
                            true, true));
    std::int32_t progress = 0;
    BoxAnswer answer(IDOK);
    EXPECT_FALSE(parser.copyAll(cd.c_str(), game.c_str(), &progress, true, PB::feed()));
    EXPECT_EQ(answer.seen().caption, translate(TEXT_COPY_FAILED_CAPTION));
    EXPECT_EQ(answer.seen().text,
              std::string(translate(TEXT_COPY_FAILED)) + "\r\n\r\n(" + cd + "Music.tre)");
    EXPECT_EQ(progress, 8);

    for (const Source& source : sources) {
        EXPECT_EQ(tree.read(std::string("cd\\") + source.name), source.content) << source.name;
    }
    EXPECT_EQ(listedName(cd + "Data.TRE"), "Data.TRE");
    EXPECT_NE(GetFileAttributesA(tree.path("cd\\Data.TRE").c_str()) & FILE_ATTRIBUTE_READONLY, 0u)
        << "the archive went back as it came";
    // The target holds what it held before, and only that.
    for (const char* gone :
         {"setup.exe", "a.dat", "data.tre", "new", "movies\\c.dat", "readme.txt", "z.dat"}) {
        EXPECT_FALSE(tree.exists(std::string("game\\") + gone)) << gone;
    }
    EXPECT_EQ(tree.read("game\\old.txt"), "the player's");
    EXPECT_TRUE(tree.exists("game\\movies\\keep.txt"));
    EXPECT_TRUE(tree.exists("game\\empty"));
    EXPECT_TRUE(tree.exists("game\\music.tre"));
}

// Small files are read ahead of their copy, bigger ones copied in blocks: every file arrives
// whole with its time of last writing, at the edges of both sizes too, past a record whose file
// is in place already, a record listed twice, and more small files than are read ahead at once.
TEST_F(ConfigParserTest, EveryFileArrivesWholeWithItsTimeWhateverItsSize) {
    struct Sized {
        const char* name;
        std::size_t bytes;
    };
    const std::size_t kReadAhead = 256 * 1024;
    const std::size_t kBlock = 1024 * 1024;
    std::vector<Sized> files = {{"empty.dat", 0},
                                {"one.dat", 1},
                                {"below.dat", kReadAhead - 1},
                                {"edge.dat", kReadAhead},
                                {"above.dat", kReadAhead + 1},
                                {"blocks.dat", 2 * kBlock + 3}};
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) {
        names.push_back("small" + std::to_string(i) + ".dat");
    }
    for (const std::string& name : names) {
        files.push_back({name.c_str(), 100 + std::size_t(names.size())});
    }
    std::string records = "inplace.dat \"\"\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string content(files[i].bytes, '\0');
        for (std::size_t b = 0; b < content.size(); ++b) {
            content[b] = char('a' + (b * 7 + i) % 26);
        }
        tree.write(std::string("cd\\") + files[i].name, content);
        records += std::string(files[i].name) + " data\n";
    }
    records += "one.dat data\n";
    tree.write("game\\inplace.dat", "already here");
    // Without sizes measured (a source missing would be fatal then), a file's size shows only
    // as it is read.
    ASSERT_TRUE(parser.load(script(records).c_str(), false, true));
    ASSERT_TRUE(parser.copyAll(cd.c_str(), game.c_str(), nullptr, false, PB::feed()));
    for (const Sized& file : files) {
        const std::string from = std::string("cd\\") + file.name;
        const std::string to = std::string("game\\data\\") + file.name;
        EXPECT_EQ(tree.read(to), tree.read(from)) << file.name;
        WIN32_FILE_ATTRIBUTE_DATA source{};
        WIN32_FILE_ATTRIBUTE_DATA copy{};
        ASSERT_TRUE(GetFileAttributesExA(tree.path(from).c_str(), GetFileExInfoStandard, &source));
        ASSERT_TRUE(GetFileAttributesExA(tree.path(to).c_str(), GetFileExInfoStandard, &copy));
        EXPECT_EQ(CompareFileTime(&source.ftLastWriteTime, &copy.ftLastWriteTime), 0) << file.name;
    }
    EXPECT_EQ(tree.read("game\\inplace.dat"), "already here");
}

// Files come folder by folder; each folder is made once, and what a folder held before the
// pass is told apart from what the pass put there, also where the copy goes back and forth.
TEST_F(ConfigParserTest, FoldersAreMadeOnceAndAFailedPassKeepsWhatWasThereBefore) {
    for (const char* name : {"a.dat", "old.dat", "b.dat", "c.dat", "d.dat", "e.dat"}) {
        tree.write(std::string("cd\\") + name, name);
    }
    tree.write("cd\\music.tre", "music");
    tree.write("game\\movies\\old.dat", "the player's");
    const std::string records = "a.dat movies\nold.dat movies\nb.dat New\\Deep\nc.dat New\\Deep\n"
                                "d.dat new\ne.dat movies\n";
    ASSERT_TRUE(parser.load(script(records).c_str(), true, true));
    ASSERT_TRUE(parser.copyAll(cd.c_str(), game.c_str(), nullptr, false, PB::feed()));
    for (const char* name : {"movies\\a.dat", "movies\\old.dat", "new\\deep\\b.dat",
                             "new\\deep\\c.dat", "new\\d.dat", "movies\\e.dat"}) {
        const std::string path = name;
        EXPECT_EQ(tree.read("game\\" + path), path.substr(path.find_last_of('\\') + 1)) << name;
    }
    EXPECT_EQ(listedName(game + "new\\deep"), "deep");

    // Again into another target, with music.tre failing last: only the pass's own work goes.
    tree.write("again\\movies\\old.dat", "the player's");
    tree.makeFolder("again\\music.tre");
    ASSERT_TRUE(parser.load(script(records + "music.tre \"\"\n").c_str(), true, true));
    BoxAnswer answer(IDOK);
    EXPECT_FALSE(
        parser.copyAll(cd.c_str(), tree.path("again\\").c_str(), nullptr, false, PB::feed()));
    EXPECT_EQ(answer.seen().caption, translate(TEXT_COPY_FAILED_CAPTION));
    // A file copied over keeps its new content: the pass does not hold old contents.
    EXPECT_TRUE(tree.exists("again\\movies\\old.dat"));
    for (const char* gone : {"movies\\a.dat", "movies\\e.dat", "new"}) {
        EXPECT_FALSE(tree.exists(std::string("again\\") + gone)) << gone;
    }
    EXPECT_TRUE(tree.exists("cd\\music.tre"));
}

// An archive that cannot be renamed into place (on another drive; here held open without
// delete sharing) is copied, and its source goes only with the others once all arrived.
TEST_F(ConfigParserTest, AnArchiveThatCannotBeRenamedIsCopiedAndItsSourceKeptUntilTheEnd) {
    tree.write("cd\\data.tre", "data");
    tree.write("cd\\a.dat", "a");
    ASSERT_TRUE(parser.load(script("data.tre \"\"\na.dat \"\"\n").c_str(), true, true));
    HANDLE held = CreateFileA((cd + "data.tre").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::uint64_t identity = fileIdentity(cd + "data.tre");
    BoxAnswer answer(IDOK);
    EXPECT_TRUE(parser.copyAll(cd.c_str(), game.c_str(), nullptr, true, PB::feed()));
    parser.deleteSources();
    // Its deletion, tried after the copying, fails while it is held, and says so.
    EXPECT_EQ(answer.seen().caption, "(FXF (3)) Delete File Error");
    CloseHandle(held);
    EXPECT_EQ(tree.read("game\\data.tre"), "data");
    EXPECT_NE(fileIdentity(game + "data.tre"), identity);
    EXPECT_TRUE(tree.exists("cd\\data.tre"));
    EXPECT_FALSE(tree.exists("cd\\a.dat"));
}

// After an install cut short, a file no longer at the source is measured and taken from the
// installation the registry names, or left where it is when already in place; a source the
// script lists twice is deleted once.
TEST_F(ConfigParserTest, FilesAnInterruptedInstallTookAreTakenFromWhereTheyWent) {
    const std::string earlier = tree.path("earlier\\");
    tree.write("earlier\\data.tre", "data");
    tree.write("cd\\readme.txt", "read me");
    RegGame::setInstallDir(earlier.c_str());
    ASSERT_TRUE(RegGame::save());
    const std::string path =
        script("data.tre \"\"\ndata.tre \"\"\nreadme.txt \"\"\nreadme.txt \"\"\n");
    ASSERT_TRUE(parser.load(path.c_str(), true, true));
    RegGame::remove();
    std::strcpy(RegGame::sourcePath(), cd.c_str());
    EXPECT_EQ(parser.getTotalSize(), 4 + 4 + 7 + 7);
    const std::uint64_t data = fileIdentity(earlier + "data.tre");
    BoxRecorder boxes;
    ASSERT_TRUE(parser.copyAll(cd.c_str(), game.c_str(), nullptr, true, PB::feed()));
    EXPECT_EQ(fileIdentity(game + "data.tre"), data);
    EXPECT_EQ(tree.read("game\\readme.txt"), "read me");
    EXPECT_TRUE(tree.exists("cd\\readme.txt"));
    parser.deleteSources();
    EXPECT_FALSE(tree.exists("cd\\readme.txt"));
    for (const driver::MessageBoxSeen& box : boxes.stop()) {
        ADD_FAILURE() << box.caption << ": " << box.text;
    }
}

TEST_F(ConfigParserTest, FilesOfTwoGiBAndMoreAreMeasuredWhole) {
    const std::int64_t archiveLength = std::int64_t(3) << 30;
    tree.writeSparse("cd\\data.tre", std::uint64_t(archiveLength));
    tree.write("cd\\a.dat", "12345");
    ASSERT_TRUE(parser.load(script("a.dat \"\"\ndata.tre \"\"\n").c_str(), true, true));
    EXPECT_EQ(parser.getTotalSize(), archiveLength + 5);
    std::int64_t size = 0;
    ASSERT_TRUE(parser.getRecord(1, nullptr, 0, nullptr, 0, &size));
    EXPECT_EQ(size, archiveLength);
    // The archive is renamed into place, so the copy needs only the small file's room.
    ASSERT_GE(freeBytes('C'), std::uint64_t(archiveLength) + 5) << "a drive too small to try";
    ASSERT_TRUE(parser.copyAll(cd.c_str(), game.c_str(), nullptr, true, PB::feed()));
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA((game + "data.tre").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(std::int64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow, archiveLength);
}

TEST_F(ConfigParserTest, APathLongerThanItsBufferIsRefused) {
    const std::string name(260 - cd.size(), 'n');
    ASSERT_TRUE(parser.load(script(name + " \"\"\n").c_str(), false, true));
    BoxAnswer answer(IDOK);
    EXPECT_FALSE(parser.copyAll(cd.c_str(), game.c_str(), nullptr, true, PB::feed()));
    EXPECT_EQ(answer.seen().caption, "(CFGP (2)) ConfigParser::copyAll");
    EXPECT_EQ(answer.seen().text,
              "!path longer than 259 characters: '" + name + "' -> '" + name + "'");
}

TEST_F(ConfigParserTest, SpaceIsCheckedBeforeAnythingIsCopied) {
    EXPECT_TRUE(parser.hasEnoughSpace("Q:\\nothing to copy\\"));

    // Enough copies of a sparse file to outgrow the drive.
    const std::uint64_t fileLength = 0x7FFFFFFF;
    tree.writeSparse("cd\\huge.dat", fileLength);
    tree.write("cd\\small.dat");
    std::string text = "small.dat \"\"\n";
    const std::uint64_t copies = freeBytes('C') / fileLength + 2;
    for (std::uint64_t i = 0; i < copies; ++i) {
        text += "huge.dat copy" + std::to_string(i) + "\n";
    }
    ASSERT_TRUE(parser.load(script(text).c_str(), true, true));
    EXPECT_EQ(parser.getTotalSize(), std::int64_t(copies * fileLength + 1));
    EXPECT_FALSE(parser.hasEnoughSpace(game.c_str()));
    EXPECT_FALSE(parser.copyAll(cd.c_str(), game.c_str(), nullptr, true, PB::feed()));
    EXPECT_FALSE(tree.exists("game\\small.dat"));
    EXPECT_TRUE(tree.exists("cd\\small.dat"));

    ASSERT_TRUE(parser.load(script("small.dat \"\"\n").c_str(), true, true));
    EXPECT_TRUE(parser.hasEnoughSpace(game.c_str()));
    BoxAnswer answer(IDOK);
    EXPECT_FALSE(parser.hasEnoughSpace("Q:\\games\\"));
    EXPECT_EQ(answer.seen().caption, translate(TEXT_FREE_SPACE_UNKNOWN_CAPTION));
    EXPECT_EQ(answer.seen().text, std::string(translate(TEXT_FREE_SPACE_UNKNOWN_1)) + " Q:\\.\r\n" +
                                      translate(TEXT_FREE_SPACE_UNKNOWN_2));
}

// A drive that always has no free space (see with-full-drive): the check at its boundary.
TEST_F(ConfigParserTest, ExactlyTheFreeSpaceIsEnough) {
    const char* letter = std::getenv("STARLANCE_FULL_DRIVE");
    ASSERT_NE(letter, nullptr) << "run through with-full-drive";
    const std::string target = std::string(1, letter[0]) + ":\\games\\";
    std::uint64_t free = 1;
    ASSERT_TRUE(getFreeDiskSpace(target.c_str(), free));
    ASSERT_EQ(free, 0u);

    tree.write("cd\\empty.dat", "");
    tree.write("cd\\one.dat", "1");
    ASSERT_TRUE(parser.load(script("empty.dat \"\"\n").c_str(), true, true));
    EXPECT_TRUE(parser.hasEnoughSpace(target.c_str()));
    ASSERT_TRUE(parser.load(script("empty.dat \"\"\none.dat \"\"\n").c_str(), true, true));
    EXPECT_FALSE(parser.hasEnoughSpace(target.c_str()));
}

// The script leaves folders and comes back to them, names files only deep below some, and ends
// in a nested one: every folder it empties goes, whatever the order; one that holds a file of
// the player's stays, as does the kept folder.
TEST_F(ConfigParserTest, DeleteAllRemovesTheFilesAndTheFoldersTheyEmpty) {
    for (const char* file :
         {"movies\\a.dat", "b.dat", "keep.txt", "maps\\x\\y\\deep.dat", "maps\\two.dat",
          "movies\\c.dat", "saves\\s.dat", "saves\\mine.wsg", "last\\z\\end.dat"}) {
        tree.write(std::string("game\\") + file);
    }
    ASSERT_TRUE(parser.load(script("a.dat movies\nb.dat \"\"\ndeep.dat maps\\x\\y\n"
                                   "two.dat maps\nc.dat movies\ns.dat saves\nmissing.dat \"\"\n"
                                   "end.dat last\\z\n")
                                .c_str(),
                            false, true));
    UndeletedFiles undeleted;
    EXPECT_TRUE(parser.deleteAll(
        game.c_str(), game.c_str(), [](const char*) { return true; }, undeleted, PB::feed()));
    EXPECT_EQ(undeleted.count(), 0) << "a file that was not there is gone";
    for (const char* gone : {"movies", "maps", "last", "b.dat", "saves\\s.dat"}) {
        EXPECT_FALSE(tree.exists(std::string("game\\") + gone)) << gone;
    }
    EXPECT_TRUE(tree.exists("game\\keep.txt"));
    EXPECT_TRUE(tree.exists("game\\saves\\mine.wsg"));
}

// Files held open without leave to delete them (as a running game holds its archives) stay:
// deleteAll says so and names them, and deletes the rest; only the records chosen are touched.
TEST_F(ConfigParserTest, DeleteAllNamesTheFilesThatStayAndTakesOnlyTheChosenRecords) {
    std::string records;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "f" + std::to_string(i) + ".dat";
        tree.write("game\\" + name);
        records += name + " \"\"\n";
    }
    tree.write("game\\setup.exe");
    ASSERT_TRUE(parser.load(script(records + "setup.exe \"\"\n").c_str(), false, true));
    std::vector<HANDLE> held;
    for (int i = 1; i < 8; ++i) {
        held.push_back(CreateFileA(tree.path("game\\f" + std::to_string(i) + ".dat").c_str(),
                                   GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                   nullptr));
        ASSERT_NE(held.back(), INVALID_HANDLE_VALUE);
    }
    UndeletedFiles undeleted;
    EXPECT_FALSE(parser.deleteAll(
        game.c_str(), game.c_str(),
        [](const char* name) { return std::strcmp(name, "setup.exe") != 0; }, undeleted,
        PB::feed()));
    for (HANDLE file : held) {
        CloseHandle(file);
    }
    EXPECT_EQ(undeleted.count(), 7);
    for (int n = 0; n < UndeletedFiles::kNamed; ++n) {
        EXPECT_EQ(undeleted.name(n), tree.path("game\\f" + std::to_string(n + 1) + ".dat")) << n;
    }
    EXPECT_FALSE(tree.exists("game\\f0.dat"));
    EXPECT_TRUE(tree.exists("game\\f7.dat"));
    EXPECT_TRUE(tree.exists("game\\setup.exe")) << "not chosen";
}

} // namespace

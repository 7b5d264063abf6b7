// The data formats under Windows: FileIo and path tests, Iff files, where install.iff is found.
#include "BoxRecorder.h"
#include "FatalBoxes.h"
#include "FileIo.h"
#include "Iff.h"
#include "Languages.h"
#include "MemTrack.h"
#include "TempTree.h"
#include "TextTables.h"
#include "Translate.h"
#include "TranslateTable.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// CreateDirectoryA fails when the folder already exists, and that is ignored, so every call
// returns the same folder.
std::string tempFolder() {
    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, path);
    std::string folder = std::string(path) + "starlance-data-formats\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// The last `true` makes a failing open fatal; `_O_TRUNC` lets each SetUp start the sample afresh
// at ten bytes.
void writeBytes(const std::string& path, const std::string& bytes) {
    FileIo file;
    file.open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE,
              true);
    file.write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

// The string is sized from `length()` before reading, so the whole file comes back in one read.
std::string readBytes(const std::string& path) {
    FileIo file;
    file.open(path.c_str(), _O_RDONLY | _O_BINARY, true);
    std::string bytes(static_cast<std::size_t>(file.length()), '\0');
    file.read(&bytes[0], file.length());
    return bytes;
}

class DataFormatsTest : public ::testing::Test {
protected:
    // The sample is rewritten before each test, so time stamps and contents set by one test never
    // reach the next.
    void SetUp() override {
        MemTrack::init();
        folder = tempFolder();
        sample = folder + "sample.bin";
        writeBytes(sample, "0123456789");
    }
    // Frees whatever tables a translation test loaded; the temp folder itself is left in place.
    void TearDown() override {
        freeTranslations();
        DeleteFileA(sample.c_str());
    }
    std::string folder;
    std::string sample;
};

// With `false` a failed open returns false instead of being fatal; a reading open then keeps no
// name and reports -1 for both length and remaining.
TEST_F(DataFormatsTest, FailedReadingOpenLeavesNothing) {
    FileIo file;
    EXPECT_FALSE(file.open((folder + "missing.bin").c_str(), _O_RDONLY | _O_BINARY, false));
    EXPECT_EQ(file.name(), nullptr);
    EXPECT_EQ(file.length(), -1);
    EXPECT_EQ(file.remaining(), -1);

    FileIo creating;
    const std::string noFolder = folder + "no-such-folder\\new.bin";
    EXPECT_FALSE(creating.open(noFolder.c_str(), _O_WRONLY | _O_CREAT, _S_IWRITE, false));
    EXPECT_STREQ(creating.name(), noFolder.c_str()) << "the creating open keeps the path";
}

// `seek` returns the bytes left, not the position: after seeking to 3 in ten bytes it returns 7,
// and reading 2 more leaves 5.
TEST_F(DataFormatsTest, ReadsAndSeeksCountTheRemainingBytes) {
    FileIo file;
    ASSERT_TRUE(file.open(sample.c_str(), _O_RDONLY | _O_BINARY, true));
    EXPECT_STREQ(file.name(), sample.c_str());
    EXPECT_EQ(file.length(), 10);
    EXPECT_FALSE(file.eof());
    char buffer[16] = {};
    EXPECT_EQ(file.read(buffer, 11), 10) << "a short count at the end is no error";
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(file.remaining(), 0);
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(file.read(buffer, 4), 0);
    EXPECT_EQ(file.remaining(), 0);
    EXPECT_EQ(file.seek(3, SEEK_SET), 7);
    EXPECT_EQ(file.read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "34");
    EXPECT_EQ(file.remaining(), 5);
    EXPECT_EQ(file.seek(0, SEEK_END), 0);
    file.close();
    EXPECT_EQ(file.name(), nullptr);
}

// A sparse file of 3 GiB + 7 bytes: seeking to length-2 leaves 2, and seeking to 0 leaves the
// whole length, which a 32-bit count could not hold.
TEST_F(DataFormatsTest, LengthsAndPositionsBeyondTwoGiBAreWhole) {
    const std::int64_t length = (std::int64_t(3) << 30) + 7;
    TempTree tree("fileio");
    const std::string huge = tree.writeSparse("huge.bin", std::uint64_t(length));
    FileIo file;
    ASSERT_TRUE(file.open(huge.c_str(), _O_RDONLY | _O_BINARY, true));
    EXPECT_EQ(file.length(), length);
    EXPECT_EQ(file.remaining(), length);
    EXPECT_EQ(file.seek(length - 2, SEEK_SET), 2);
    EXPECT_EQ(file.seek(0, SEEK_SET), length);
}

// DeleteFileA fails on a file still held open without delete sharing, so a successful delete shows
// the second open closed the first file.
TEST_F(DataFormatsTest, ReopeningClosesTheFileOpenedBefore) {
    const std::string other = folder + "other.bin";
    writeBytes(other, "x");
    FileIo file;
    file.open(other.c_str(), _O_RDONLY | _O_BINARY, true);
    file.open(sample.c_str(), _O_RDONLY | _O_BINARY, true);
    EXPECT_TRUE(DeleteFileA(other.c_str())) << "error " << GetLastError();
}

// fileExists is true only for a file, pathExists for a file or a folder; a missing path gives
// false for both.
TEST_F(DataFormatsTest, PathTestsTellFilesFromFolders) {
    struct Case {
        std::string path;
        bool file;
        bool exists;
    };
    for (const Case& c : {Case{sample, true, true}, Case{folder, false, true},
                          Case{folder + "missing.bin", false, false}}) {
        EXPECT_EQ(fileExists(c.path.c_str()), c.file) << c.path;
        EXPECT_EQ(pathExists(c.path.c_str()), c.exists) << c.path;
    }
}

// FILETIME counts 100 ns steps since 1601; 116444736000000000 is the well-known offset from 1601
// to 1970 in those units, plus 10^9 seconds times 10^7 steps each.
TEST_F(DataFormatsTest, FileTimeIsSecondsSince1970OfTheFirstMatch) {
    // 2001-09-09 01:46:40 UTC, one billion seconds after 1970.
    const ULONGLONG steps = 116444736000000000ULL + 1000000000ULL * 10000000ULL;
    FILETIME time{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
    HANDLE handle =
        CreateFileA(sample.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    SetFileTime(handle, nullptr, nullptr, &time);
    CloseHandle(handle);
    EXPECT_EQ(fileTime(sample.c_str()), 1000000000);
    // A wildcard is matched against the folder: `sample.b?n` finds the sample, and a pattern that
    // matches nothing gives 0.
    EXPECT_EQ(fileTime((folder + "sample.b?n").c_str()), 1000000000);
    EXPECT_EQ(fileTime((folder + "nothing*.none").c_str()), 0);
}

TEST_F(DataFormatsTest, FailingCallsAreFatalWithThePath) {
    struct Case {
        const char* name;
        void (*failing)(const std::string& sample);
        std::string message;
    };
    // Each case runs with `true`, so its failure must be fatal, and the message must carry the
    // path and the case's own numbered code.
    const Case cases[] = {
        {"creating open",
         [](const std::string&) {
             FileIo file;
             file.open("Q:\\no\\such\\new.bin", _O_WRONLY | _O_CREAT, _S_IWRITE, true);
         },
         "\\(FIO \\(2\\)\\) FileIo::open !open 'Q:\\\\no\\\\such\\\\new\\.bin'"},
        {"reading open",
         [](const std::string&) {
             FileIo file;
             file.open("Q:\\no\\such\\old.bin", _O_RDONLY, true);
         },
         "\\(FIO \\(4\\)\\) FileIo::open !open 'Q:\\\\no\\\\such\\\\old\\.bin'"},
        {"read from a write-only file",
         [](const std::string& path) {
             FileIo file;
             char buffer[4];
             file.open(path.c_str(), _O_WRONLY, _S_IWRITE, true);
             file.read(buffer, 4);
         },
         "\\(FIO \\(5\\)\\) FileIo::read !read 4 bytes from '.*sample\\.bin'"},
        {"seek before the start",
         [](const std::string& path) {
             FileIo file;
             file.open(path.c_str(), _O_RDONLY, true);
             file.seek(-5, SEEK_SET);
         },
         "\\(FIO \\(6\\)\\) FileIo::seek !seek to -5 in '.*sample\\.bin'"},
    };
    for (const Case& c : cases) {
        EXPECT_FATAL(c.failing(sample), "Fatal box: " + c.message + "\n") << c.name;
    }
}

TEST_F(DataFormatsTest, IffFilesAreWrittenAndReadWhole) {
    const std::string path = folder + "table.iff";
    writeTextTable(path, std::string("A\0\0B\0", 5));
    // Outer length 0x1E = 30 is "DATA" (4) plus the inner FORM's 8-byte header plus its 0x12 = 18;
    // those 18 are "LANG" (4), the TEXT header (8), 5 data bytes and 1 pad byte that makes the
    // length even; 8 + 30 = 38 bytes in all.
    EXPECT_EQ(readBytes(path), std::string("FORM\0\0\0\x1E"
                                           "DATA"
                                           "FORM\0\0\0\x12"
                                           "LANG"
                                           "TEXT\0\0\0\x05"
                                           "A\0\0B\0 ",
                                           38));
    Iff reader(path.c_str());
    reader.seekForm(iffId("DATA"), true);
    reader.seekForm(iffId("LANG"), true);
    reader.seekChunk(iffId("TEXT"), true);
    // The chunk length stays 5; the pad byte is not counted.
    EXPECT_EQ(reader.chunkLen(), 5u);
    DeleteFileA(path.c_str());

    // Both a missing file in the constructor and an unopenable target in the writer are fatal.
    EXPECT_FATAL(Iff missing((folder + "missing.iff").c_str()),
                 "Fatal box: Iff::Iff open '.*missing\\.iff' = -1\n");
    EXPECT_FATAL(
        writeTextTable("Q:\\no\\such\\table.iff", std::string("A\0", 2)),
        "Fatal box: Iff::write !open 'Q:\\\\no\\\\such\\\\table\\.iff' \\(errno = \\d+\\)\n");
}

// install.iff is looked for in the working directory, then at the root of the current drive (the
// recorded installation and the CD come in between and last: see InsertCdTest).
class TranslationSearchTest : public DataFormatsTest {
protected:
    // Keeps the starting directory so TearDown can go back to it; the first three characters of
    // the work folder, such as `C:\`, give the drive root.
    void SetUp() override {
        DataFormatsTest::SetUp();
        GetCurrentDirectoryA(MAX_PATH, startDirectory);
        workDirectory = folder + "work\\";
        CreateDirectoryA(workDirectory.c_str(), nullptr);
        SetCurrentDirectoryA(workDirectory.c_str());
        driveRootTable = workDirectory.substr(0, 3) + "install.iff";
    }
    // The current directory is restored before RemoveDirectoryA, because Windows will not remove a
    // folder that is some process's current directory.
    void TearDown() override {
        DeleteFileA((workDirectory + "install.iff").c_str());
        DeleteFileA(driveRootTable.c_str());
        SetCurrentDirectoryA(startDirectory);
        RemoveDirectoryA(workDirectory.c_str());
        DataFormatsTest::TearDown();
    }
    char startDirectory[MAX_PATH] = {};
    std::string workDirectory;
    std::string driveRootTable;
};

// With only the drive-root table present, it is the one loaded; once the build's table is copied
// into the working directory, that copy wins.
TEST_F(TranslationSearchTest, WorkingDirectoryComesBeforeTheDriveRoot) {
    writeTextTable(driveRootTable, std::string("from the drive root\0", 20));
    ASSERT_TRUE(loadTranslations());
    EXPECT_STREQ(translate(0), "from the drive root");

    ASSERT_TRUE(CopyFileA(STARLANCE_INSTALL_IFF, (workDirectory + "install.iff").c_str(), FALSE))
        << STARLANCE_INSTALL_IFF << ": error " << GetLastError();
    ASSERT_TRUE(loadTranslations());
    EXPECT_EQ(textTableCount(), kTextCount) << "the English table of the build";
    EXPECT_STRNE(translate(70), "");
}

// Records the live allocation count first, so the check at the end shows a failed search leaves
// nothing allocated.
TEST_F(TranslationSearchTest, NothingFoundLeavesNothingAllocated) {
    const std::int32_t liveBytes = MemTrack::liveBytes();
    // Last the Insert-CD prompt asks for the disc; cancelling it gives up.
    BoxRecorder dialogs(IDCANCEL);
    EXPECT_FALSE(loadTranslations());
    const std::vector<driver::MessageBoxSeen>& seen = dialogs.stop();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "SL: Farreach CD-ROM #1");
    EXPECT_EQ(MemTrack::liveBytes(), liveBytes);
    // With no table loaded, translate falls back to this fixed string.
    EXPECT_STREQ(translate(0), "INSTALLER BUG STRING");
}

} // namespace

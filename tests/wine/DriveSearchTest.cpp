// Where the install proposes to go: the folder of an install cut short, else the first removable
// or fixed drive, in letter order, with a games folder in its root; CD-ROM and network drives are
// never looked at.
#include "Game.h"
#include "PrefixDrives.h"
#include "RegGame.h"

#include "InstallerTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kDrivesTried = "efhij";
constexpr const char* kRecorded = "C:\\Recorded\\Dark Tide\\";

class DriveSearchTest : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        RegGame::setInstallDir(kRecorded);
    }
    void TearDown() override {
        placeGamesFolders("");
        RegGame::release();
        InstallerTest::TearDown();
    }

    // A "Games" folder in the root of each drive of letters, none in the others tried.
    static void placeGamesFolders(const std::string& letters) {
        for (const char* letter = kDrivesTried; *letter != '\0'; ++letter) {
            const std::string folder = driveFolder(*letter) + "Games";
            if (letters.find(*letter) != std::string::npos) {
                CreateDirectoryA(folder.c_str(), nullptr);
            } else {
                RemoveDirectoryA(folder.c_str());
            }
        }
    }
};

TEST_F(DriveSearchTest, TheFirstRemovableOrFixedDriveWithAGamesFolderIsProposed) {
    struct Case {
        const char* withGames;
        const char* proposed;
    };
    const Case cases[] = {
        {"efhij", "h:\\Games\\Dark Tide\\"}, // CD-ROMs skipped; removable h before fixed j
        {"efij", "j:\\Games\\Dark Tide\\"},  // the network drive skipped
        {"efi", kRecorded},                  // nothing searched has one
    };
    ASSERT_EQ(GetDriveTypeA("e:\\"), UINT(DRIVE_CDROM));
    ASSERT_EQ(GetDriveTypeA("h:\\"), UINT(DRIVE_REMOVABLE));
    ASSERT_EQ(GetDriveTypeA("i:\\"), UINT(DRIVE_REMOTE));
    ASSERT_EQ(GetDriveTypeA("j:\\"), UINT(DRIVE_FIXED));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Games on ") + c.withGames);
        placeGamesFolders(c.withGames);
        char proposed[MAX_PATH] = "";
        Game::findDefaultInstallPath(proposed, sizeof proposed);
        EXPECT_STREQ(proposed, c.proposed);
    }
}

// An install cut short left its record, not yet installed: the next is proposed the same folder,
// where its files are, whatever drives have games folders.
TEST_F(DriveSearchTest, AnInstallCutShortIsProposedWhereItBegan) {
    placeGamesFolders("h");
    const char* begun = "C:\\Begun\\Dark Tide\\";
    RegGame::setInstallDir(begun);
    ASSERT_TRUE(RegGame::save());
    char proposed[MAX_PATH] = "";
    Game::findDefaultInstallPath(proposed, sizeof proposed);
    RegGame::remove();
    EXPECT_STREQ(proposed, begun);
}

} // namespace

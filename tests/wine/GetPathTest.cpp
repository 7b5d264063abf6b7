// The Change the Install Directory dialog played by a user thread: typed paths with their
// checks, browsing through the folder list, Cancel, and the current directory kept.
#include "GetPath.h"
#include "FolderBoxes.h"
#include "HwndStck.h"
#include "InstallerTest.h"
#include "RegGame.h"
#include "ShellFolders.h"
#include "TempTree.h"
#include "TextIds.h"
#include "Translate.h"
#include "WindowDriver.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// What the user saw: the dialog's texts and every box, in order.
struct Session {
    // Stays null until openDialog finds the dialog; every later call on User sends its messages to
    // this handle.
    HWND dialog = nullptr;
    // Read once, as soon as the dialog is found, so that tests can compare it with the initial
    // path handed to GetPath::run.
    std::string editAtStart;
    // Replaced as a whole on each readEntries: after opening, it holds the list as first shown;
    // after open(), the list that navigation left.
    std::vector<std::string> entries;
    // One entry per call to answer, including an empty one when no box appeared, so that index i
    // always belongs to the i-th answered step.
    std::vector<driver::MessageBoxSeen> boxes;
};

// Plays the user from a second thread. It acts only through window messages and the driver's
// waits, and it records what it saw into the Session that the fixture reads after the thread is
// joined.
class User {
public:
    // Keeps a reference, so the Session must outlive the User; run builds both so that this holds.
    explicit User(Session& session) : dialogSession(session) {}

    // Waits for a dialog-class window of this process that has the translated title. On false, run
    // skips play and the dialog is left to its own end.
    bool openDialog() {
        dialogSession.dialog = driver::waitForWindow(GetCurrentProcessId(), driver::kDialogClass,
                                                     translate(TEXT_CHANGE_DIRECTORY_TITLE));
        if (dialogSession.dialog == nullptr) {
            return false;
        }
        dialogSession.editAtStart = driver::controlText(dialogSession.dialog, IDC_PATH_EDIT);
        readEntries();
        return true;
    }
    // WM_SETTEXT is sent, so the edit holds the text when the call returns; nothing is pressed,
    // and the text stays there for a later click on OK.
    void type(const std::string& text) {
        SendDlgItemMessageA(dialogSession.dialog, IDC_PATH_EDIT, WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(text.c_str()));
    }
    void click(int id) { driver::clickControl(dialogSession.dialog, id); }
    // Answers the dialog's box with button when it has the caption; another box is closed
    // without accepting anything (OK, or No), so that a wrong box fails the test instead of
    // hanging it.
    void answer(const char* caption, int button) {
        // Defaults stand when no owned dialog appears. The pushed entry then has a null window and
        // empty texts, so the test's comparisons fail at that step.
        driver::MessageBoxSeen seen;
        seen.window = driver::waitForOwnedDialog(dialogSession.dialog);
        if (seen.window != nullptr) {
            seen.caption = driver::windowText(seen.window);
            seen.text = driver::controlText(seen.window, driver::kMessageBoxTextId);
            // On a wrong caption the requested button is dropped: OK when the box has one,
            // otherwise No. Either way the box closes without a Yes.
            int closing = button;
            if (seen.caption != caption) {
                closing = GetDlgItem(seen.window, IDOK) != nullptr ? IDOK : IDNO;
            }
            // Waiting until the box is gone keeps the next type or click from reaching the dialog
            // while the box is still modal over it.
            driver::clickControl(seen.window, closing);
            driver::waitForWindowGone(seen.window);
        }
        // Pushed whether or not a box was found, so that box counts line up with the steps taken.
        dialogSession.boxes.push_back(seen);
    }
    // One refusal or confirmation round: type the path, press OK, and answer the box it raises.
    void typeAndAnswer(const std::string& text, const char* caption, int button) {
        type(text);
        click(IDOK);
        answer(caption, button);
    }
    // Double-clicks the list entry with that text, as the user opens a folder.
    void open(const std::string& entry) {
        HWND list = GetDlgItem(dialogSession.dialog, IDC_FOLDER_LIST);
        // A start of -1 searches the whole list. If the text is not listed, LB_ERR is returned,
        // and passing it to LB_SETCURSEL leaves nothing selected.
        const LRESULT index =
            SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(entry.c_str()));
        SendMessageA(list, LB_SETCURSEL, WPARAM(index), 0);
        // Sent, not posted, as the list's double-click notification, so the dialog has already
        // changed folders when readEntries runs.
        SendMessageA(dialogSession.dialog, WM_COMMAND, MAKEWPARAM(IDC_FOLDER_LIST, LBN_DBLCLK),
                     LPARAM(list));
        // Re-reads the list so that entries reflects the folder just opened.
        readEntries();
    }
    std::string edit() const { return driver::controlText(dialogSession.dialog, IDC_PATH_EDIT); }

private:
    // Copies every list entry in order. An entry whose length does not fit the buffer is kept as
    // an empty string, so the count still matches the list.
    void readEntries() {
        HWND list = GetDlgItem(dialogSession.dialog, IDC_FOLDER_LIST);
        dialogSession.entries.clear();
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[MAX_PATH] = "";
            // LB_GETTEXTLEN leaves out the terminator, so a length below the buffer size leaves
            // room for it.
            if (SendMessageA(list, LB_GETTEXTLEN, WPARAM(i), 0) < LRESULT(sizeof text)) {
                SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
            }
            dialogSession.entries.push_back(text);
        }
    }
    Session& dialogSession;
};

// Each test gets a fresh temporary tree with a folder named cwd and a chain browse\my-dir\inner.
// The process's current directory is set to cwd, so tests can check that the dialog puts it back.
class GetPathTest : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        // The initial current directory, against which currentDirectory() is later compared.
        tree.makeFolder("cwd");
        // browse is the folder that tests browse from; my-dir and inner give two levels to open
        // and a parent entry to go back up.
        tree.makeFolder("browse\\my-dir\\inner");
        SetCurrentDirectoryA(tree.path("cwd").c_str());
    }
    void TearDown() override {
        // Moves off the tree first, so that no folder of the tree is still the process's current
        // directory when the fixture's tree is removed.
        SetCurrentDirectoryA("C:\\");
        InstallerTest::TearDown();
    }

    // Runs the dialog from initial while play acts as the user.
    bool run(const std::string& initial, const std::function<void(User&)>& play) {
        // The lambda captures play by reference, so play must outlive the thread; join below
        // guarantees it does.
        std::thread user([this, &play] {
            User u(session);
            if (u.openDialog()) {
                play(u);
                // A refused path leaves the dialog open: once its thread is done with the last
                // answer, a dialog still shown is cancelled, so that the run ends.
                if (driver::waitForIdle(session.dialog) && IsWindowVisible(session.dialog)) {
                    // Cancel ends the modal run on the test's thread, so GetPath::run returns and
                    // join does not wait forever.
                    u.click(IDCANCEL);
                }
            }
        });
        // The dialog runs modally on the test's thread while the user thread acts on it. The
        // result is what every test treats as accepted or not.
        const bool accepted =
            GetPath::run(GetModuleHandleA(nullptr), nullptr, initial.c_str(), destination);
        // Joined before returning, so the session and any locals that play wrote are complete when
        // the test reads them.
        user.join();
        return accepted;
    }
    // GetCurrentDirectoryA gives a folder below a root without a trailing backslash, which is why
    // tests compare it with tree.path("cwd") or append one.
    std::string currentDirectory() const {
        char folder[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, folder);
        return folder;
    }

    TempTree tree{"getpath"};
    Session session;
    // Prefilled, so that a test can see whether the dialog wrote the buffer at all.
    char destination[kGetPathCapacity] = "unchanged";
};

// The box refusing a typed path: the path, and below it why.
std::string refusedPath(const std::string& path, const std::string& advice) {
    // For path "C:\\x\\" and advice A, this yields TEXT_BAD_PATH_1, CRLF, C:\x\, CRLF,
    // TEXT_BAD_PATH_3, CRLF, A. An empty path leaves an empty line between the first two texts.
    return std::string(translate(TEXT_BAD_PATH_1)) + "\r\n" + path + "\r\n" +
           translate(TEXT_BAD_PATH_3) + "\r\n" + advice;
}

// Why a path with a character no folder name may hold is refused: that character, then them all.
std::string namedCharacter(const std::string& character) {
    // namedCharacter("|") yields TEXT_BAD_PATH_CHARACTER, a space, "|", CRLF, then
    // TEXT_BAD_PATH_CHARACTERS.
    return std::string(translate(TEXT_BAD_PATH_CHARACTER)) + " " + character + "\r\n" +
           translate(TEXT_BAD_PATH_CHARACTERS);
}

TEST_F(GetPathTest, TypedPathsAreCheckedAndConfirmed) {
    // "c:\\" plus 257 letters makes 260 characters, 261 once the dialog appends its backslash.
    const std::string tooLong = "c:\\" + std::string(257, 'a');
    const bool accepted = run("C:\\", [&](User& user) {
        user.typeAndAnswer("", translate(TEXT_BAD_PATH_CAPTION), IDOK);
        user.typeAndAnswer("c:\\my|games", translate(TEXT_BAD_PATH_CAPTION), IDOK);
        user.typeAndAnswer(tooLong, translate(TEXT_BAD_PATH_CAPTION), IDOK);
        // A relative name is refused too, and it is shown with its first letter upper-cased and a
        // backslash appended, as "Games\\".
        user.typeAndAnswer("games", translate(TEXT_BAD_PATH_CAPTION), IDOK);
        // A non-ASCII byte where the drive letter goes is refused, and that byte keeps its value
        // in the box.
        user.typeAndAnswer("\xE4:\\Spiele", translate(TEXT_BAD_PATH_CAPTION), IDOK);
        // The drive check asks rather than refuses. Its box carries the product caption and names
        // only the upper-cased root, "Q:\\".
        user.typeAndAnswer("q:\\games", translate(TEXT_PRODUCT_NAME), IDOK);
        // A short-name spelling that does not exist is confirmed as typed, only upper-cased at the
        // drive letter; No leaves the dialog open.
        user.typeAndAnswer("c:\\PROGRA~1\\GAME\\", translate(TEXT_PRODUCT_NAME), IDNO);
        user.typeAndAnswer("c:\\my games", translate(TEXT_PRODUCT_NAME), IDNO);
        // OK without retyping checks the edit's remaining text again, so the same confirmation
        // appears a second time and is the one answered Yes.
        user.click(IDOK);
        user.answer(translate(TEXT_PRODUCT_NAME), IDYES);
    });
    EXPECT_TRUE(accepted);
    EXPECT_STREQ(destination, "C:\\my games\\");
    EXPECT_EQ(session.editAtStart, "C:\\");

    // The advice given for every refusal that names no character.
    const std::string fullPath = translate(TEXT_BAD_PATH_4);
    const std::vector<std::string> texts = {
        refusedPath("", fullPath),
        refusedPath("C:\\my|games\\", namedCharacter("|")),
        refusedPath("C" + tooLong.substr(1) + "\\", fullPath),
        refusedPath("Games\\", fullPath),
        refusedPath("\xE4:\\Spiele\\", fullPath),
        askedAbout(translate(TEXT_DRIVE_NOT_ACCESSIBLE), "Q:\\"),
        askedAbout(translate(TEXT_CONFIRM_PATH), "C:\\PROGRA~1\\GAME\\"),
        askedAbout(translate(TEXT_CONFIRM_PATH), "C:\\my games\\"),
        askedAbout(translate(TEXT_CONFIRM_PATH), "C:\\my games\\"),
    };
    // ASSERT, not EXPECT, so that the indexed loop below cannot read past the recorded boxes.
    ASSERT_EQ(session.boxes.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(session.boxes[i].text, texts[i]) << "box " << i;
    }
    // The dialog may move the current directory while it is open; after it ends, the directory
    // must be the fixture's again.
    EXPECT_EQ(currentDirectory(), tree.path("cwd"));
    EXPECT_EQ(HwndStack::top(), nullptr);
}

// A typed folder takes every character a Windows name may hold: the letters of the system's ANSI
// code page (here Windows-1252), hyphens, apostrophes, brackets and the other signs. A character
// no name may hold is named in the refusal, a control character by its code.
TEST_F(GetPathTest, TypedFoldersTakeEveryCharacterANameMayHold) {
    // Every byte in the cases is read as Windows-1252, so the test stops on any other code page.
    ASSERT_EQ(GetACP(), 1252u) << "the cases are written in Windows-1252";
    struct Case {
        const char* typed;
        const char* named; // null when the folder is taken
    };
    const Case cases[] = {
        {"c:\\Spiele\\Dunkle Flut \xE4\xF6\xFC\xDF", nullptr},
        {"c:\\Jeux\\\xC9t\xE9 \xE0 \xE8 \xE7"
         "a \x9C"
         "uvre",
         nullptr},
        {"c:\\Juegos\\A\xF1o \xD1"
         "and\xFA",
         nullptr},
        {"c:\\Giochi\\Citt\xE0 \xEC \xF2 \xF9", nullptr},
        {"c:\\\xD8"
         "re \xC5se \x8A\x9A\x8E\x9E\x9F",
         nullptr},
        {"c:\\Preis \x80 \xA7 \xD7 \xF7 \xAB"
         "Dark Tide\xBB",
         nullptr},
        {"c:\\\xA0"
         "Dark Tide",
         nullptr},
        {"c:\\Spiele\\Dark-Tide", nullptr},
        {"c:\\Games\\Director's Cut", nullptr},
        {"c:\\Program Files (x86)\\Dark Tide", nullptr},
        {"c:\\Games\\[Dark] {Tide} #1 & @ ! + = , ; $ % ^ `", nullptr},
        {"c:\\Games\\Dark|Tide", "|"},
        {"c:\\Games\\<Dark Tide>", "<"},
        {"c:\\Games\\Dark>Tide", ">"},
        {"c:\\Games\\\"Dark Tide\"", "\""},
        {"c:\\Games\\Dark Tide?", "?"},
        {"c:\\Games\\Dark*", "*"},
        {"c:\\Games:Dark Tide", ":"},
        {"c:\\Games/Dark Tide", "/"},
        {"c:\\Games\\Dark\tTide", "0x09"},
    };
    // Taken folders are answered No and refused ones OK, so the dialog stays open for the next
    // case; run cancels it after the last one.
    run("C:\\", [&](User& user) {
        for (const Case& c : cases) {
            const bool taken = c.named == nullptr;
            user.typeAndAnswer(c.typed,
                               translate(taken ? TEXT_PRODUCT_NAME : TEXT_BAD_PATH_CAPTION),
                               taken ? IDNO : IDOK);
        }
    });
    ASSERT_EQ(session.boxes.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The box shows the typed text with its drive letter upper-cased and a backslash appended:
        // "c:\\Games\\Dark*" is shown as "C:\\Games\\Dark*\\".
        const std::string shown = "C" + std::string(cases[i].typed + 1) + "\\";
        EXPECT_EQ(session.boxes[i].text, cases[i].named == nullptr
                                             ? askedAbout(translate(TEXT_CONFIRM_PATH), shown)
                                             : refusedPath(shown, namedCharacter(cases[i].named)))
            << cases[i].typed;
    }
}

// Drive roots, the system's and the shell's folders (empty ones too, which every other check
// passes), anything below the Windows folder, and device names, in any spelling, are refused.
TEST_F(GetPathTest, NoFolderOfItsOwnIsRefused) {
    const SystemFolders folders = systemFolders();
    ASSERT_FALSE(folders.profile.empty());
    // The folder that holds the profile, for example "C:\\Users" for "C:\\Users\\Player".
    const std::string profiles = folders.profile.substr(0, folders.profile.rfind('\\'));
    char temp[MAX_PATH];
    // GetTempPathA returns the folder with a trailing backslash, so one spelling with a backslash
    // is covered too.
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    const std::vector<std::string> typed = {
        "c:\\",
        "C:\\games\\..",
        folders.windows,
        folders.system,
        folders.profile,
        profiles,
        knownFolder(FOLDERID_Downloads),
        knownFolder(FOLDERID_SavedGames),
        knownFolder(FOLDERID_Public),
        shellFolder(CSIDL_FONTS),
        folders.windows + "\\.\\FONTS.\\",
        folders.windows + "\\temp",
        folders.windows + "\\Dark Tide",
        temp,
        shellFolder(CSIDL_COMMON_TEMPLATES),
        shellFolder(CSIDL_COMMON_STARTMENU),
        shellFolder(CSIDL_COMMON_DOCUMENTS),
        "C:\\Games\\CON",
        "C:\\Games\\nul.txt",
        "C:\\Games\\Aux\\Dark Tide",
        "C:\\PRN",
        "C:\\Games\\COM1",
        "C:\\Games\\lpt9",
        "C:\\Games\\COM\xB9",
        "C:\\Games\\CON .txt",
    };
    // A folder that a shell lookup did not return would be an empty string, refused as empty
    // rather than as a folder of the system.
    for (const std::string& path : typed) {
        ASSERT_FALSE(path.empty()) << "a folder the shell names is missing";
    }
    const bool accepted = run("C:\\", [&](User& user) {
        // The initial drive root, taken as it stands.
        user.click(IDOK);
        user.answer(translate(TEXT_BAD_PATH_CAPTION), IDOK);
        for (const std::string& path : typed) {
            user.typeAndAnswer(path, translate(TEXT_BAD_PATH_CAPTION), IDOK);
        }
        user.click(IDCANCEL);
    });
    EXPECT_FALSE(accepted);
    EXPECT_STREQ(destination, "unchanged");
    // One box for the initial root plus one for each typed path.
    ASSERT_EQ(session.boxes.size(), typed.size() + 1);
    EXPECT_EQ(session.boxes[0].text, std::string(translate(TEXT_BAD_PATH_1)) + "\r\nC:\\\r\n" +
                                         translate(TEXT_UNUSABLE_DIRECTORY));
    const std::string reason = std::string("\r\n") + translate(TEXT_UNUSABLE_DIRECTORY);
    // Only the ending is compared, because the path line shows each folder in the dialog's own
    // spelling.
    for (std::size_t i = 0; i < session.boxes.size(); ++i) {
        const std::string& text = session.boxes[i].text;
        EXPECT_EQ(session.boxes[i].caption, translate(TEXT_BAD_PATH_CAPTION)) << "box " << i;
        EXPECT_TRUE(text.size() > reason.size() &&
                    text.compare(text.size() - reason.size(), reason.size(), reason) == 0)
            << (i > 0 ? typed[i - 1] : "C:\\") << ": " << text;
    }
}

// However the player spells a folder, it is confirmed and taken in the one spelling that is
// checked, shown and recorded, so that the installed uninstaller finds itself in the record.
TEST_F(GetPathTest, EverySpellingOfAFolderIsConfirmedInItsOneSpelling) {
    // Made at the drive root, so that the folder names it holds get short names of their own.
    TempTree folders{"spellings", "C:\\"};
    folders.makeFolder("Long Name Games\\Dark Tide");
    const std::string longName = folders.path("Long Name Games");
    char shortName[MAX_PATH] = "";
    // The 8.3 spelling of "Long Name Games", which the dialog must turn back into the long one.
    ASSERT_GT(GetShortPathNameA(longName.c_str(), shortName, MAX_PATH), 0u);
    // On a volume without short names both spellings would be equal, and the short-name cases
    // would test nothing.
    ASSERT_NE(longName, shortName) << "the system made no short name";
    struct Case {
        std::string typed;
        std::string confirmed;
    };
    // Dots and spaces are dropped from the end of each part, and ".." and "." are resolved, so
    // "C:\\DT. . \\" becomes "C:\\DT\\". ".." above a root stays at the root.
    const Case cases[] = {
        {"c:\\Games\\..\\DT", "C:\\DT\\"},
        {"C:\\DT\\.", "C:\\DT\\"},
        {"C:\\Games\\\\DT", "C:\\Games\\DT\\"},
        {"C:\\DT.", "C:\\DT\\"},
        {"C:\\DT ", "C:\\DT\\"},
        {"C:\\DT. . \\", "C:\\DT\\"},
        {"C:\\..\\DT", "C:\\DT\\"},
        {std::string(shortName) + "\\Dark Tide", longName + "\\Dark Tide\\"},
        {std::string(shortName) + "\\New\\..\\Next.", longName + "\\Next\\"},
    };
    // The second-to-last case is the only one whose folder exists, typed in its short spelling.
    const Case& taken = cases[std::size(cases) - 2];
    const bool accepted = run("C:\\", [&](User& user) {
        for (const Case& c : cases) {
            user.typeAndAnswer(c.typed, translate(TEXT_PRODUCT_NAME), IDNO);
        }
        // Typed again after all cases were answered No, and this time accepted.
        user.typeAndAnswer(taken.typed, translate(TEXT_PRODUCT_NAME), IDYES);
    });
    EXPECT_TRUE(accepted);
    // The long spelling is what reaches destination, not the short one that was typed.
    EXPECT_EQ(destination, taken.confirmed);
    ASSERT_EQ(session.boxes.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(session.boxes[i].caption, translate(TEXT_PRODUCT_NAME)) << cases[i].typed;
        EXPECT_EQ(session.boxes[i].text,
                  askedAbout(translate(TEXT_CONFIRM_PATH), cases[i].confirmed))
            << cases[i].typed;
    }
}

// An existing folder is taken only when nothing in it is the player's: empty, holding only
// files the product's size script installs, each its source's content or the start of it (an
// install cut short) or with its source gone (moved by it), and what the game writes (saved
// games anywhere, scores and settings at the top, as an uninstall keeps them), or an installation
// of the game with what the game wrote beside it.
TEST_F(GetPathTest, AFolderHoldingFilesOfThePlayersIsRefused) {
    TempTree folders{"folders", "C:\\"};
    // The size script names four files: setup.exe, Launcher.exe, readme.txt, and movies\Intro.MPG.
    // Only three of them exist on the source, so Launcher.exe stands for a file whose source is
    // gone.
    folders.write("cd\\maximum.cfg", "setup.exe \"\"\r\nLauncher.exe \"\"\r\n"
                                     "readme.txt \"\"\r\nmovies\\Intro.MPG movies\r\n");
    folders.write("cd\\setup.exe", "the launcher");
    folders.write("cd\\readme.txt", "the product's read-me");
    folders.write("cd\\movies\\Intro.MPG", "the intro movie");
    // The dialog compares a folder's files with the files below this source path.
    std::strcpy(RegGame::sourcePath(), folders.path("cd\\").c_str());
    const std::string mine = "the player's";
    struct Case {
        const char* folder;
        std::vector<std::pair<const char*, std::string>> files;
        bool taken;
    };
    // Refused: a file whose content is not its source's or a start of it ("Same Name", "Longer"),
    // any unlisted file, and a listed name outside its own place. Taken: names matched in any
    // case, a source cut short at "the intro", and saved games with the game's files.
    const Case cases[] = {
        {"Play",
         {{"readme.txt", mine},
          {"apps.cfg", mine},
          {"notes.dkt", mine},
          {"scores.sim", mine},
          {"Other\\slot.wsg", mine}},
         false},
        {"Same Name", {{"readme.txt", mine}}, false},
        {"Longer", {{"readme.txt", "the product's read-me, and the player's notes"}}, false},
        {"Mixed", {{"setup.exe", "the launcher"}, {"letter.txt", mine}}, false},
        {"Deeper", {{"movies\\Intro.MPG", "the intro movie"}, {"movies\\Outro.MPG", mine}}, false},
        {"Elsewhere", {{"movies\\readme.txt", "the product's read-me"}}, false},
        {"Empty", {}, true},
        {"Cut Short",
         {{"SETUP.EXE", "the launcher"},
          {"launcher.exe", "moved here, its source gone"},
          {"readme.txt", "the product's read-me"},
          {"movies\\intro.mpg", "the intro"}},
         true},
        {"Installed",
         {{"setup.exe", "an earlier build"},
          {"install.iff", "its texts"},
          {"uninstal.exe", "its uninstaller"},
          {"scores.sim", mine},
          {"pilot.wsg", mine}},
         true},
        {"Not There", {}, true},
        {"Kept Saved Games",
         {{"pilot.wsg", mine},
          {"Campaign\\ACT2.GSW", mine},
          {"Campaign\\Old\\act1.wsg", mine},
          {"scores.sim", mine},
          {"apps.cfg", mine},
          {"pilot.dkt", mine}},
         true},
        {"Saved Games And A Letter", {{"pilot.wsg", mine}, {"letter.txt", mine}}, false},
        {"Scores Below", {{"pilot.wsg", mine}, {"Campaign\\scores.sim", mine}}, false},
        {"Look Alikes", {{"pilot.wsgold", mine}, {"notes.dktx", mine}}, false},
    };
    for (const Case& c : cases) {
        // "Not There" is never created, so a folder that does not exist yet is taken as well.
        if (std::string(c.folder) != "Not There") {
            folders.makeFolder(c.folder);
        }
        for (const auto& [file, content] : c.files) {
            folders.write(std::string(c.folder) + "\\" + file, content);
        }
    }
    const bool accepted = run("C:\\", [&](User& user) {
        for (const Case& c : cases) {
            user.typeAndAnswer(folders.path(c.folder),
                               translate(c.taken ? TEXT_PRODUCT_NAME : TEXT_BAD_PATH_CAPTION),
                               c.taken ? IDNO : IDOK);
        }
        user.click(IDCANCEL);
    });
    // Cancel after the last case, so that nothing is accepted and only the boxes are compared.
    EXPECT_FALSE(accepted);
    ASSERT_EQ(session.boxes.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string path = folders.path(cases[i].folder) + "\\";
        EXPECT_EQ(session.boxes[i].text, cases[i].taken
                                             ? askedAbout(translate(TEXT_CONFIRM_PATH), path)
                                             : std::string(translate(TEXT_BAD_PATH_1)) + "\r\n" +
                                                   path + "\r\n" + translate(TEXT_FOLDER_NOT_OURS))
            << cases[i].folder;
    }
    // Checking a folder leaves every file in it as written: nothing is removed or changed.
    for (const Case& c : cases) {
        for (const auto& [file, content] : c.files) {
            EXPECT_EQ(folders.read(std::string(c.folder) + "\\" + file), content);
        }
    }
}

// The folder entries that lead from a drive root down to the folder path.
std::vector<std::string> entriesBelowRoot(const std::string& folder) {
    // For "C:\\t\\getpath\\browse\\" this returns [t], [getpath], [browse]. Only parts followed by
    // a backslash are taken, so the trailing backslash is needed for the last one.
    std::vector<std::string> entries;
    std::string::size_type start = folder.find('\\') + 1;
    for (std::string::size_type end; (end = folder.find('\\', start)) != std::string::npos;
         start = end + 1) {
        entries.push_back("[" + folder.substr(start, end - start) + "]");
    }
    return entries;
}

TEST_F(GetPathTest, BrowsedFoldersSkipTheCharacterRule) {
    // tree.path with a trailing backslash, which is also the text the dialog shows for the folder.
    const std::string browse = tree.path("browse\\");
    // The drive entry is listed in lower case; the OK check upper-cases the edit's letter.
    std::vector<std::string> fromDrive = {"[-" + std::string(1, char(std::tolower(browse[0]))) +
                                          "-]"};
    for (const std::string& entry : entriesBelowRoot(browse)) {
        fromDrive.push_back(entry);
    }
    struct Case {
        const char* name;
        std::string initial;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"from the initial path", browse, {}},
        {"from a drive entry", "C:\\", fromDrive},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty session, so that box counts and entries do not carry over
        // from the case before.
        session = Session{};
        std::string afterParent;
        const bool accepted = run(c.initial, [&](User& user) {
            for (const std::string& entry : c.opened) {
                user.open(entry);
            }
            // Opens two levels and then goes back up one level, so the edit ends at my-dir
            // whichever way browse was reached.
            user.open("[my-dir]");
            user.open("[inner]");
            user.open("[..]");
            // Read before OK, while the edit still shows the path that browsing built.
            afterParent = user.edit();
            user.click(IDOK);
            user.answer(translate(TEXT_PRODUCT_NAME), IDYES);
        });
        EXPECT_TRUE(accepted) << c.name;
        ASSERT_EQ(session.boxes.size(), 1u) << c.name;
        EXPECT_EQ(session.boxes[0].caption, translate(TEXT_PRODUCT_NAME)) << c.name;
        EXPECT_EQ(session.boxes[0].text,
                  askedAbout(translate(TEXT_CONFIRM_PATH), browse + "my-dir\\"))
            << c.name;
        // Only the drive letter keeps the case it was listed in.
        EXPECT_EQ(afterParent.substr(1), (browse + "my-dir\\").substr(1)) << c.name;
        EXPECT_EQ(destination, browse + "my-dir\\") << c.name;
        EXPECT_EQ(session.editAtStart, c.initial) << c.name;
        EXPECT_EQ(currentDirectory(), tree.path("cwd")) << c.name;
    }
}

TEST_F(GetPathTest, EnterActsAsOkFromTheInitialPath) {
    const std::string start = tree.path("browse\\");
    std::string directoryWhileOpen;
    const bool accepted = run(start, [&](User& user) {
        // Read while the dialog is open: the dialog has made the initial folder current, and
        // GetCurrentDirectoryA shows it without the trailing backslash.
        directoryWhileOpen = currentDirectory();
        user.type("c:\\my games");
        // Posted to the edit, so the dialog's own loop handles Enter as it would a key press.
        PostMessageA(GetDlgItem(session.dialog, IDC_PATH_EDIT), WM_KEYDOWN, VK_RETURN, 0);
        user.answer(translate(TEXT_PRODUCT_NAME), IDYES);
    });
    EXPECT_TRUE(accepted);
    EXPECT_STREQ(destination, "C:\\my games\\");
    EXPECT_EQ(session.editAtStart, start);
    EXPECT_EQ(directoryWhileOpen + "\\", start);
    EXPECT_EQ(currentDirectory(), tree.path("cwd"));
}

// From the keyboard: Enter on a folder of the list opens it, Backspace goes up.
TEST_F(GetPathTest, EnterOpensTheListsFolderAndBackspaceGoesUp) {
    const std::string start = tree.path("browse\\");
    std::string opened;
    std::string wentUp;
    const bool accepted = run(start, [&](User& user) {
        HWND list = GetDlgItem(session.dialog, IDC_FOLDER_LIST);
        // TRUE in lParam makes wParam the handle of the control to focus, so the list takes the
        // keyboard before the keys arrive.
        PostMessageA(session.dialog, WM_NEXTDLGCTL, WPARAM(list), TRUE);
        const LRESULT index =
            SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("[my-dir]"));
        SendMessageA(list, LB_SETCURSEL, WPARAM(index), 0);
        // Keys are posted: the dialog's own loop takes them, after any message sent to it.
        PostMessageA(list, WM_KEYDOWN, VK_RETURN, 0);
        // Compared from the second character on, because the drive letter's case may change while
        // the path below it does not.
        driver::waitUntil([&] { return user.edit().substr(1) != start.substr(1); },
                          "Enter in the list");
        opened = user.edit();
        PostMessageA(list, WM_KEYDOWN, VK_BACK, 0);
        driver::waitUntil([&] { return user.edit() != opened; }, "Backspace in the list");
        wentUp = user.edit();
        user.click(IDCANCEL);
    });
    EXPECT_FALSE(accepted);
    // Enter in the list opened a folder and raised no box, so the typed path was never checked.
    EXPECT_TRUE(session.boxes.empty()) << "Enter in the list took the typed path";
    EXPECT_EQ(opened.substr(1), (start + "my-dir\\").substr(1));
    EXPECT_EQ(wentUp.substr(1), start.substr(1));
}

TEST_F(GetPathTest, AFolderThatCannotBeListedFallsBackToItsParent) {
    tree.makeFolder("browse\\vanishing");
    const std::string start = tree.path("browse\\");
    std::string afterOpening;
    const bool accepted = run(start, [&](User& user) {
        // Removed after the list was read, so the entry is still shown but its folder can no
        // longer be listed.
        removeTree(tree.path("browse\\vanishing"));
        user.open("[vanishing]");
        afterOpening = user.edit();
        user.click(IDOK);
        user.answer(translate(TEXT_PRODUCT_NAME), IDYES);
    });
    EXPECT_TRUE(accepted);
    // The dialog stays at browse, the parent of the missing folder, and raises no box.
    EXPECT_EQ(afterOpening, start);
    EXPECT_EQ(destination, start);
    ASSERT_EQ(session.boxes.size(), 1u) << "nothing is reported";
    EXPECT_EQ(session.boxes[0].text, askedAbout(translate(TEXT_CONFIRM_PATH), start));
}

TEST_F(GetPathTest, ListShowsFoldersParentAndDrivesAndCancelKeepsTheDestination) {
    const bool accepted = run(tree.path("browse\\"), [&](User& user) {
        // Typed text left in the edit must not reach destination when Cancel is pressed.
        user.type("c:\\elsewhere");
        user.click(IDCANCEL);
    });
    EXPECT_FALSE(accepted);
    EXPECT_STREQ(destination, "unchanged");
    // Checks the entries read when the dialog first opened at browse.
    auto listed = [this](const char* entry) {
        return std::find(session.entries.begin(), session.entries.end(), entry) !=
               session.entries.end();
    };
    EXPECT_TRUE(listed("[my-dir]"));
    EXPECT_TRUE(listed("[..]"));
    EXPECT_TRUE(listed("[-c-]"));
    EXPECT_EQ(currentDirectory(), tree.path("cwd"));
}

} // namespace

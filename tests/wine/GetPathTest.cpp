// The Change the Install Directory dialog played by a user thread: typed paths with their
// checks, browsing through the folder list, Cancel, and the current directory kept.
#include "GetPath.h"
#include "HwndStck.h"
#include "InstallerTest.h"
#include "TempTree.h"
#include "TextIds.h"
#include "Translate.h"
#include "WindowDriver.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* DIALOG_CLASS = "#32770";

// What the user saw: the dialog's texts and every box, in order.
struct Session {
    HWND dialog = nullptr;
    std::string editAtStart;
    std::vector<std::string> entries;
    std::vector<driver::MessageBoxSeen> boxes;
};

class User {
public:
    explicit User(Session& session) : session_(session) {}

    bool openDialog() {
        session_.dialog = driver::waitForWindow(GetCurrentProcessId(), DIALOG_CLASS,
                                                translate(TEXT_CHANGE_DIRECTORY_TITLE));
        if (session_.dialog == nullptr) {
            return false;
        }
        session_.editAtStart = driver::controlText(session_.dialog, IDC_PATH_EDIT);
        readEntries();
        return true;
    }
    void type(const std::string& text) {
        SendDlgItemMessageA(session_.dialog, IDC_PATH_EDIT, WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(text.c_str()));
    }
    void click(int id) { driver::clickControl(session_.dialog, id); }
    void answer(const char* caption, int button) {
        driver::MessageBoxSeen seen;
        driver::answerMessageBox(GetCurrentProcessId(), caption, button, seen);
        session_.boxes.push_back(seen);
    }
    void typeAndAnswer(const std::string& text, const char* caption, int button) {
        type(text);
        click(IDOK);
        answer(caption, button);
    }
    // Double-clicks the list entry with that text, as the user opens a folder.
    void open(const std::string& entry) {
        HWND list = GetDlgItem(session_.dialog, IDC_FOLDER_LIST);
        const LRESULT index =
            SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(entry.c_str()));
        SendMessageA(list, LB_SETCURSEL, WPARAM(index), 0);
        SendMessageA(session_.dialog, WM_COMMAND, MAKEWPARAM(IDC_FOLDER_LIST, LBN_DBLCLK),
                     LPARAM(list));
        readEntries();
    }
    std::string edit() const { return driver::controlText(session_.dialog, IDC_PATH_EDIT); }

private:
    void readEntries() {
        HWND list = GetDlgItem(session_.dialog, IDC_FOLDER_LIST);
        session_.entries.clear();
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[MAX_PATH] = "";
            if (SendMessageA(list, LB_GETTEXTLEN, WPARAM(i), 0) < LRESULT(sizeof text)) {
                SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
            }
            session_.entries.push_back(text);
        }
    }
    Session& session_;
};

class GetPathTest : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        tree.makeFolder("cwd");
        tree.makeFolder("browse\\my-dir\\inner");
        SetCurrentDirectoryA(tree.path("cwd").c_str());
    }
    void TearDown() override {
        SetCurrentDirectoryA("C:\\");
        InstallerTest::TearDown();
    }

    // Runs the dialog from initial while play acts as the user.
    bool run(const std::string& initial, const std::function<void(User&)>& play) {
        std::thread user([this, &play] {
            User u(session);
            if (u.openDialog()) {
                play(u);
            }
        });
        const bool accepted =
            GetPath::run(GetModuleHandleA(nullptr), nullptr, initial.c_str(), destination);
        user.join();
        return accepted;
    }
    std::string currentDirectory() const {
        char folder[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, folder);
        return folder;
    }

    TempTree tree{"getpath"};
    Session session;
    char destination[GETPATH_CAPACITY] = "unchanged";
};

TEST_F(GetPathTest, TypedPathsAreCheckedAndConfirmed) {
    const std::string tooLong = "c:\\" + std::string(257, 'a');
    const bool accepted = run("C:\\", [&](User& user) {
        user.typeAndAnswer("", translate(TEXT_BAD_PATH_CAPTION), IDOK);
        user.typeAndAnswer("c:\\my-games", translate(TEXT_BAD_PATH_CAPTION), IDOK);
        user.typeAndAnswer(tooLong, translate(TEXT_BAD_PATH_CAPTION), IDOK);
        user.typeAndAnswer("q:\\games", translate(TEXT_DRIVE_NOT_ACCESSIBLE_CAPTION), IDOK);
        user.typeAndAnswer("c:\\my games", translate(TEXT_CONFIRM_PATH_CAPTION), IDNO);
        user.click(IDOK);
        user.answer(translate(TEXT_CONFIRM_PATH_CAPTION), IDYES);
    });
    EXPECT_TRUE(accepted);
    EXPECT_STREQ(destination, "C:\\my games\\");
    EXPECT_EQ(session.editAtStart, "C:\\");

    const std::string bad = std::string(translate(TEXT_BAD_PATH_1)) + "\r\n%s\r\n" +
                            translate(TEXT_BAD_PATH_3) + "\r\n" + translate(TEXT_BAD_PATH_4);
    auto badText = [&bad](const std::string& path) {
        std::string text = bad;
        return text.replace(text.find("%s"), 2, path);
    };
    const std::vector<std::string> texts = {
        badText(""), badText("C:\\my-games\\"), badText("C" + tooLong.substr(1) + "\\"),
        "Q:\\",      "C:\\my games\\",          "C:\\my games\\",
    };
    ASSERT_EQ(session.boxes.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(session.boxes[i].text, texts[i]) << "box " << i;
        EXPECT_EQ(session.boxes[i].owner, session.dialog) << "box " << i;
    }
    EXPECT_EQ(currentDirectory(), tree.path("cwd"));
    EXPECT_EQ(HwndStack::top(), nullptr);
}

TEST_F(GetPathTest, BrowsedFoldersSkipTheCharacterRule) {
    const std::string start = tree.path("browse\\");
    std::string afterParent;
    const bool accepted = run(start, [&](User& user) {
        user.open("[my-dir]");
        user.open("[inner]");
        user.open("[..]");
        afterParent = user.edit();
        user.click(IDOK);
        user.answer(translate(TEXT_CONFIRM_PATH_CAPTION), IDYES);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(afterParent, start + "my-dir\\");
    EXPECT_EQ(destination, start + "my-dir\\");
    EXPECT_EQ(session.editAtStart, start);
    EXPECT_EQ(currentDirectory(), tree.path("cwd"));
}

TEST_F(GetPathTest, ListShowsFoldersParentAndDrivesAndCancelKeepsTheDestination) {
    const bool accepted = run(tree.path("browse\\"), [&](User& user) {
        user.type("c:\\elsewhere");
        user.click(IDCANCEL);
    });
    EXPECT_FALSE(accepted);
    EXPECT_STREQ(destination, "unchanged");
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

// The progress window: its template, the disabled window, and the updates the copy sends it.
#include "FatalBoxes.h"
#include "HwndStck.h"
#include "InstallerTest.h"
#include "PB.h"
#include "TextIds.h"
#include "Translate.h"
#include "WindowDriver.h"
#include "resource.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

using ProgressTest = InstallerTest;

TEST_F(ProgressTest, WindowIsShownDisabledAndFollowsTheCopy) {
    HWND window = PB::run(GetModuleHandleA(nullptr), HwndStack::top());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_EQ(driver::windowText(window), translate(TEXT_PROGRESS_TITLE));
    RECT size{0, 0, 277, 77};
    MapDialogRect(window, &size);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);

    PB::setTitle(translate(TEXT_PROGRESS_INSTALLING));
    PB::setRange(0, 7);
    PB::setFileName("movies\\Intro.MPG");
    PB::setPosition(3);
    EXPECT_EQ(driver::windowText(window), translate(TEXT_PROGRESS_INSTALLING));
    EXPECT_EQ(driver::controlText(window, IDC_PROGRESS_FILE), "movies\\Intro.MPG");
    EXPECT_EQ(driver::controlText(window, IDC_PROGRESS_HEADING), translate(TEXT_PROGRESS_HEADING));
    HWND bar = GetDlgItem(window, IDC_PROGRESS_BAR);
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 7);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 3);

    PB::close();
    EXPECT_FALSE(IsWindow(window));
    // Without a window every update is ignored.
    PB::setTitle("gone");
    PB::setFileName("gone");
    PB::setRange(0, 1);
    PB::setPosition(1);
}

TEST_F(ProgressTest, AMissingTemplateIsFatal) {
    EXPECT_FATAL(PB::run(GetModuleHandleA("kernel32.dll"), nullptr),
                 "Fatal box: \\(PB \\(1\\)\\) PB::run !create dialogbox");
}

} // namespace

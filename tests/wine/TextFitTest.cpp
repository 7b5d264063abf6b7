// Every text that the launcher and the installer set from the table fits its control, in every
// language: each dialog opened from the shipped templates, each text measured in the dialog's
// own font with the control's own wrapping; and every message box's caption fits the box.
#include "DpiScale.h"
#include "Iff.h"
#include "Languages.h"
#include "MemTrack.h"
#include "Scoped.h"
#include "TextIds.h"
#include "Translate.h"
#include "TranslateTable.h"
#include "resource.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// Found by GoogleTest beside LanguageTable, so that each case names its language.
void PrintTo(const LanguageTable& table, std::ostream* out) {
    *out << table.language;
}

namespace {

constexpr TextId kNoText = TextId(-1);

// A text the program sets into a control; a second text, when given, follows it after a blank.
struct PlacedText {
    int control;
    TextId text;
    TextId joined = kNoText;
};

struct DialogTexts {
    const char* name;
    int templateId;
    std::vector<PlacedText> texts;
};

// Every text each dialog shows from the table. The first button of the main window shows 71
// at start, then 51 or 52; the Insert-CD window's texts are its own pictures.
const DialogTexts kDialogs[] = {
    {"main window",
     IDD_LAUNCHER,
     {{IDC_INSTALL_PLAY, TEXT_INSTALL_PLAY_BUTTON},
      {IDC_INSTALL_PLAY, TEXT_INSTALL},
      {IDC_INSTALL_PLAY, TEXT_PLAY},
      {IDC_UNINSTALL, TEXT_UNINSTALL_BUTTON},
      {IDC_VIEW_README, TEXT_README_BUTTON},
      {IDC_CALIBRATE_JOYSTICK, TEXT_JOYSTICK_BUTTON},
      {IDC_OPENGL_SETUP, TEXT_OPENGL_BUTTON},
      {IDC_SELECT_VIDEO, TEXT_VIDEO_BUTTON},
      {IDC_READ_MANUAL, TEXT_MANUAL_BUTTON},
      {IDCANCEL, TEXT_QUIT_BUTTON}}},
    {"notice",
     IDD_NOTICE,
     {{IDOK, TEXT_WEB_SITE_BUTTON},
      {IDCANCEL, TEXT_QUIT_BUTTON},
      {IDC_NOTICE_TEXT, TEXT_NOTICE_1, TEXT_NOTICE_2}}},
    {"Insert CD", IDD_INSERT_CD, {}},
    {"Install Game",
     IDD_INSTALL_GAME,
     {{IDC_REQUIRED_LABEL, TEXT_REQUIRED_BYTES_LABEL},
      {IDC_AVAILABLE_LABEL, TEXT_AVAILABLE_BYTES_LABEL},
      {IDC_INSTALL_TO_LABEL, TEXT_INSTALL_TO_LABEL},
      {IDC_INSTALL_PATH, TEXT_DEFAULT_INSTALL_DIRECTORY},
      {IDC_DESKTOP_ICON, TEXT_DESKTOP_ICON},
      {IDC_INSTALL, TEXT_INSTALL_BUTTON},
      {IDC_CHANGE_DIRECTORY, TEXT_CHANGE_DIRECTORY_BUTTON},
      {IDCANCEL, TEXT_CANCEL_BUTTON}}},
    {"Change the Install Directory",
     IDD_CHANGE_DIRECTORY,
     {{IDOK, TEXT_CHANGE_DIRECTORY_OK}, {IDCANCEL, TEXT_CHANGE_DIRECTORY_CANCEL}}},
    {"progress", IDD_PROGRESS, {{IDC_PROGRESS_HEADING, TEXT_PROGRESS_HEADING}}},
    {"Video Card Selection",
     IDD_VIDEO,
     {{IDC_VIDEO_LABEL, TEXT_VIDEO_LABEL}, {IDOK, TEXT_VIDEO_OK}, {IDCANCEL, TEXT_VIDEO_CANCEL}}},
};

INT_PTR CALLBACK plainDialog(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

// A dialog made from the program's template, destroyed with the scope.
class OpenDialog {
public:
    explicit OpenDialog(int templateId)
        : window(CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId),
                                    nullptr, plainDialog, 0)) {}
    OpenDialog(const OpenDialog&) = delete;
    OpenDialog& operator=(const OpenDialog&) = delete;
    ~OpenDialog() {
        if (window != nullptr) {
            DestroyWindow(window);
        }
    }
    HWND get() const { return window; }

private:
    HWND window;
};

// Pixels a text needs in one direction of a control and the pixels the control has there.
struct Fit {
    const char* direction;
    int needed;
    int available;
};

// The control's own device context with the control's font, released with the scope.
class ControlDc {
public:
    explicit ControlDc(HWND window) : control(window), dc(GetDC(window)) {
        previous =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
    }
    ControlDc(const ControlDc&) = delete;
    ControlDc& operator=(const ControlDc&) = delete;
    ~ControlDc() {
        SelectObject(dc, previous);
        ReleaseDC(control, dc);
    }
    HDC get() const { return dc; }
    // The text's extent laid out with flags into a box width pixels wide.
    SIZE extent(const std::string& text, UINT flags, int width) const {
        RECT box{0, 0, width, 0};
        DrawTextA(dc, text.c_str(), -1, &box, flags | DT_CALCRECT);
        return {box.right - box.left, box.bottom - box.top};
    }
    int lineHeight() const {
        TEXTMETRICA metrics;
        GetTextMetricsA(dc, &metrics);
        return metrics.tmHeight;
    }

private:
    HWND control;
    HDC dc;
    HGDIOBJ previous;
};

std::string className(HWND control) {
    char name[64] = "";
    GetClassNameA(control, name, sizeof name);
    return name;
}

// A static control wraps at blanks: one that holds a single line must take the text in its
// width, a taller one in its height at its width.
std::vector<Fit> fitOfLabel(HWND control, const std::string& text) {
    const ControlDc dc(control);
    RECT client;
    GetClientRect(control, &client);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    if (client.bottom < 2 * dc.lineHeight()) {
        return {{"width", int(dc.extent(text, DT_SINGLELINE | prefix, 0).cx), int(client.right)}};
    }
    const SIZE wrapped = dc.extent(text, DT_WORDBREAK | DT_EXPANDTABS | prefix, client.right);
    return {{"width", int(wrapped.cx), int(client.right)},
            {"height", int(wrapped.cy), int(client.bottom)}};
}

// A push button shows one line inside its raised frame; a check box beside its box, after a
// gap of half a digit's width.
std::vector<Fit> fitOfButton(HWND control, const std::string& text) {
    const ControlDc dc(control);
    RECT client;
    GetClientRect(control, &client);
    const SIZE needed = dc.extent(text, DT_SINGLELINE, 0);
    const LONG kind = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
    if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) {
        INT digit = 0;
        GetCharWidth32A(dc.get(), '0', '0', &digit);
        const int beside = client.right - GetSystemMetrics(SM_CXMENUCHECK) - digit / 2;
        return {{"width", int(needed.cx), beside}, {"height", int(needed.cy), int(client.bottom)}};
    }
    const int frameX = 2 * (GetSystemMetrics(SM_CXEDGE) + 1);
    const int frameY = 2 * (GetSystemMetrics(SM_CYEDGE) + 1);
    return {{"width", int(needed.cx), int(client.right) - frameX},
            {"height", int(needed.cy), int(client.bottom) - frameY}};
}

std::string shownText(const PlacedText& placed) {
    std::string text = translate(placed.text);
    if (placed.joined != kNoText) {
        text += std::string(" ") + translate(placed.joined);
    }
    return text;
}

std::string textIds(const PlacedText& placed) {
    std::string ids = std::to_string(placed.text);
    if (placed.joined != kNoText) {
        ids += "+" + std::to_string(placed.joined);
    }
    return ids;
}

// A part of a message box's text: a text of the table, or what the program fills in, here as
// short as it comes (the narrower the text, the narrower the box).
struct BoxPart {
    BoxPart(TextId id) : text(id) {}
    BoxPart(const char* value) : filled(value) {}
    TextId text = kNoText;
    const char* filled = "";
};

struct BoxTexts {
    const char* name;
    TextId caption;
    UINT type;
    std::vector<BoxPart> parts;
};

constexpr const char* kLine = "\r\n";
constexpr const char* kGap = "\r\n\r\n";
constexpr const char* kFolder = "C:\\DT\\";
constexpr const char* kDrive = "Q:\\";
constexpr UINT kWarning = MB_OK | MB_ICONEXCLAMATION;
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION;

// Every message box of the launcher and the uninstaller whose texts come from the table.
const BoxTexts kBoxes[] = {
    {"typed path malformed",
     TEXT_BAD_PATH_CAPTION,
     MB_OK,
     {TEXT_BAD_PATH_1, kLine, kFolder, kLine, TEXT_BAD_PATH_3, kLine, TEXT_BAD_PATH_4}},
    {"typed path's character refused",
     TEXT_BAD_PATH_CAPTION,
     MB_OK,
     {TEXT_BAD_PATH_1, kLine, kFolder, kLine, TEXT_BAD_PATH_3, kLine, TEXT_BAD_PATH_CHARACTER, " |",
      kLine, TEXT_BAD_PATH_CHARACTERS}},
    {"typed path's drive missing",
     TEXT_PRODUCT_NAME,
     MB_OK,
     {TEXT_DRIVE_NOT_ACCESSIBLE, kLine, kDrive}},
    {"typed path confirmed", TEXT_PRODUCT_NAME, kQuestion, {TEXT_CONFIRM_PATH, kLine, kFolder}},
    {"folder of no use",
     TEXT_BAD_PATH_CAPTION,
     MB_OK,
     {TEXT_BAD_PATH_1, kLine, kFolder, kLine, TEXT_UNUSABLE_DIRECTORY}},
    {"folder of the player's",
     TEXT_BAD_PATH_CAPTION,
     MB_OK,
     {TEXT_BAD_PATH_1, kLine, kFolder, kLine, TEXT_FOLDER_NOT_OURS}},
    {"install folder's drive missing",
     TEXT_PRODUCT_NAME,
     MB_OK,
     {TEXT_DRIVE_NOT_AVAILABLE, kLine, kDrive}},
    {"install folder created",
     TEXT_PRODUCT_NAME,
     kQuestion,
     {TEXT_CREATE_DIRECTORY, kLine, kFolder}},
    {"free space unknown",
     TEXT_FREE_SPACE_UNKNOWN_CAPTION,
     kWarning,
     {TEXT_FREE_SPACE_UNKNOWN_1, " C:\\.", kLine, TEXT_FREE_SPACE_UNKNOWN_2}},
    {"not enough space",
     TEXT_NO_SPACE_CAPTION,
     kWarning,
     {TEXT_NO_SPACE_DRIVE, " C:\\", kLine, TEXT_NO_SPACE_REQUIRED, " 1 ", TEXT_BYTES_SUFFIX, kLine,
      TEXT_NO_SPACE_AVAILABLE, " 0 ", TEXT_BYTES_SUFFIX, kLine, TEXT_NO_SPACE_ADVICE}},
    {"install not started", TEXT_INSTALL_NOT_STARTED_CAPTION, MB_OK, {TEXT_INSTALL_NOT_STARTED}},
    {"install script missing", TEXT_PRODUCT_NAME, MB_OK, {TEXT_SIZE_SCRIPT_MISSING}},
    {"install folder not created",
     TEXT_CREATE_FOLDER_FAILED_CAPTION,
     kWarning,
     {TEXT_CREATE_FOLDER_FAILED_1, kGap, kFolder, kGap, TEXT_CREATE_FOLDER_FAILED_2}},
    {"file not copied",
     TEXT_COPY_FAILED_CAPTION,
     kWarning,
     {TEXT_COPY_FAILED, kGap, "(D:\\a.tre)"}},
    {"game not started",
     TEXT_PRODUCT_NAME,
     kWarning,
     {TEXT_GAME_NOT_STARTED, kLine, "C:\\DT\\DarkTide.exe"}},
    {"installation broken", TEXT_INSTALL_BROKEN_CAPTION, kWarning, {TEXT_INSTALL_BROKEN}},
    {"installation not found", TEXT_INSTALL_INVALID_CAPTION, MB_OK, {TEXT_INSTALL_INVALID}},
    {"no renderer",
     TEXT_NO_RENDERER_CAPTION,
     MB_ICONEXCLAMATION,
     {TEXT_NO_RENDERER_1, kLine, TEXT_NO_RENDERER_2}},
    {"manual missing", TEXT_NOTICE_TITLE, MB_OK, {TEXT_MANUAL_MISSING}},
    {"OpenGL setup failed", TEXT_OPENGL_FAILED_CAPTION, MB_ICONEXCLAMATION, {TEXT_OPENGL_FAILED}},
    {"DirectX setup missing", TEXT_DIRECTX_MISSING_CAPTION, MB_OK, {TEXT_DIRECTX_MISSING}},
    {"uninstall asked",
     TEXT_UNINSTALL_CONFIRM_CAPTION,
     MB_YESNO,
     {TEXT_UNINSTALL_CONFIRM_1, " ", TEXT_PRODUCT_NAME, TEXT_UNINSTALL_CONFIRM_2}},
    {"uninstall declined", TEXT_UNINSTALL_DECLINED_CAPTION, MB_OK, {TEXT_UNINSTALL_DECLINED}},
    {"saved games asked", TEXT_SAVED_GAMES_CAPTION, kQuestion, {TEXT_SAVED_GAMES_FOUND}},
    {"saved games removed",
     TEXT_SAVED_GAMES_RESULT_CAPTION,
     MB_ICONINFORMATION,
     {TEXT_SAVED_GAMES_REMOVED}},
    {"saved games kept",
     TEXT_SAVED_GAMES_RESULT_CAPTION,
     MB_ICONINFORMATION,
     {TEXT_SAVED_GAMES_KEPT}},
    {"files left",
     TEXT_UNINSTALL_INCOMPLETE_CAPTION,
     kWarning,
     {TEXT_UNINSTALL_INCOMPLETE, kGap, "a.tre", kLine, TEXT_UNINSTALL_INCOMPLETE_MORE, kLine,
      TEXT_UNINSTALL_INCOMPLETE_ADVICE}},
    {"unlisted files left",
     TEXT_UNINSTALL_INCOMPLETE_CAPTION,
     kWarning,
     {TEXT_UNLISTED_FILES_LEFT, kGap, "a.tre", kLine, TEXT_UNLISTED_FILES_ADVICE}},
    {"recorded folder unsafe",
     TEXT_UNINSTALL_DECLINED_CAPTION,
     kWarning,
     {TEXT_BAD_PATH_1, kLine, kFolder, kLine, TEXT_UNSAFE_RECORDED_DIRECTORY, kGap,
      TEXT_UNINSTALL_DECLINED}},
    {"product running", TEXT_UNINSTALL_DECLINED_CAPTION, kWarning, {TEXT_PRODUCT_RUNNING}},
    {"no temporary copy",
     TEXT_UNINSTALL_DECLINED_CAPTION,
     kWarning,
     {TEXT_NO_TEMPORARY_COPY, kLine, "C:\\T\\", kGap, TEXT_NO_TEMPORARY_COPY_ADVICE}},
    {"nothing recorded here",
     TEXT_UNINSTALL_DECLINED_CAPTION,
     kWarning,
     {TEXT_NOT_RECORDED_HERE, kLine, kFolder, kGap, TEXT_UNINSTALL_DECLINED}},
    {"recorded elsewhere",
     TEXT_UNINSTALL_DECLINED_CAPTION,
     kWarning,
     {TEXT_RECORDED_ELSEWHERE, kLine, kFolder, kLine, TEXT_RECORDED_ELSEWHERE_ADVICE, kGap,
      TEXT_UNINSTALL_DECLINED}},
    {"install not finished",
     TEXT_UNINSTALL_DECLINED_CAPTION,
     kWarning,
     {TEXT_INSTALL_NOT_FINISHED, kLine, kFolder, kGap, TEXT_INSTALL_NOT_FINISHED_ADVICE, kGap,
      TEXT_UNINSTALL_DECLINED}},
};

std::string boxText(const BoxTexts& box) {
    std::string text;
    for (const BoxPart& part : box.parts) {
        text += part.text != kNoText ? translate(part.text) : part.filled;
    }
    return text;
}

// The outer and the client width of the message box this thread shows, taken as it becomes
// active (laid out, not yet drawn); the box is then closed at once.
struct BoxWidths {
    int outer = 0;
    int client = 0;
};
BoxWidths lastBox;

LRESULT CALLBACK closeBoxOnActivation(int code, WPARAM wParam, LPARAM lParam) {
    HWND box = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && className(box) == "#32770") {
        RECT outer;
        RECT client;
        GetWindowRect(box, &outer);
        GetClientRect(box, &client);
        lastBox = {int(outer.right - outer.left), int(client.right)};
        const int button = GetDlgItem(box, IDOK) != nullptr ? IDOK : IDNO;
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BoxWidths shownBoxWidths(const std::string& caption, const std::string& text, UINT type) {
    lastBox = {};
    HHOOK hook = SetWindowsHookExA(WH_CBT, closeBoxOnActivation, nullptr, GetCurrentThreadId());
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), type);
    UnhookWindowsHookEx(hook);
    return lastBox;
}

// The caption's width in the caption font, with the close button beside it and a small edge on
// either side, as the title bar draws it.
int captionTextWidth(const std::string& caption) {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const GdiObject font(CreateFontIndirectA(&metrics.lfCaptionFont));
    const WindowDc screen(nullptr);
    HGDIOBJ previous = SelectObject(screen.get(), font.get());
    SIZE size{};
    GetTextExtentPoint32A(screen.get(), caption.c_str(), int(caption.size()), &size);
    SelectObject(screen.get(), previous);
    return int(size.cx) + metrics.iCaptionWidth + 2 * GetSystemMetrics(SM_CXEDGE);
}

class TextFitTest : public ::testing::TestWithParam<LanguageTable> {
protected:
    static void SetUpTestSuite() {
        InitCommonControls();
        MemTrack::init();
    }
    void SetUp() override {
        Iff file(GetParam().path);
        loadTextTable(file);
    }
    void TearDown() override { freeTranslations(); }
};

TEST_P(TextFitTest, EveryTextFitsItsControlInEveryDialog) {
    const char* language = GetParam().language;
    for (const DialogTexts& dialog : kDialogs) {
        const OpenDialog open(dialog.templateId);
        ASSERT_NE(open.get(), nullptr) << dialog.name << ": error " << GetLastError();
        for (const PlacedText& placed : dialog.texts) {
            HWND control = GetDlgItem(open.get(), placed.control);
            ASSERT_NE(control, nullptr) << dialog.name << " has no control " << placed.control;
            const std::string text = shownText(placed);
            SetWindowTextA(control, text.c_str());
            const std::vector<Fit> fits = className(control) == "Button"
                                              ? fitOfButton(control, text)
                                              : fitOfLabel(control, text);
            for (const Fit& fit : fits) {
                EXPECT_LE(fit.needed, fit.available)
                    << language << ", " << dialog.name << ", control " << placed.control
                    << ", text " << textIds(placed) << " \"" << text << "\": needs " << fit.needed
                    << " pixels of " << fit.direction << ", has " << fit.available;
            }
        }
    }
}

// The labels of the buttons and check boxes a window shows at once; the main window's first
// button says Install or Play.
struct KeyedWindow {
    const char* name;
    std::vector<TextId> labels;
};

const KeyedWindow kKeyedWindows[] = {
    {"main window, not installed",
     {TEXT_INSTALL, TEXT_UNINSTALL_BUTTON, TEXT_README_BUTTON, TEXT_JOYSTICK_BUTTON,
      TEXT_OPENGL_BUTTON, TEXT_DIRECTX_BUTTON, TEXT_VIDEO_BUTTON, TEXT_QUIT_BUTTON,
      TEXT_MANUAL_BUTTON}},
    {"main window, installed",
     {TEXT_PLAY, TEXT_UNINSTALL_BUTTON, TEXT_README_BUTTON, TEXT_JOYSTICK_BUTTON,
      TEXT_OPENGL_BUTTON, TEXT_DIRECTX_BUTTON, TEXT_VIDEO_BUTTON, TEXT_QUIT_BUTTON,
      TEXT_MANUAL_BUTTON}},
    {"DirectX notice", {TEXT_WEB_SITE_BUTTON, TEXT_QUIT_BUTTON}},
    {"Install Game",
     {TEXT_DESKTOP_ICON, TEXT_INSTALL_BUTTON, TEXT_CHANGE_DIRECTORY_BUTTON, TEXT_CANCEL_BUTTON}},
    {"Change the Install Directory", {TEXT_CHANGE_DIRECTORY_OK, TEXT_CHANGE_DIRECTORY_CANCEL}},
    {"Select Video Card", {TEXT_VIDEO_OK, TEXT_VIDEO_CANCEL}},
};

// The letter after the label's one ampersand, in upper case; 0 when the label has none, more
// than one, or nothing a key could press after it.
char mnemonicOf(const std::string& label) {
    const std::size_t at = label.find('&');
    if (at == std::string::npos || at + 1 >= label.size() || label[at + 1] == ' ' ||
        label.find('&', at + 1) != std::string::npos) {
        return 0;
    }
    char letter[2] = {label[at + 1], '\0'};
    CharUpperA(letter);
    return letter[0];
}

// Every button and check box can be pressed from the keyboard: each has one mnemonic, and no
// two in a window share one.
TEST_P(TextFitTest, EveryButtonHasAMnemonicOfItsOwnInItsWindow) {
    const char* language = GetParam().language;
    for (const KeyedWindow& window : kKeyedWindows) {
        std::string taken;
        for (TextId id : window.labels) {
            const std::string label = translate(id);
            const char mnemonic = mnemonicOf(label);
            EXPECT_NE(mnemonic, 0) << language << ", " << window.name << ", text " << id << " \""
                                   << label << "\" has no single mnemonic";
            EXPECT_EQ(taken.find(mnemonic), std::string::npos)
                << language << ", " << window.name << ", text " << id << " \"" << label
                << "\": its mnemonic is taken in the window";
            taken += mnemonic;
        }
    }
}

// A message box is as wide as its text (and its buttons): a caption that carries the message over
// a short text is cut off in the title bar.
TEST_P(TextFitTest, EveryMessageBoxCaptionFitsItsBox) {
    const char* language = GetParam().language;
    for (const BoxTexts& box : kBoxes) {
        const std::string caption = translate(box.caption);
        const BoxWidths widths = shownBoxWidths(caption, boxText(box), box.type);
        ASSERT_GT(widths.outer, 0) << box.name << ": no box was shown";
        const int needed = captionTextWidth(caption) + widths.outer - widths.client;
        EXPECT_LE(needed, widths.outer)
            << language << ", " << box.name << ", caption " << box.caption << " \"" << caption
            << "\": needs " << needed << " pixels, the box is " << widths.outer << " wide";
    }
}

// The scale the run was asked for (tests/wine/at-dpi), 96 DPI without one.
UINT askedDpi() {
    const char* dpi = std::getenv("STARLANCE_DPI");
    return dpi != nullptr ? UINT(std::strtoul(dpi, nullptr, 10)) : kBaseDpi;
}

// The main window's title picture, 442 x 200 pixels at 96 DPI, is drawn at that size times the
// display's scale; at 96 DPI as it stands.
TEST(DisplayScale, TheTitlePictureIsDrawnAtItsSizeTimesTheScale) {
    const UINT dpi = windowDpi(nullptr);
    ASSERT_EQ(dpi, askedDpi()) << "the display is not at the scale asked for";
    const GdiObject scaled(
        scaledBitmapResource(GetModuleHandleA(nullptr), IDB_LAUNCHER_TITLE, dpi));
    if (dpi == kBaseDpi) {
        EXPECT_FALSE(scaled);
        return;
    }
    BITMAP size{};
    ASSERT_TRUE(scaled && GetObjectA(scaled.get(), sizeof size, &size) != 0) << dpi;
    EXPECT_EQ(size.bmWidth, MulDiv(442, int(dpi), int(kBaseDpi)));
    EXPECT_EQ(size.bmHeight, MulDiv(200, int(dpi), int(kBaseDpi)));
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, TextFitTest, ::testing::ValuesIn(kLanguageTables),
                         [](const ::testing::TestParamInfo<LanguageTable>& info) {
                             return std::string(info.param.language);
                         });

} // namespace

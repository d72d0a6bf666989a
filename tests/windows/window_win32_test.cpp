// The Win32 window, driven with real messages under wine (or on Windows):
// typed characters through WM_CHAR, BM_CLICK on the buttons, the Alt keys,
// Tab and Enter through the message loop. It checks the texts of every box,
// the control rectangles and fonts at the resolution the test is started for
// (--dpi=N, set in wine's registry by the test's runner), the tooltips and
// Copy as.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Unit1.h"

namespace {

namespace form = floatformats::form;
using form::TControl;

UINT gExpectedDpi = USER_DEFAULT_SCREEN_DPI;

std::wstring Text(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring Wide(const std::string& utf8) {
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                            static_cast<int>(wide.size()))));
    return wide;
}

void SetClipboard(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

std::wstring Clipboard() {
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return L"(no clipboard)";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

class Win32Window : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<TForm1>(false);
        window->Show(SW_SHOWNORMAL);
        ProcessPendingMessages(*window);
    }

    HWND Control(TControl control) const { return window->control(control); }
    std::wstring TextOf(TControl control) const { return Text(Control(control)); }

    // Each character as the keyboard sends it to the focused control.
    void Type(const std::wstring& text) {
        for (const wchar_t c : text)
            SendMessageW(GetFocus(), WM_CHAR, c, 1);
    }
    void Paste(const std::wstring& text) {
        SetClipboard(text);
        SendMessageW(Control(form::number), WM_PASTE, 0, 0);
    }
    void Click(TControl button) { SendMessageW(Control(button), BM_CLICK, 0, 0); }
    // A key through the message loop: posted to the focused control.
    void Key(UINT message, WPARAM key, LPARAM flags = 1) {
        PostMessageW(GetFocus(), message, key, flags);
        ProcessPendingMessages(*window);
    }
    void AltKey(char letter) { Key(WM_SYSKEYDOWN, static_cast<WPARAM>(letter), 1 | (1 << 29)); }
    void ClearEntry() { SetWindowTextW(Control(form::number), L""); }

    std::vector<std::wstring> Results() const {
        return {TextOf(form::bin), TextOf(form::sign), TextOf(form::exponent), TextOf(form::coef)};
    }
    std::wstring ToolTip(TControl control) const {
        std::wstring text(4096, L'\0');
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = window->handle();
        tool.uId = reinterpret_cast<UINT_PTR>(Control(control));
        tool.lpszText = text.data();
        SendMessageW(window->toolTips(), TTM_GETTEXTW, text.size(),
                     reinterpret_cast<LPARAM>(&tool));
        text.resize(std::wcslen(text.c_str()));
        return text;
    }
    int Scaled(int designed) const {
        return MulDiv(designed, static_cast<int>(gExpectedDpi), USER_DEFAULT_SCREEN_DPI);
    }

    std::unique_ptr<TForm1> window;
};

const std::wstring kError = L"format error";

TEST_F(Win32Window, StartsWithTheFocusInTheEmptyEntryAndSingleDown) {
    EXPECT_EQ(GetFocus(), Control(form::number));
    EXPECT_EQ(TextOf(form::number), L"");
    EXPECT_EQ(Text(window->handle()), L"INTEL floating point formats");
    EXPECT_TRUE(window->form().down(form::singleBtn));
    EXPECT_EQ(TextOf(form::Label7), L"E=[E7..E0]");
    EXPECT_EQ(TextOf(form::Label8), L"M=[M1..M23]");
    EXPECT_EQ(TextOf(form::Label9), L"value = (-1)^S*(1.M)*2^(E-127)");
    EXPECT_EQ(TextOf(form::StaticText1), L"1.");
    EXPECT_EQ(Results(), (std::vector<std::wstring>{L"", L"", L"", L""}));
}

struct TypedCase {
    const wchar_t* typed;  // through WM_CHAR, the key filter first
    const wchar_t* pasted;
    bool single;
    const wchar_t* entry;  // what the box holds then
    std::vector<std::wstring> results;
};

class Win32WindowGo : public Win32Window, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(Win32WindowGo, ShowsTheFieldsOrFormatError) {
    const TypedCase& row = GetParam();
    if (!row.single)
        Click(form::doubleBtn);
    Type(row.typed);
    if (row.pasted != nullptr)
        Paste(row.pasted);
    EXPECT_EQ(TextOf(form::number), row.entry);
    Click(form::GOBtn);
    EXPECT_EQ(Results(), row.results);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(DesignExamples, Win32WindowGo, ::testing::Values(
    TypedCase{L"1", nullptr, true, L"1", {L"00111111100000000000000000000000", L"0", L"01111111", std::wstring(23, L'0')}},
    TypedCase{L"1", nullptr, false, L"1", {L"0011111111110000000000000000000000000000000000000000000000000000", L"0", L"01111111111", std::wstring(52, L'0')}},
    TypedCase{L"", nullptr, true, L"", {kError, L"", L"", L""}},
    TypedCase{L"1-2", nullptr, true, L"1-2", {kError, L"", L"", L""}},
    TypedCase{L"--1", nullptr, false, L"--1", {kError, L"", L"", L""}},
    TypedCase{L"1.2.3", nullptr, true, L"1.23", {L"00111111100111010111000010100100", L"0", L"01111111", L"00111010111000010100100"}},
    TypedCase{L"2.5e3", nullptr, true, L"2.53", {L"01000000001000011110101110000101", L"0", L"10000000", L"01000011110101110000101"}},
    TypedCase{L"a1 +2,3z\r\x1B\x16", nullptr, true, L"123", {L"01000010111101100000000000000000", L"0", L"10000101", L"11101100000000000000000"}},
    TypedCase{L"123\b\b4", nullptr, true, L"14", {L"01000001011000000000000000000000", L"0", L"10000010", L"11000000000000000000000"}},
    TypedCase{L"\xFF11", nullptr, true, L"", {kError, L"", L"", L""}},
    TypedCase{L"", L"2.5e3", true, L"2.5e3", {L"01000101000111000100000000000000", L"0", L"10001010", L"00111000100000000000000"}},
    TypedCase{L"", L"1e39", true, L"1e39", {kError, L"", L"", L""}},
    TypedCase{L"", L"\xFF11", true, L"\xFF11", {kError, L"", L"", L""}}));
// clang-format on

TEST_F(Win32Window, FormatSwitchClearsSetsTheLabelsAndGoConvertsAgain) {
    Paste(L"1e39");
    Click(form::GOBtn);
    EXPECT_EQ(TextOf(form::bin), kError);
    Click(form::doubleBtn);
    EXPECT_EQ(Results(), (std::vector<std::wstring>{L"", L"", L"", L""}));
    EXPECT_EQ(TextOf(form::Label7), L"E=[E10..E0]");
    EXPECT_EQ(TextOf(form::Label8), L"M=[M1..M52]");
    EXPECT_EQ(TextOf(form::Label9), L"value = (-1)^S*(1.M)*2^(E-1023)");
    EXPECT_TRUE(window->form().down(form::doubleBtn));
    EXPECT_FALSE(window->form().down(form::singleBtn));
    Click(form::GOBtn);
    EXPECT_EQ(TextOf(form::exponent), L"10010000000");
    // The button already down stays down, and still clears.
    Click(form::doubleBtn);
    EXPECT_TRUE(window->form().down(form::doubleBtn));
    EXPECT_EQ(TextOf(form::bin), L"");
    Click(form::singleBtn);
    EXPECT_EQ(TextOf(form::Label7), L"E=[E7..E0]");
}

TEST_F(Win32Window, SpeedButtonsNeverTakeTheFocus) {
    Type(L"5");
    for (TControl button : {form::singleBtn, form::doubleBtn, form::clearBtn}) {
        Click(button);
        EXPECT_EQ(GetFocus(), Control(form::number));
    }
    EXPECT_EQ(TextOf(form::number), L"");  // X emptied it
}

TEST_F(Win32Window, ClearEmptiesEntryAndResultsAndKeepsTheFormat) {
    Click(form::doubleBtn);
    Type(L"0.1");
    Click(form::GOBtn);
    ASSERT_EQ(TextOf(form::sign), L"0");
    Click(form::clearBtn);
    EXPECT_EQ(TextOf(form::number), L"");
    EXPECT_EQ(Results(), (std::vector<std::wstring>{L"", L"", L"", L""}));
    EXPECT_EQ(TextOf(form::Label7), L"E=[E10..E0]");
}

TEST_F(Win32Window, AltKeysClickTheirButtons) {
    Type(L"1");
    AltKey('D');
    EXPECT_TRUE(window->form().down(form::doubleBtn));
    EXPECT_EQ(TextOf(form::Label7), L"E=[E10..E0]");
    AltKey('S');
    EXPECT_TRUE(window->form().down(form::singleBtn));
    EXPECT_EQ(TextOf(form::Label7), L"E=[E7..E0]");
    AltKey('X');
    EXPECT_EQ(TextOf(form::number), L"");
    EXPECT_EQ(GetFocus(), Control(form::number));
}

TEST_F(Win32Window, TabMovesBetweenEntryAndGoSelectingTheEntry) {
    Type(L"100");
    Key(WM_KEYDOWN, VK_RETURN);  // Enter in the entry does nothing
    EXPECT_EQ(TextOf(form::bin), L"");
    Key(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(GetFocus(), Control(form::GOBtn));
    Key(WM_KEYDOWN, VK_SPACE);
    Key(WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001));
    EXPECT_EQ(TextOf(form::bin), L"01000010110010000000000000000000");
    Click(form::doubleBtn);
    EXPECT_EQ(GetFocus(), Control(form::GOBtn));
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(TextOf(form::exponent), L"10000000101");
    // Characters typed while GO has the focus pass the filter untouched.
    Key(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(GetFocus(), Control(form::number));
    DWORD start = 1, end = 0;
    SendMessageW(Control(form::number), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);
}

TEST_F(Win32Window, EntryHoldsAtMost32CharactersTypedOrPasted) {
    Type(std::wstring(40, L'7'));
    EXPECT_EQ(TextOf(form::number), std::wstring(32, L'7'));
    ClearEntry();
    Paste(std::wstring(20, L'1') + L"e" + std::wstring(19, L'2'));
    EXPECT_EQ(TextOf(form::number).size(), 32u);
}

TEST_F(Win32Window, FrameAndControlsFollowTheLayoutAtTheResolution) {
    ASSERT_EQ(window->dpi(), gExpectedDpi);
    RECT client;
    GetClientRect(window->handle(), &client);
    EXPECT_EQ(client.right, Scaled(901));
    EXPECT_EQ(client.bottom, Scaled(390));
    const LONG style = GetWindowLongW(window->handle(), GWL_STYLE);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
    EXPECT_EQ(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_CAPTION),
              WS_SYSMENU | WS_MINIMIZEBOX | WS_CAPTION);
    // On the work area; at the designed place where it fits there.
    RECT frame;
    GetWindowRect(window->handle(), &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window->handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    EXPECT_GE(frame.left, monitor.rcWork.left);
    EXPECT_GE(frame.top, monitor.rcWork.top);
    EXPECT_TRUE(frame.right <= monitor.rcWork.right || frame.left == monitor.rcWork.left);
    if (Scaled(588) + (frame.right - frame.left) <= monitor.rcWork.right) {
        EXPECT_EQ(frame.left, Scaled(588));
    }
    if (Scaled(120) + (frame.bottom - frame.top) <= monitor.rcWork.bottom) {
        EXPECT_EQ(frame.top, Scaled(120));
    }
}

struct ControlCase {
    TControl control;
    const wchar_t* windowClass;
    RECT designed;  // left, top, width, height at 96 dpi; width 0: the text's
    bool autoSized;
    const wchar_t* face;
    int height;
    bool bold;
};

class Win32WindowControls : public Win32Window,
                            public ::testing::WithParamInterface<ControlCase> {};

TEST_P(Win32WindowControls, SitWhereTheLayoutSaysInTheirFonts) {
    const ControlCase& row = GetParam();
    HWND control = Control(row.control);
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    EXPECT_EQ(_wcsicmp(className, row.windowClass), 0) << className;
    EXPECT_EQ(GetParent(control), window->handle());
    RECT box;
    GetWindowRect(control, &box);
    MapWindowPoints(nullptr, window->handle(), reinterpret_cast<POINT*>(&box), 2);
    EXPECT_EQ(box.left, Scaled(row.designed.left));
    EXPECT_EQ(box.top, Scaled(row.designed.top));
    if (row.autoSized) {
        // A label sized by its text: as wide as the text and as high as a line
        // in its font. At 96 dpi the metric-compatible fonts give the designed
        // box within a pixel; scaled fonts are hinted anew, some glyphs a
        // pixel wider or narrower than twice their 96 dpi width.
        HDC dc = GetDC(control);
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        const std::wstring text = Text(control);
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        EXPECT_EQ(box.right - box.left, extent.cx);
        EXPECT_EQ(box.bottom - box.top, metrics.tmHeight);
        if (row.designed.right > 0 && gExpectedDpi == USER_DEFAULT_SCREEN_DPI) {
            EXPECT_NEAR(box.right - box.left, row.designed.right, 1);
        }
        EXPECT_NEAR(box.bottom - box.top, Scaled(row.designed.bottom), Scaled(1));
    } else {
        EXPECT_EQ(box.right - box.left, Scaled(row.designed.right));
        EXPECT_EQ(box.bottom - box.top, Scaled(row.designed.bottom));
    }

    LOGFONTW font{};
    auto* handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(GetObjectW(handle, sizeof font, &font), 0);
    EXPECT_STREQ(font.lfFaceName, row.face);
    EXPECT_EQ(font.lfHeight, -Scaled(row.height));  // the character height
    EXPECT_EQ(font.lfWeight, row.bold ? FW_BOLD : FW_NORMAL);
    EXPECT_EQ(font.lfCharSet, ANSI_CHARSET);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Layout, Win32WindowControls, ::testing::Values(
    ControlCase{form::Label1, L"Static", {16, 64, 216, 17}, true, L"Arial", 15, false},
    ControlCase{form::singleBtn, L"Button", {776, 88, 57, 30}, false, L"Arial", 15, false},
    ControlCase{form::doubleBtn, L"Button", {832, 88, 57, 30}, false, L"Arial", 15, false},
    ControlCase{form::Label3, L"Static", {16, 128, 39, 17}, true, L"Arial", 15, false},
    ControlCase{form::clearBtn, L"Button", {736, 120, 23, 22}, false, L"Arial", 24, true},
    ControlCase{form::Label2, L"Static", {16, 16, 164, 17}, true, L"Arial", 15, false},
    ControlCase{form::Label4, L"Static", {16, 208, 27, 17}, true, L"Arial", 15, false},
    ControlCase{form::Label5, L"Static", {56, 208, 59, 17}, true, L"Arial", 15, false},
    ControlCase{form::Label6, L"Static", {56, 272, 66, 17}, true, L"Arial", 15, false},
    ControlCase{form::Label7, L"Static", {136, 208, 0, 17}, true, L"Arial", 15, false},
    ControlCase{form::Label8, L"Static", {152, 272, 0, 17}, true, L"Arial", 15, false},
    ControlCase{form::Label9, L"Static", {16, 344, 825, 32}, false, L"Courier New", 32, true},
    ControlCase{form::number, L"Edit", {16, 88, 745, 30}, false, L"Arial", 19, true},
    ControlCase{form::bin, L"Static", {16, 152, 873, 30}, false, L"Courier New", 21, true},
    ControlCase{form::GOBtn, L"Button", {240, 56, 49, 25}, false, L"Arial", 21, true},
    ControlCase{form::exponent, L"Static", {56, 232, 165, 30}, false, L"Courier New", 21, true},
    ControlCase{form::sign, L"Static", {24, 232, 15, 30}, false, L"Courier New", 21, true},
    ControlCase{form::StaticText1, L"Static", {16, 296, 30, 30}, false, L"Courier New", 21, true},
    ControlCase{form::coef, L"Static", {56, 296, 780, 30}, false, L"Courier New", 21, true}));
// clang-format on

TEST_F(Win32Window, ControlKindsAndTabOrder) {
    for (TControl box : {form::bin, form::exponent, form::sign, form::StaticText1, form::coef})
        EXPECT_NE(GetWindowLongW(Control(box), GWL_STYLE) & SS_SUNKEN, 0);
    EXPECT_NE(GetWindowLongW(Control(form::number), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    // Only the entry and GO take the focus, in that order.
    HWND first = GetNextDlgTabItem(window->handle(), nullptr, FALSE);
    EXPECT_EQ(first, Control(form::number));
    EXPECT_EQ(GetNextDlgTabItem(window->handle(), first, FALSE), Control(form::GOBtn));
    EXPECT_EQ(GetNextDlgTabItem(window->handle(), Control(form::GOBtn), FALSE), first);
    EXPECT_EQ(SendMessageW(Control(form::GOBtn), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, 0);
}

TEST_F(Win32Window, ToolTips) {
    EXPECT_EQ(ToolTip(form::singleBtn), L"Store the number in 32-bit single precision (Alt+S)");
    EXPECT_EQ(ToolTip(form::clearBtn), L"Empty the entry and the results (Alt+X)");
    EXPECT_EQ(ToolTip(form::bin), L"");
    Type(L"0.1");
    Click(form::GOBtn);
    const std::wstring tip = ToolTip(form::bin);
    EXPECT_EQ(tip.rfind(L"0x3DCCCCCD, normal\nstored value: 0.100000001490116119384765625\n", 0),
              0u);
    EXPECT_EQ(tip, Wide(window->form().toolTip(form::bin)));
    EXPECT_EQ(ToolTip(form::exponent), L"E = 123, bias 127: 2^(123-127) = 2^-4");
    ClearEntry();
    Click(form::GOBtn);
    EXPECT_EQ(ToolTip(form::bin), L"Not a number: the entry is empty");
    EXPECT_EQ(ToolTip(form::exponent), L"");
}

TEST_F(Win32Window, ResultBoxesCopyAs) {
    auto MenuTexts = [](HMENU menu) {
        std::vector<std::wstring> texts;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[64] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            texts.emplace_back(text);
        }
        return texts;
    };
    HMENU menu = window->CreateResultMenu(form::bin);
    EXPECT_EQ(MenuTexts(menu), (std::vector<std::wstring>{L"&Copy", L"", L"Copy as"}));
    EXPECT_NE(GetMenuState(menu, 2, MF_BYPOSITION) & MF_GRAYED, 0u);  // no result yet
    EXPECT_EQ(MenuTexts(GetSubMenu(menu, 2)),
              (std::vector<std::wstring>{L"Hexadecimal", L"C99 hexadecimal float",
                                         L"Shortest decimal", L"Exact decimal"}));
    DestroyMenu(menu);

    Click(form::doubleBtn);
    Type(L"0.1");
    Click(form::GOBtn);
    menu = window->CreateResultMenu(form::bin);
    EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION) & MF_GRAYED, 0u);
    DestroyMenu(menu);
    const std::wstring expected[] = {L"0x3FB999999999999A", L"0x1.999999999999ap-4", L"0.1",
                                     L"0.1000000000000000055511151231257827021181583404541015625"};
    for (UINT i = 0; i < 4; ++i) {
        SendMessageW(window->handle(), WM_COMMAND, TForm1::kCopyAsCommand + i, 0);
        EXPECT_EQ(Clipboard(), expected[i]);
    }
    SendMessageW(window->handle(), WM_COMMAND, TForm1::kCopyCommand + form::sign, 0);
    EXPECT_EQ(Clipboard(), L"0");
}

TEST(Win32Application, TitleFromTheFileName) {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name = path;
    name = name.substr(name.find_last_of(L"\\/") + 1);
    name = name.substr(0, name.rfind(L'.'));
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = static_cast<wchar_t>(towlower(name[i]));
    EXPECT_EQ(ApplicationTitle(), name);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--dpi=", 6) == 0)
            gExpectedDpi = static_cast<UINT>(std::atoi(argv[i] + 6));
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    return RUN_ALL_TESTS();
}

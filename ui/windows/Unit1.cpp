#include "Unit1.h"

#include <commctrl.h>
#include <initguid.h>  // the accessibility GUIDs, defined here
#include <oleacc.h>
#include <windowsx.h>

#include <algorithm>
#include <vector>

namespace form = floatformats::form;
using form::kLayout;
using form::TControl;
using form::TControlKind;
using form::TControlSpec;

namespace {

constexpr wchar_t kWindowClass[] = L"TForm1";
// Control identifiers: the layout's index after this; clear of IDOK and
// IDCANCEL, which the dialog keys send.
constexpr int kFirstControlId = 100;
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFrameExStyle = 0;

// The designed light colours, whatever the desktop's theme or contrast
// setting: Windows' own default button face, white edit boxes.
constexpr COLORREF kButtonFace = RGB(240, 240, 240);
constexpr COLORREF kEditFace = RGB(255, 255, 255);

COLORREF Colour(form::TColour colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

std::wstring Wide(const std::string& text, UINT codePage) {
    if (text.empty())
        return {};
    const int size =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// The form's control texts are Latin-1, its tooltips UTF-8.
std::wstring FromLatin1(const std::string& text) {
    return {text.begin(), text.end()};
}
std::wstring FromUtf8(const std::string& text) {
    return Wide(text, CP_UTF8);
}

std::string ToUtf8(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::u16string_view Utf16(const std::wstring& text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// The window class and style of each kind of control.
const wchar_t* ClassOf(TControlKind kind) {
    switch (kind) {
        case TControlKind::Edit:
            return WC_EDITW;
        case TControlKind::Button:
        case TControlKind::SpeedButton:
            return WC_BUTTONW;
        case TControlKind::Label:
        case TControlKind::StaticText:
            break;
    }
    return WC_STATICW;
}

DWORD StyleOf(const TControlSpec& row) {
    const DWORD child = WS_CHILD | WS_VISIBLE;
    switch (row.kind) {
        case TControlKind::Edit:
            return child | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
        case TControlKind::Button:
            return child | WS_TABSTOP | BS_PUSHBUTTON;
        case TControlKind::SpeedButton:
            return child | BS_OWNERDRAW;
        case TControlKind::StaticText:
            // SS_NOTIFY: the box takes the mouse, for its tooltip and menu.
            return child | SS_LEFT | SS_NOPREFIX | SS_SUNKEN | SS_NOTIFY;
        case TControlKind::Label:
            break;
    }
    return child | SS_LEFT | SS_NOPREFIX | (row.autoSize ? SS_LEFTNOWORDWRAP : 0);
}

// The virtual key of a shortcut "Alt+S".
WPARAM ShortcutKey(const TControlSpec& row) {
    if (row.shortcut == nullptr)
        return 0;
    const std::string_view shortcut = row.shortcut;
    return static_cast<WPARAM>(shortcut.back());
}

HFONT CreateDesignedFont(const form::TFontSpec& font, UINT dpi) {
    // A negative height asks for the character height: cell less leading.
    const std::wstring face = FromLatin1(font.face);
    return CreateFontW(-MulDiv(font.height, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI), 0, 0,
                       0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

// Gives a control the accessible name and description of its row, through
// Windows' own annotation of standard controls.
void Annotate(IAccPropServices* services, HWND control, const TControlSpec& row) {
    if (row.accessibleName != nullptr) {
        const std::wstring name = FromLatin1(row.accessibleName);
        services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                 PROPID_ACC_NAME, name.c_str());
    }
    const std::wstring description = FromLatin1(row.description);
    services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                             PROPID_ACC_DESCRIPTION, description.c_str());
}

}  // namespace

TForm1::TForm1(bool mainWindow)
    : mainWindow_(mainWindow),
      faceBrush_(CreateSolidBrush(kButtonFace)),
      editBrush_(CreateSolidBrush(kEditFace)),
      form_(*this) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = faceBrush_;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);  // fails harmlessly for a second window

    const std::wstring caption = FromLatin1(form::kFrame.caption);
    window_ = CreateWindowExW(kFrameExStyle, kWindowClass, caption.c_str(), kFrameStyle,
                              form::kFrame.left, form::kFrame.top, form::kFrame.clientWidth,
                              form::kFrame.clientHeight, nullptr, nullptr, instance, this);
    CreateControls();
    CreateToolTips();
    DescribeControls();
    ApplyDpi(GetDpiForWindow(window_));
    form_.FormCreate();
}

TForm1::~TForm1() {
    if (IsWindow(window_))
        DestroyWindow(window_);
    for (HFONT font : fonts_)
        DeleteObject(font);
    DeleteObject(windowFont_);
    DeleteObject(faceBrush_);
    DeleteObject(editBrush_);
}

void TForm1::CreateControls() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    for (std::size_t i = 0; i < kLayout.size(); ++i) {
        const TControlSpec& row = kLayout[i];
        const std::wstring text = FromLatin1(row.text);
        const DWORD exStyle = row.kind == TControlKind::Edit ? WS_EX_CLIENTEDGE : 0;
        HWND control = CreateWindowExW(
            exStyle, ClassOf(row.kind), text.c_str(), StyleOf(row), row.geometry.left,
            row.geometry.top, row.geometry.width, row.geometry.height, window_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + static_cast<int>(i))),
            instance, nullptr);
        controls_[i] = control;
        if (row.kind == TControlKind::Edit) {
            SendMessageW(control, EM_SETLIMITTEXT, form::kEntryMaxLength, 0);
            SetWindowSubclass(control, EntryProc, 0, reinterpret_cast<DWORD_PTR>(this));
        }
        if (row.kind == TControlKind::SpeedButton)
            SetWindowSubclass(control, SpeedButtonProc, 0, reinterpret_cast<DWORD_PTR>(this));
    }
    // Tab order: the order of the children, as the dialog keys follow it.
    std::vector<std::pair<int, HWND>> tabChain;
    for (std::size_t i = 0; i < kLayout.size(); ++i) {
        if (kLayout[i].tabOrder >= 0)
            tabChain.emplace_back(kLayout[i].tabOrder, controls_[i]);
    }
    std::sort(tabChain.begin(), tabChain.end());
    HWND after = HWND_TOP;
    for (const auto& [order, control] : tabChain) {
        SetWindowPos(control, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = control;
    }
    focused_ = controls_[form::number];
}

void TForm1::CreateToolTips() {
    toolTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    for (std::size_t i = 0; i < kLayout.size(); ++i) {
        const auto control = static_cast<TControl>(i);
        const TControlKind kind = kLayout[i].kind;
        if (kind != TControlKind::SpeedButton && kind != TControlKind::StaticText)
            continue;
        std::wstring text = FromUtf8(form_.toolTip(control));
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(controls_[i]);
        tool.lpszText = text.data();
        SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // Lines break where the text says; none is wider than the window.
    SendMessageW(toolTips_, TTM_SETMAXTIPWIDTH, 0, 0x7FFF);
    SendMessageW(toolTips_, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
}

void TForm1::DescribeControls() {
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&services))))
        return;  // no COM on this thread: the visible texts are the names
    for (std::size_t i = 0; i < kLayout.size(); ++i)
        Annotate(services, controls_[i], kLayout[i]);
    services->Release();
}

int TForm1::Scaled(int designed) const {
    return MulDiv(designed, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI);
}

// The whole window scales with its monitor's resolution: client size,
// controls and fonts alike.
void TForm1::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    HFONT oldWindowFont = windowFont_;
    windowFont_ = CreateDesignedFont(form::kFrame.font, dpi);
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont_), FALSE);
    for (std::size_t i = 0; i < kLayout.size(); ++i) {
        const auto control = static_cast<TControl>(i);
        const form::TRect& box = kLayout[i].geometry;
        HFONT old = fonts_[i];
        fonts_[i] = CreateDesignedFont(form::FontOf(control), dpi);
        SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[i]), TRUE);
        DeleteObject(old);
        SetWindowPos(controls_[i], nullptr, Scaled(box.left), Scaled(box.top), Scaled(box.width),
                     Scaled(box.height), SWP_NOZORDER | SWP_NOACTIVATE);
        if (kLayout[i].kind == TControlKind::Label)
            FitLabel(control);
    }
    DeleteObject(oldWindowFont);
    if (toolTips_ != nullptr)
        SendMessageW(toolTips_, TTM_SETMAXTIPWIDTH, 0, 0x7FFF);
}

// A label's box is as wide as its text and as high as a line of its font,
// unless it keeps its designed box.
void TForm1::FitLabel(TControl label) {
    if (!kLayout[label].autoSize)
        return;
    HWND control = controls_[label];
    const std::wstring text = WindowText(control);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, fonts_[label]);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    SetWindowPos(control, nullptr, 0, 0, size.cx, metrics.tmHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::Show(int showCommand) {
    // At the designed position scaled with the resolution, kept on the work
    // area of the monitor that holds most of the window.
    RECT frame{0, 0, Scaled(form::kFrame.clientWidth), Scaled(form::kFrame.clientHeight)};
    AdjustWindowRectExForDpi(&frame, kFrameStyle, FALSE, kFrameExStyle, dpi_);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const RECT designed{Scaled(form::kFrame.left), Scaled(form::kFrame.top),
                        Scaled(form::kFrame.left) + width, Scaled(form::kFrame.top) + height};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromRect(&designed, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const int left = std::max(work.left, std::min(designed.left, work.right - width));
    const int top = std::max(work.top, std::min(designed.top, work.bottom - height));
    SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window_, showCommand);
    SetFocus(focused_);
}

bool TForm1::PreTranslateMessage(MSG& msg) {
    // Alt+letter: the system key, with the context bit that says Alt is down.
    if (msg.message == WM_SYSKEYDOWN && (msg.lParam & (LPARAM{1} << 29)) != 0 &&
        (msg.hwnd == window_ || IsChild(window_, msg.hwnd))) {
        for (std::size_t i = 0; i < kLayout.size(); ++i) {
            if (ShortcutKey(kLayout[i]) == msg.wParam) {
                SendMessageW(controls_[i], BM_CLICK, 0, 0);
                return true;
            }
        }
    }
    return IsDialogMessageW(window_, &msg) != FALSE;
}

TControl TForm1::ControlOf(HWND child) const {
    const auto found = std::find(controls_.begin(), controls_.end(), child);
    return static_cast<TControl>(found - controls_.begin());
}

void TForm1::TextChanged(TControl control, const std::string& text) {
    SetWindowTextW(controls_[control], FromLatin1(text).c_str());
    if (kLayout[control].kind == TControlKind::Label)
        FitLabel(control);
}

void TForm1::ToolTipChanged(TControl control, const std::string& tip) {
    std::wstring text = FromUtf8(tip);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(controls_[control]);
    tool.lpszText = text.data();
    SendMessageW(toolTips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TForm1::DownChanged(TControl control, bool /*down*/) {
    InvalidateRect(controls_[control], nullptr, TRUE);
}

void TForm1::ResultChanged(bool hasResult) {
    hasResult_ = hasResult;
}

HMENU TForm1::CreateResultMenu(TControl box) const {
    HMENU copyAs = CreatePopupMenu();
    const UINT resultState = hasResult_ ? MF_ENABLED : MF_GRAYED;
    for (std::size_t i = 0; i < form::kCopyAs.size(); ++i) {
        const std::wstring text = FromLatin1(form::kCopyAs[i].text);
        AppendMenuW(copyAs, MF_STRING | resultState, kCopyAsCommand + i, text.c_str());
    }
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING | (form_.text(box).empty() ? MF_GRAYED : MF_ENABLED),
                kCopyCommand + box, L"&Copy");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_POPUP | resultState, reinterpret_cast<UINT_PTR>(copyAs), L"Copy as");
    return menu;
}

void TForm1::ShowResultMenu(HWND box, LPARAM where) {
    POINT point{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
    if (where == -1) {  // from the keyboard: at the box
        point = {0, 0};
        ClientToScreen(box, &point);
    }
    HMENU menu = CreateResultMenu(ControlOf(box));
    const auto command = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                          point.x, point.y, 0, window_, nullptr));
    DestroyMenu(menu);
    if (command != 0)
        SendMessageW(window_, WM_COMMAND, command, 0);
}

void TForm1::CopyToClipboard(const std::string& text) const {
    const std::wstring wide = FromUtf8(text);
    if (!OpenClipboard(window_))
        return;
    EmptyClipboard();
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::copy_n(wide.c_str(), wide.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
        GlobalUnlock(memory);
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
            GlobalFree(memory);
    }
    CloseClipboard();
}

void TForm1::Command(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (lParam == 0 && id >= kCopyAsCommand && id < kCopyAsCommand + form::kCopyAs.size()) {
        if (const auto text = form_.CopyAs(id - kCopyAsCommand))
            CopyToClipboard(*text);
        return;
    }
    if (lParam == 0 && id >= kCopyCommand && id < kCopyCommand + form::kControlCount) {
        CopyToClipboard(form_.text(static_cast<TControl>(id - kCopyCommand)));
        return;
    }
    // Enter clicks GO only while GO has the focus: GO is no default button.
    if (id == IDOK) {
        if (GetFocus() == controls_[form::GOBtn])
            form_.Click(form::GOBtn);
        return;
    }
    const TControl control = ControlOf(reinterpret_cast<HWND>(lParam));
    if (control == form::kControlCount)
        return;
    if (code == BN_CLICKED && (kLayout[control].kind == TControlKind::Button ||
                               kLayout[control].kind == TControlKind::SpeedButton))
        form_.Click(control);
    else if (code == EN_CHANGE && control == form::number)
        form_.EntryChanged(form::ToAnsi(Utf16(WindowText(controls_[form::number]))));
}

// A speed button: a raised face, sunken while down or pressed; the two of
// the pair in the faces that tell which is down.
void TForm1::DrawSpeedButton(const DRAWITEMSTRUCT& item) const {
    const TControl control = ControlOf(item.hwndItem);
    const bool grouped = kLayout[control].group > 0;
    const bool down = form_.down(control);
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    RECT face = item.rcItem;
    const COLORREF faceColour =
        grouped ? Colour(down ? form::kDownFace : form::kUpFace) : kButtonFace;
    HBRUSH brush = CreateSolidBrush(faceColour);
    FillRect(item.hDC, &face, brush);
    DeleteObject(brush);
    DrawEdge(item.hDC, &face, down || pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
    if (down || pressed)
        OffsetRect(&face, 1, 1);
    const std::wstring text = FromLatin1(form_.text(control));
    HGDIOBJ old = SelectObject(item.hDC, fonts_[control]);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, Colour(form::FontOf(control).colour));
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &face,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(item.hDC, old);
}

LRESULT TForm1::ControlColours(HDC dc, HWND control) const {
    const TControl index = ControlOf(control);
    const bool edit = index == form::number;
    SetTextColor(dc,
                 index < form::kControlCount ? Colour(form::FontOf(index).colour) : RGB(0, 0, 0));
    SetBkColor(dc, edit ? kEditFace : kButtonFace);
    return reinterpret_cast<LRESULT>(edit ? editBrush_ : faceBrush_);
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            Command(wParam, lParam);
            return 0;
        case WM_DRAWITEM:
            DrawSpeedButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
            return ControlColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_CONTEXTMENU: {
            const TControl control = ControlOf(reinterpret_cast<HWND>(wParam));
            if (control == form::bin || control == form::sign || control == form::exponent ||
                control == form::coef) {
                ShowResultMenu(reinterpret_cast<HWND>(wParam), lParam);
                return 0;
            }
            break;
        }
        case WM_ACTIVATE:
            // The focus leaves with the window and comes back where it was.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus != nullptr && IsChild(window_, focus))
                    focused_ = focus;
            } else if (HIWORD(wParam) == 0) {
                SetFocus(focused_);
            }
            return 0;
        case WM_GETMINMAXINFO: {
            // Fixed at its scaled size, even where that is more than a screen.
            RECT frame{0, 0, Scaled(form::kFrame.clientWidth), Scaled(form::kFrame.clientHeight)};
            AdjustWindowRectExForDpi(&frame, kFrameStyle, FALSE, kFrameExStyle, dpi_);
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize =
                limits->ptMaxTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
            return 0;
        }
        case WM_DPICHANGED: {
            ApplyDpi(HIWORD(wParam));
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_DESTROY:
            if (mainWindow_)
                PostQuitMessage(0);
            break;
        case WM_NCDESTROY:
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            window_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// The entry box: every typed character passes the key filter first.
LRESULT CALLBACK TForm1::EntryProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR /*id*/, DWORD_PTR self) {
    if (message == WM_CHAR) {
        const auto* form = reinterpret_cast<TForm1*>(self);
        char key = form::ToAnsi(static_cast<char16_t>(wParam));
        form->form_.FormKeyPress(form->ControlOf(GetFocus()), key);
        if (key == '\0')
            return 0;  // discarded: the box never sees it
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

// A speed button clicks as a button does, with a press shown while the mouse
// button is down over it, but never takes the focus.
LRESULT CALLBACK TForm1::SpeedButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR /*id*/, DWORD_PTR /*self*/) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetCapture(button);
            SendMessageW(button, BM_SETSTATE, TRUE, 0);
            return 0;
        case WM_MOUSEMOVE:
            if (GetCapture() == button) {
                RECT client;
                GetClientRect(button, &client);
                const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                SendMessageW(button, BM_SETSTATE, PtInRect(&client, point), 0);
            }
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == button) {
                RECT client;
                GetClientRect(button, &client);
                const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ReleaseCapture();
                SendMessageW(button, BM_SETSTATE, FALSE, 0);
                if (PtInRect(&client, point)) {
                    SendMessageW(GetParent(button), WM_COMMAND,
                                 MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(button));
                }
            }
            return 0;
        case WM_CAPTURECHANGED:
            SendMessageW(button, BM_SETSTATE, FALSE, 0);
            break;
        default:
            break;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

void ProcessPendingMessages(TForm1& form) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (!form.PreTranslateMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

int RunMessageLoop(TForm1& form) {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!form.PreTranslateMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return static_cast<int>(msg.wParam);
}

std::wstring ApplicationTitle() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring fileName = slash == std::wstring::npos ? path : path.substr(slash + 1);
    return FromUtf8(form::ApplicationTitle(ToUtf8(fileName)));
}

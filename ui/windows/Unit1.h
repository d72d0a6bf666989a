// The main window in Win32: a view of the form (Form.h), which holds its
// layout and what its handlers do. Every control is a child window of a
// standard class: EDIT for the entry, BUTTON for GO, STATIC with a sunken
// edge for the result boxes, STATIC for the labels, and owner-drawn BUTTONs
// that never take the focus for the speed buttons, so that Windows'
// accessibility and automation tools see each of them.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "Form.h"

class TForm1 final : private floatformats::form::TFormView {
public:
    // The menu commands of the result boxes' context menu: Copy, and Copy as
    // (kCopyAsCommand + the index of the entry in kCopyAs).
    static constexpr UINT kCopyCommand = 0x7000;
    static constexpr UINT kCopyAsCommand = 0x7100;

    // Creates the window, hidden, with its controls; FormCreate has run.
    // The main window ends the message loop when it is destroyed.
    explicit TForm1(bool mainWindow);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND handle() const { return window_; }
    HWND control(floatformats::form::TControl control) const { return controls_[control]; }
    HWND toolTips() const { return toolTips_; }
    const floatformats::form::TForm& form() const { return form_; }
    UINT dpi() const { return dpi_; }

    // Shows the window at its place, with the focus in the entry box.
    void Show(int showCommand);

    // What the window does with a message before it is dispatched: Alt+S,
    // Alt+D and Alt+X click their buttons; Tab, Shift+Tab and Enter work as in
    // a dialog. True when the message needs no more.
    bool PreTranslateMessage(MSG& msg);

    // The context menu of a result box; the caller destroys it.
    HMENU CreateResultMenu(floatformats::form::TControl box) const;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK EntryProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR self);
    static LRESULT CALLBACK SpeedButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR id, DWORD_PTR self);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // What the form changes, shown.
    void TextChanged(floatformats::form::TControl control, const std::string& text) override;
    void ToolTipChanged(floatformats::form::TControl control, const std::string& tip) override;
    void DownChanged(floatformats::form::TControl control, bool down) override;
    void ResultChanged(bool hasResult) override;

    void CreateControls();
    void CreateToolTips();
    void DescribeControls();
    // Sizes, positions and fonts for a resolution; the layout is at 96 dpi.
    void ApplyDpi(UINT dpi);
    void FitLabel(floatformats::form::TControl label);
    int Scaled(int designed) const;
    void Command(WPARAM wParam, LPARAM lParam);
    void DrawSpeedButton(const DRAWITEMSTRUCT& item) const;
    LRESULT ControlColours(HDC dc, HWND control) const;
    void ShowResultMenu(HWND box, LPARAM where);
    void CopyToClipboard(const std::string& text) const;
    floatformats::form::TControl ControlOf(HWND child) const;

    HWND window_ = nullptr;
    bool mainWindow_;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    std::array<HWND, floatformats::form::kControlCount> controls_{};
    std::array<HFONT, floatformats::form::kControlCount> fonts_{};
    HFONT windowFont_ = nullptr;
    HWND toolTips_ = nullptr;
    HWND focused_ = nullptr;  // the control that gets the focus back on activation
    HBRUSH faceBrush_;
    HBRUSH editBrush_;
    bool hasResult_ = false;
    floatformats::form::TForm form_;
};

// Runs the message loop of the main window until it is closed; the exit code.
int RunMessageLoop(TForm1& form);

// Dispatches the messages waiting in the thread's queue as the loop does.
void ProcessPendingMessages(TForm1& form);

// The application's title from the executable's file name.
std::wstring ApplicationTitle();

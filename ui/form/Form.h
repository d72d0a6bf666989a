// The main window without a toolkit: its layout, its key filter, what its
// handlers do to the texts and to the single/double pair, and the texts of
// its tooltips and of Copy as. The Qt window and the Win32 window are views
// of it: they make one control of their toolkit for each row of the layout,
// hand every click and typed character to the form, and show the texts the
// form hands back. Nothing here includes a toolkit's headers.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <floatformats/Convert.h>
#include <floatformats/FloatFormat.h>
#include <floatformats/Pattern.h>

namespace floatformats::form {

enum class TControlKind { Label, Edit, Button, SpeedButton, StaticText };

// Left, top, width, height in client pixels at 96 dpi.
struct TRect {
    int left;
    int top;
    int width;
    int height;
};

struct TColour {
    unsigned char red;
    unsigned char green;
    unsigned char blue;

    constexpr bool operator==(const TColour&) const = default;
};

inline constexpr TColour kBlack{0, 0, 0};
inline constexpr TColour kNavy{0, 0, 128};
inline constexpr TColour kRed{255, 0, 0};

// A font by its character height in pixels at 96 dpi: the height of the
// character cell less its internal leading.
struct TFontSpec {
    const char* face;  // nullptr: the control keeps the window's font
    int height;
    bool bold;
    TColour colour;
};

// The controls, in the order the window creates them; each is its row's
// index in kLayout.
enum TControl : std::size_t {
    Label1,
    singleBtn,
    doubleBtn,
    Label3,
    clearBtn,
    Label2,
    Label4,
    Label5,
    Label6,
    Label7,
    Label8,
    Label9,
    number,
    bin,
    GOBtn,
    exponent,
    sign,
    StaticText1,
    coef,
    kControlCount
};

// One control of the layout.
struct TControlSpec {
    const char* name;
    TControlKind kind;
    TRect geometry;
    const char* text;  // at creation
    TFontSpec font;
    int tabOrder;  // -1: outside the tab order
    int group;     // speed buttons: the group, 0 for none
    bool down;     // speed buttons: down at start
    // What assistive technology reads besides the visible text. A name is
    // given only where the visible text alone would not say what the control
    // is, and it always contains that text, so voice control finds it.
    const char* accessibleName;  // nullptr: the visible text is the name
    const char* description;
    const char* shortcut = nullptr;  // buttons: the key that clicks them ("Alt+S")
    bool autoSize = true;            // labels: the box follows the text
};

extern const std::array<TControlSpec, kControlCount> kLayout;

// The window itself.
struct TFrameSpec {
    const char* name;
    const char* caption;
    int clientWidth;
    int clientHeight;
    int left;  // the designed screen position of the frame
    int top;
    TFontSpec font;  // inherited by every control whose font has no face
};

extern const TFrameSpec kFrame;

// The entry box holds at most this many characters, typed or pasted.
inline constexpr int kEntryMaxLength = 32;

// Faces of the toggling speed buttons: white up, mid grey down. Black text
// reads on both (6.2:1 on the down face); down against up is 3.4:1.
inline constexpr TColour kUpFace{255, 255, 255};
inline constexpr TColour kDownFace{140, 140, 140};

// The control's font: its own, or the window's where it has none.
const TFontSpec& FontOf(TControl control);

// The tooltip a control has from the start: a button with a shortcut names
// what it does and its key ("Store the number ... (Alt+S)"); others have none.
std::string StartingToolTip(TControl control);

// The byte that stands for a character outside Latin-1: no number contains
// it, so the key filter discards it and a conversion rejects it.
inline constexpr char kNotLatin1 = '\x1A';

// The 8-bit text the engine reads, from a toolkit's UTF-16 text. Latin-1
// characters keep their code; any other character becomes kNotLatin1.
std::string ToAnsi(std::u16string_view text);
char ToAnsi(char16_t character);

// The application's title for an executable's file name (no folder): the name
// without its extension, every letter after the first in lower case.
std::string ApplicationTitle(std::string_view fileName);

// "Copy as" in the result boxes' context menus: the stored value of the last
// GO in the forms code needs.
struct TCopyAs {
    const char* name;
    const char* text;
    std::string (*write)(const TPattern&);
};

extern const std::array<TCopyAs, 4> kCopyAs;

// What a view does when the form changes one of its controls. The form
// calls these in the order the handlers make the changes.
class TFormView {
public:
    virtual void TextChanged(TControl control, const std::string& text) = 0;
    // Tooltips are UTF-8; lines break at '\n'.
    virtual void ToolTipChanged(TControl control, const std::string& tip) = 0;
    virtual void DownChanged(TControl control, bool down) = 0;
    // Copy as is offered while there is a result.
    virtual void ResultChanged(bool hasResult) = 0;

protected:
    TFormView() = default;
    ~TFormView() = default;
    TFormView(const TFormView&) = default;
    TFormView& operator=(const TFormView&) = default;
};

// The window's state and handlers. The state lives in the controls' texts
// and in which of the pair is down, as the window shows them; the view keeps
// the entry's text here up to date (EntryChanged), because only the view's
// edit box knows how a typed character edits it.
class TForm {
public:
    // The controls with their starting texts; FormCreate has not run yet.
    explicit TForm(TFormView& view);

    const std::string& text(TControl control) const { return texts_[control]; }
    const std::string& toolTip(TControl control) const { return toolTips_[control]; }
    bool down(TControl control) const { return down_[control]; }

    // The format in force: single while singleBtn is down.
    TFloatFormat selectedFormat() const;

    // The entry box's text changed (typed, pasted, cleared).
    void EntryChanged(std::string text);

    // A completed click on a button: a speed button of a group is put down
    // (and the others of its group up) first; then the button's handler runs.
    void Click(TControl control);

    // The handlers.
    void FormCreate();
    // Key is a typed 8-bit character; setting it to '\0' discards it.
    // `focused` is the control that has the focus.
    void FormKeyPress(TControl focused, char& Key) const;
    void GOBtnClick();
    void clearBtnClick();
    void singleBtnClick();

    // The stored value of the last successful GO in Copy as's form
    // `copyAs` (an index into kCopyAs); nothing while there is no result.
    std::optional<std::string> CopyAs(std::size_t copyAs) const;

private:
    void SetText(TControl control, std::string text);
    void SetToolTip(TControl control, std::string tip);
    void SetResult(const std::optional<TPattern>& result);
    void ClearResults();
    void ShowExplanation(TFloatFormat format);
    void ShowResult(const TConversion& conversion);

    TFormView& view_;
    std::array<std::string, kControlCount> texts_;
    std::array<std::string, kControlCount> toolTips_;
    std::array<bool, kControlCount> down_{};
    std::optional<TPattern> result_;
};

}  // namespace floatformats::form

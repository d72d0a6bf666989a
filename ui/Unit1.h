// The main window in Qt: a view of the form (Form.h), which holds its layout
// and what its handlers do.
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include <floatformats/FloatFormat.h>
#include "Controls.h"
#include "Form.h"

class QMenu;

class TForm1 : public QWidget, private floatformats::form::TFormView {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls, in the order the window declares them.
    TEdit* number = nullptr;
    TStaticText* bin = nullptr;
    TLabel* Label1 = nullptr;
    TSpeedButton* singleBtn = nullptr;
    TSpeedButton* doubleBtn = nullptr;
    TLabel* Label3 = nullptr;
    TButton* GOBtn = nullptr;
    TSpeedButton* clearBtn = nullptr;
    TLabel* Label2 = nullptr;
    TStaticText* exponent = nullptr;
    TStaticText* sign = nullptr;
    TStaticText* StaticText1 = nullptr;
    TStaticText* coef = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label8 = nullptr;
    TLabel* Label9 = nullptr;

    // The format in force: single while singleBtn is down.
    floatformats::TFloatFormat selectedFormat() const;

    // Sees every typed character before the focused control does. Setting Key
    // to '\0' discards it.
    void FormKeyPress(QObject* Sender, char& Key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the form changes, shown.
    void TextChanged(floatformats::form::TControl control, const std::string& text) override;
    void ToolTipChanged(floatformats::form::TControl control, const std::string& tip) override;
    void DownChanged(floatformats::form::TControl control, bool down) override;
    void ResultChanged(bool hasResult) override;

    void BuildControls();
    void BuildCopyAsMenu();
    floatformats::form::TControl FocusedControl() const;

    floatformats::form::TForm form_;
    // The controls by their place in the layout.
    std::array<QWidget*, floatformats::form::kControlCount> controls_{};
    // Not a child widget: the window's children are its 19 controls.
    std::unique_ptr<QMenu> copyAsMenu_;
};

// Sets what the application shows of itself: its title, the desktop entry it
// belongs to, and the icon that its windows inherit. Call it once, after the
// application object exists.
void SetUpApplication();

// The application's title for an executable path: the file name without
// folder and extension, every letter after the first in lower case.
QString ApplicationTitle(const QString& executablePath);

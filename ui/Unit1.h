// The main window: its layout, and the handlers of its events.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include <floatformats/Convert.h>
#include <floatformats/FloatFormat.h>
#include <floatformats/Pattern.h>
#include "Controls.h"

class QButtonGroup;
class QMenu;

class TForm1 : public QWidget {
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

public slots:
    void FormCreate(QObject* Sender);
    void GOBtnClick(QObject* Sender);
    void clearBtnClick(QObject* Sender);
    void singleBtnClick(QObject* Sender);

public:
    // Sees every typed character before the focused control does. Setting Key
    // to '\0' discards it.
    void FormKeyPress(QObject* Sender, char& Key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildCopyAsMenu();
    void ClearResults();
    void ShowResult(const floatformats::TConversion& conversion);
    void ShowExplanation(floatformats::TFloatFormat format);

    // The value the last GO stored, for Copy as.
    std::optional<floatformats::TPattern> result_;
    // Not a child widget: the window's children are its 19 controls.
    std::unique_ptr<QMenu> copyAsMenu_;
};

// The entry text as the 8-bit text the engine reads. Latin-1 characters keep
// their code; any other character becomes a byte that no number contains.
std::string ToAnsi(const QString& text);

// Sets what the application shows of itself: its title, the desktop entry it
// belongs to, and the icon that its windows inherit. Call it once, after the
// application object exists.
void SetUpApplication();

// The application's title for an executable path: the file name without
// folder and extension, every letter after the first in lower case.
QString ApplicationTitle(const QString& executablePath);

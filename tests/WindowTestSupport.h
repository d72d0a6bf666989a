// Helpers shared by the window tests: they reach the window only the way a
// user does, through events and the entry box's context menu.
#pragma once

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "Unit1.h"

// What a control shows.
inline QString ControlText(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return {};
}

// Pastes text into the entry box through the Paste action of its context menu.
inline void PasteFromContextMenu(QLineEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    for (QAction* action : menu->actions()) {
        if (action->text().remove('&').startsWith(QLatin1String("Paste"))) {
            action->trigger();
            return;
        }
    }
    QFAIL("the entry box's context menu has no Paste action");
}

// A window that is shown and active, with the focus where start-up puts it.
inline std::unique_ptr<TForm1> ShowWindow() {
    auto form = std::make_unique<TForm1>();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the window did not become active");
    return form;
}

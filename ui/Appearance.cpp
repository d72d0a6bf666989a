#include "Appearance.h"

#include <QApplication>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

namespace {

// Each role: active (and inactive) colour, disabled colour.
struct RoleColours {
    QPalette::ColorRole role;
    QRgb normal;
    QRgb disabled;
};

// Qt's own light colours, so that on a light desktop the window looks as it
// always has. Two changes: text on the selection colour is black (white on it
// reads at 3.7:1, black at 5.7:1), and disabled text is a grey that still
// reads at 4.5:1 on the button face.
constexpr QRgb kFace = 0xFFEFEFEF;
constexpr QRgb kDisabledText = 0xFF6D6D6D;
// clang-format off
constexpr RoleColours kRoles[] = {
    {QPalette::WindowText,      0xFF000000, kDisabledText},
    {QPalette::Button,          kFace,      kFace},
    {QPalette::Light,           0xFFFFFFFF, 0xFFFFFFFF},
    {QPalette::Midlight,        0xFFCACACA, 0xFFCACACA},
    {QPalette::Dark,            0xFF9F9F9F, 0xFFBEBEBE},
    {QPalette::Mid,             0xFFB8B8B8, 0xFFB8B8B8},
    {QPalette::Text,            0xFF000000, kDisabledText},
    {QPalette::BrightText,      0xFFFFFFFF, 0xFFFFFFFF},
    {QPalette::ButtonText,      0xFF000000, kDisabledText},
    {QPalette::Base,            0xFFFFFFFF, kFace},
    {QPalette::Window,          kFace,      kFace},
    {QPalette::Shadow,          0xFF767676, 0xFFB1B1B1},
    {QPalette::Highlight,       0xFF308CC6, 0xFF919191},
    {QPalette::HighlightedText, 0xFF000000, 0xFF000000},
    {QPalette::Link,            0xFF0000FF, 0xFF0000FF},
    {QPalette::LinkVisited,     0xFFFF00FF, 0xFFFF00FF},
    {QPalette::AlternateBase,   0xFFF7F7F7, 0xFFF7F7F7},
    {QPalette::NoRole,          0xFF000000, 0xFF000000},
    {QPalette::ToolTipBase,     0xFFFFFFDC, 0xFFFFFFDC},
    {QPalette::ToolTipText,     0xFF000000, 0xFF000000},
    {QPalette::PlaceholderText, 0x80000000, 0x80000000},
};
// clang-format on

}  // namespace

QPalette DesignedPalette() {
    QPalette palette;
    for (const RoleColours& colours : kRoles) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, colours.role, QColor::fromRgba(colours.normal));
        }
        palette.setColor(QPalette::Disabled, colours.role, QColor::fromRgba(colours.disabled));
    }
    return palette;
}

QFont AtDesignedResolution(QFont font, qreal logicalDpi) {
    constexpr qreal kDesignedDpi = 96;
    if (font.pointSizeF() > 0 && logicalDpi > 0 && !qFuzzyCompare(logicalDpi, kDesignedDpi))
        font.setPointSizeF(font.pointSizeF() * kDesignedDpi / logicalDpi);
    return font;
}

void UseDesignedLook(QWidget* window) {
    const QPalette palette = DesignedPalette();
    window->setPalette(palette);

    static const bool popupsDone = [&palette] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96;
        QToolTip::setPalette(palette);
        QToolTip::setFont(AtDesignedResolution(QToolTip::font(), dpi));
        QApplication::setPalette(palette, "QMenu");
        QApplication::setFont(AtDesignedResolution(QApplication::font("QMenu"), dpi), "QMenu");
        return true;
    }();
    (void)popupsDone;
}

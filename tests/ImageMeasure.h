// Measures on rendered pictures of the window: colours, contrast, ink.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <algorithm>
#include <cmath>

// WCAG 2.1 relative luminance of an sRGB colour.
inline double Luminance(const QColor& colour) {
    auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// WCAG 2.1 contrast ratio, from 1 (same) to 21 (black on white).
inline double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour that covers most of `area` (image pixels): a background.
inline QColor MostCommonColour(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb most = 0;
    int mostCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return QColor(most);
}

// `palette` with every role that draws text transparent, in every group: a
// widget drawn with it shows only what lies behind its texts.
inline QPalette WithoutText(QPalette palette) {
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText,
          QPalette::HighlightedText, QPalette::ToolTipText, QPalette::PlaceholderText})
        palette.setColor(role, Qt::transparent);
    return palette;
}

// How a text reads: its strongest pixel (the core of a stroke; anti-aliased
// edges only blend towards the background) against the background at that
// very pixel, so that a gradient face or a selection counts where it lies.
struct TextReading {
    QColor ink;
    QColor background;
    double ratio = 1;  // 1: no text at all
};

// `withText` and `withoutText` are the same picture drawn with and without
// its texts; only pixels of `area` count.
inline TextReading ReadText(const QImage& withText, const QImage& withoutText, const QRect& area) {
    TextReading reading;
    const QRect inside = area.intersected(withText.rect()).intersected(withoutText.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor ink(withText.pixel(x, y));
            const QColor background(withoutText.pixel(x, y));
            const double ratio = ContrastRatio(ink, background);
            if (ratio > reading.ratio)
                reading = {ink, background, ratio};
        }
    }
    return reading;
}

// The box of every pixel of `image` that differs from `background`; empty
// when there is none.
inline QRect InkBounds(const QImage& image, const QColor& background) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

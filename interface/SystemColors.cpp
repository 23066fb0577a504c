/*
 * Provides fixed brand colours and colours derived from a palette. foreground picks a text colour
 * that is legible on a faint fill of itself: it mixes the window colour towards the colour to get
 * the fill, and measures contrast with contrastRatio. When the contrast falls short of 3.05, it
 * bisects along the mix towards black or white.
 */
#include "interface/SystemColors.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

QColor mixed(const QColor &from, const QColor &towards, float amount)
{
    // Linear blend per channel: amount 0 gives from and 1 gives towards. The result is opaque
    // whatever the inputs' alpha.
    const auto channel = [amount](float a, float b) { return a + (b - a) * amount; };
    return QColor::fromRgbF(channel(from.redF(), towards.redF()), channel(from.greenF(), towards.greenF()),
                            channel(from.blueF(), towards.blueF()));
}

// What small text needs at the least to be read on its background, with a little to spare for
// the rounding of the colours to screen pixels.
constexpr qreal legibleContrast = 3.05;

}

namespace SystemColors {

// Channels are linearised before weighting. White against black gives (1 + 0.05) / (0 + 0.05) =
// 21.
qreal contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &color) {
        const auto linear = [](qreal channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    };
    const qreal first = luminance(a);
    const qreal second = luminance(b);
    // Taking max and min makes the ratio the same in either argument order.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor blue()
{
    return QColor(0x00, 0x7A, 0xFF);
}

QColor indigo()
{
    return QColor(0x58, 0x56, 0xD6);
}

QColor green()
{
    return QColor(0x34, 0xC7, 0x59);
}

QColor red()
{
    return QColor(0xFF, 0x3B, 0x30);
}

QColor gray()
{
    return QColor(0x8E, 0x8E, 0x93);
}

QColor secondaryLabel(const QPalette &palette)
{
    return withAlpha(palette.color(QPalette::WindowText), 0.5f);
}

bool isDark(const QPalette &palette)
{
    // A palette whose text is lighter than its window counts as dark.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QColor raisedBackground(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    // In a dark palette the window colour is moved 14 % towards the text colour.
    return isDark(palette) ? mixed(window, palette.color(QPalette::WindowText), 0.14f) : window;
}

QColor outline(const QPalette &palette)
{
    return withAlpha(palette.color(QPalette::WindowText), 0.18f);
}

QColor fieldBackground(const QPalette &palette)
{
    return withAlpha(palette.color(QPalette::WindowText), 0.1f);
}

QColor focusRing(const QPalette &palette)
{
    return palette.color(QPalette::Highlight);
}

QColor foreground(const QColor &color, const QPalette &palette, qreal fillOpacity)
{
    const bool dark = isDark(palette);
    const QColor opaque = withAlpha(color.toRgb(), 1.0f);
    // The colour's own alpha scales the fill. A colour at alpha 0.5 with fillOpacity 0.2 mixes 10
    // % of it into the window colour.
    const QColor fill = mixed(palette.color(QPalette::Window), opaque, float(fillOpacity * color.alphaF()));
    // In a dark palette the start is moved 35 % towards white.
    const QColor start = dark ? mixed(opaque, Qt::white, 0.35f) : opaque;
    QColor text = start;
    if (contrastRatio(start, fill) < legibleContrast) {
        // The least move that reaches it. Along the way the contrast may first fall (a colour
        // lighter than its fill passes through it), but once reached it only grows.
        const QColor end = dark ? QColor(Qt::white) : QColor(Qt::black);
        float reached = 1.0f;
        float notYet = 0.0f;
        // Twelve halvings narrow the mix to within 1/4096. reached always holds the side that met
        // the threshold, so the result errs towards more contrast. If no midpoint meets it, the
        // result is the end colour itself.
        for (int step = 0; step < 12; ++step) {
            const float middle = (notYet + reached) / 2;
            if (contrastRatio(mixed(start, end, middle), fill) >= legibleContrast)
                reached = middle;
            else
                notYet = middle;
        }
        text = mixed(start, end, reached);
    }
    // The caller's alpha is restored on the chosen colour.
    return withAlpha(text, color.alphaF());
}

}

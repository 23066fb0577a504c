#include "interface/SystemColors.h"

#include <QPalette>

namespace {

QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

QColor mixed(const QColor &from, const QColor &towards, float amount)
{
    const auto channel = [amount](float a, float b) { return a + (b - a) * amount; };
    return QColor::fromRgbF(channel(from.redF(), towards.redF()), channel(from.greenF(), towards.greenF()),
                            channel(from.blueF(), towards.blueF()));
}

}

namespace SystemColors {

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
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QColor raisedBackground(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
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

QColor foreground(const QColor &color, const QPalette &palette)
{
    if (!isDark(palette))
        return color;
    QColor lifted = mixed(color, Qt::white, 0.35f);
    lifted.setAlphaF(color.alphaF());
    return lifted;
}

}

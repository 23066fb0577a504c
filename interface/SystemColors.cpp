#include "interface/SystemColors.h"

#include <QPalette>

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
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.5f);
    return color;
}

}

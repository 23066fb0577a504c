#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// A colour from category colour text: "#RRGGBB" or "#RRGGBBAA", the "#" optional; none when
// the text does not read as such.
std::optional<QColor> colorFromHex(const QString &text);

// The colour a screen draws for a category's colour text: colorFromHex, or the system blue.
QColor categoryColor(const QString &hex);

struct PaletteColor
{
    QString name;
    QColor color;
    QString hex;
};

// The fixed palette offered when a category is recoloured, in display order.
const QList<PaletteColor> &predefinedColors();

#pragma once

#include <QColor>

class QPalette;

// The system colours the screens draw with: one value each for the whole application, and the
// secondary text colour, which follows the palette of the widget that draws it.
namespace SystemColors {
QColor blue();
QColor indigo();
QColor green();
QColor red();
QColor gray();
// Captions, dates and quiet symbols: the palette's text colour at half opacity.
QColor secondaryLabel(const QPalette &palette);
}

#pragma once

#include <QColor>

class QPalette;

// The system colours the screens draw with: one value each for the whole application, and the
// colours that follow the palette of the widget that draws them (light or dark).
namespace SystemColors {
QColor blue();
QColor indigo();
QColor green();
QColor red();
QColor gray();
// Captions, dates and quiet symbols: the palette's text colour at half opacity.
QColor secondaryLabel(const QPalette &palette);
// Whether the palette draws light text on a dark window.
bool isDark(const QPalette &palette);
// A surface that floats over the window, such as a toast: the window colour, lifted towards the
// text colour in a dark palette, where a shadow does not show.
QColor raisedBackground(const QPalette &palette);
// The hairline around a floating surface, so that its edge shows on any background.
QColor outline(const QPalette &palette);
// The tinted fill of a text field or a picker: the text colour at 10 % opacity, a dark tint on a
// light window and a light one on a dark window.
QColor fieldBackground(const QPalette &palette);
// The ring around a control that has the keyboard focus.
QColor focusRing(const QPalette &palette);
// A colour in which text or a symbol is drawn on a faint fill of the same colour (the colour at
// fillOpacity over the window): the colour itself in a light palette, and in a dark one lifted
// towards white; then, where that stands out from the fill by less than 3:1 (a light colour on a
// light window), moved further towards black in a light palette or white in a dark one, just far
// enough to reach it.
QColor foreground(const QColor &color, const QPalette &palette, qreal fillOpacity);
// The contrast ratio of two opaque colours as legibility guidelines count it: from 1 (the same
// colour) to 21 (black on white).
qreal contrastRatio(const QColor &a, const QColor &b);
}

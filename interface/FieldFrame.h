#pragma once

#include <QRectF>

class QFontMetrics;
class QPainter;
class QPalette;

// The look that text fields and pickers share: a rounded fill in the palette's text colour at
// low opacity, and a ring in the focus colour while the control has the keyboard focus.
namespace FieldFrame {
constexpr int padding = 10;
// A line of text in the font, with the padding above and below: the height of every field.
int height(const QFontMetrics &metrics);
void paint(QPainter &painter, const QRectF &rect, const QPalette &palette, bool focused);
}

#pragma once

#include <QRectF>

class QPainter;
class QPalette;

// The ring that marks the control holding the keyboard focus: a line in the palette's focus
// colour just inside the control's bounds. A filled control leaves `inset` free around its
// shape while it has the focus, so that the ring stands apart from the fill.
namespace FocusRing {
constexpr qreal width = 2;
constexpr qreal inset = 3;
// A rounded ring just inside rect; radius is that of the rect's corners (half its height for a
// circle).
void paint(QPainter &painter, const QRectF &rect, qreal radius, const QPalette &palette);
}

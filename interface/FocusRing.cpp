/*
 * Draws the focus ring with a pen of the palette's focus colour, inset by half the pen so that the
 * whole stroke falls inside rect.
 */
#include "interface/FocusRing.h"

#include "interface/SystemColors.h"

#include <QPainter>
#include <QPen>

namespace FocusRing {

void paint(QPainter &painter, const QRectF &rect, qreal radius, const QPalette &palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = width / 2;
    // The stroke's centre line runs half a pen inside the corners too; a radius below that
    // half-width gives square corners (0).
    const qreal inner = std::max<qreal>(0, radius - half);
    painter.setPen(QPen(SystemColors::focusRing(palette), width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), inner, inner);
    painter.restore();
}

}

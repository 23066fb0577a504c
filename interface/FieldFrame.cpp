#include "interface/FieldFrame.h"

#include "interface/FocusRing.h"
#include "interface/SystemColors.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

constexpr qreal cornerRadius = 8;

}

namespace FieldFrame {

int height(const QFontMetrics &metrics)
{
    return metrics.height() + 2 * padding;
}

void paint(QPainter &painter, const QRectF &rect, const QPalette &palette, bool focused)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter.fillPath(shape, SystemColors::fieldBackground(palette));
    // Drawn inside the shape, so that it needs no room around the control; the faint fill shows
    // it as it is.
    if (focused)
        FocusRing::paint(painter, rect, cornerRadius, palette);
    painter.restore();
}

}

#include "interface/FieldFrame.h"

#include "interface/SystemColors.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

constexpr qreal cornerRadius = 8;
constexpr qreal ringWidth = 2;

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
    if (focused) {
        // Drawn inside the shape, so that it needs no room around the control.
        const qreal inset = ringWidth / 2;
        painter.setPen(QPen(SystemColors::focusRing(palette), ringWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), cornerRadius - inset, cornerRadius - inset);
    }
    painter.restore();
}

}

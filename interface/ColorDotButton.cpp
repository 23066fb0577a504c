/*
 * Draws a colour dot, a filled circle with a thin gray outline, both as a focusable button and,
 * through the static paintDot, for other widgets that draw the same dot. The button keeps its
 * diameter, outline opacity and current colour; setColor repaints only on a change. When focused,
 * it rings a centred square and shrinks the dot to fit inside the ring.
 */
#include "interface/ColorDotButton.h"

#include "interface/FocusRing.h"
#include "interface/ReturnKeyClick.h"
#include "interface/SystemColors.h"

#include <QPainter>

ColorDotButton::ColorDotButton(int diameter, qreal outlineOpacity, QWidget *parent)
    : QAbstractButton(parent)
    , m_diameter(diameter)
    , m_outlineOpacity(outlineOpacity)
{
    setFocusPolicy(Qt::TabFocus);
    ReturnKeyClick::install(this);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ColorDotButton::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize ColorDotButton::sizeHint() const
{
    // The outline lies half outside the circle.
    return QSize(m_diameter + 2, m_diameter + 2);
}

QSize ColorDotButton::minimumSizeHint() const
{
    return sizeHint();
}

void ColorDotButton::paintDot(QPainter &painter, const QRectF &bounds, qreal diameter, const QColor &fill,
                              qreal outlineOpacity)
{
    // The circle is centred on the bounds whatever their size.
    const QRectF circle(bounds.center().x() - diameter / 2, bounds.center().y() - diameter / 2, diameter, diameter);
    // Saved and restored, so the caller's pen, brush and render hints are left unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    QColor outline = SystemColors::gray();
    // The opacity is an alpha from 0 to 1 applied to the gray outline.
    outline.setAlphaF(float(outlineOpacity));
    painter.setPen(QPen(outline, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    painter.restore();
}

void ColorDotButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isDown())
        painter.setOpacity(0.7);
    const QRectF bounds(rect());
    if (!hasFocus()) {
        paintDot(painter, bounds, m_diameter, m_color, m_outlineOpacity);
        return;
    }
    // The circle draws in a little, inside the ring.
    const qreal side = std::min(bounds.width(), bounds.height());
    const QRectF square(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side);
    FocusRing::paint(painter, square, side / 2, palette());
    // The requested diameter is kept when it already fits inside the ring; otherwise the dot
    // shrinks to the space within the inset.
    paintDot(painter, bounds, std::min<qreal>(m_diameter, side - 2 * FocusRing::inset - 1), m_color, m_outlineOpacity);
}

/*
 * Paints a one-pixel rule that stretches across its width, filled with the palette's window-text
 * colour at 15% opacity, read afresh on each paint.
 */
#include "interface/Divider.h"

#include <QPainter>

Divider::Divider(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
}

QColor Divider::color() const
{
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(0.15f);
    return color;
}

QSize Divider::sizeHint() const
{
    return {1, 1};
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), color());
}

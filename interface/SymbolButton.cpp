/*
 * Sets up a flat tool button for keyboard use, and draws the focus ring over the normal
 * tool-button painting while it has focus.
 */
#include "interface/SymbolButton.h"

#include "interface/FocusRing.h"
#include "interface/ReturnKeyClick.h"

#include <QPainter>

namespace {

constexpr qreal cornerRadius = 6;

}

SymbolButton::SymbolButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    ReturnKeyClick::install(this);
}

void SymbolButton::paintEvent(QPaintEvent *event)
{
    // The ring is drawn after the base painting so that it sits on top.
    QToolButton::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    FocusRing::paint(painter, QRectF(rect()), cornerRadius, palette());
}

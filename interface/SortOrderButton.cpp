/*
 * A fixed 24-pixel button that paints the sort arrows rotated by m_angle. An animation moves that
 * angle between 0 and 180 degrees whenever setAscending changes the order, and each animation
 * value repaints the button. Painting adds the shared focus ring while the button has focus and
 * dims the symbol while it is pressed.
 */
#include "interface/SortOrderButton.h"

#include "interface/DefaultAnimation.h"
#include "interface/FocusRing.h"
#include "interface/Icons.h"
#include "interface/ReturnKeyClick.h"
#include "interface/SystemColors.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int symbolSize = 18;
constexpr int buttonSize = 24;
constexpr qreal cornerRadius = 6;

} // namespace

SortOrderButton::SortOrderButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_turn(new QVariantAnimation(this))
{
    setFocusPolicy(Qt::TabFocus);
    ReturnKeyClick::install(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Sort by creation date"));
    setToolTip(QStringLiteral("Sort by creation date"));
    m_turn->setDuration(DefaultAnimation::durationMs);
    m_turn->setEasingCurve(DefaultAnimation::easeInOut());
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
}

void SortOrderButton::setAscending(bool ascending)
{
    // An unchanged order returns early, so repeating the same value leaves a running turn
    // untouched.
    if (ascending == m_ascending)
        return;
    m_ascending = ascending;
    // From wherever the arrows stand, so a quick second flip turns them back smoothly.
    m_turn->stop();
    // Flipping back at 70 degrees animates from 70 to 0 rather than from 180.
    m_turn->setStartValue(m_angle);
    m_turn->setEndValue(targetAngle());
    m_turn->start();
}

qreal SortOrderButton::targetAngle() const
{
    return m_ascending ? 0.0 : 180.0;
}

QSize SortOrderButton::sizeHint() const
{
    return QSize(buttonSize, buttonSize);
}

void SortOrderButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Smooth sampling because the pixmap is drawn rotated.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (hasFocus())
        FocusRing::paint(painter, QRectF(rect()), cornerRadius, palette());
    if (isDown())
        painter.setOpacity(0.6);
    // Translating before rotating turns the symbol about its centre. The pixmap is then drawn
    // centred on the origin.
    painter.translate(QRectF(rect()).center());
    painter.rotate(m_angle);
    const QPixmap symbol =
        Icons::pixmap(QStringLiteral("arrow.up.arrow.down"), SystemColors::indigo(), symbolSize, devicePixelRatioF());
    painter.drawPixmap(QRectF(-symbolSize / 2.0, -symbolSize / 2.0, symbolSize, symbolSize), symbol,
                       QRectF(symbol.rect()));
}

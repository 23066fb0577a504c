/*
 * Supplies an icon engine that draws one named symbol in one tint, rendering it through
 * Icons::pixmap at each requested size and device pixel ratio instead of scaling a stored bitmap.
 * Disabled mode uses the tint at 35% of its alpha, and the icon counts as null when Icons has no
 * symbol of that name.
 */
#include "interface/TintedIconEngine.h"

#include "interface/Icons.h"

#include <QPainter>

TintedIconEngine::TintedIconEngine(const QString &symbolName, const QColor &tint)
    : m_symbolName(symbolName)
    , m_tint(tint)
{
}

void TintedIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    // The symbol is square: the shorter side sets its size and it is centred in rect, so a 40×24
    // rect gives a 24 px symbol shifted 8 px right.
    const int side = qMin(rect.width(), rect.height());
    // Without a paint device, the ratio falls back to 1.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap drawn = Icons::pixmap(m_symbolName, tintFor(mode), side, ratio);
    const QRect target(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
    painter->drawPixmap(target, drawn);
}

QPixmap TintedIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap TintedIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale)
{
    return Icons::pixmap(m_symbolName, tintFor(mode), qMin(size.width(), size.height()), scale);
}

QIconEngine *TintedIconEngine::clone() const
{
    return new TintedIconEngine(m_symbolName, m_tint);
}

QString TintedIconEngine::key() const
{
    return QStringLiteral("TintedIconEngine");
}

bool TintedIconEngine::isNull()
{
    return !Icons::exists(m_symbolName);
}

QColor TintedIconEngine::tintFor(QIcon::Mode mode) const
{
    if (mode != QIcon::Disabled)
        return m_tint;
    QColor faded = m_tint;
    // An opaque tint (alpha 1.0) becomes 0.35; a half-transparent one becomes 0.175.
    faded.setAlphaF(faded.alphaF() * 0.35f);
    return faded;
}


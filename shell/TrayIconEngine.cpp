/*
 * Renders the tray symbol on demand instead of keeping pixmaps, drawing a fresh square from
 * Icons::pixmap in two colours on every request. paint and pixmap both go through scaledPixmap,
 * which works in device pixels and tags the result with its ratio.
 */
#include "shell/TrayIconEngine.h"

#include "interface/Icons.h"

#include <QPainter>
#include <QtMath>

namespace {

const QString symbolName = QStringLiteral("link.badge.plus");

} // namespace

void TrayIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const int side = qMin(rect.width(), rect.height());
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The square on the shorter side, centred: a 30 by 20 rect gives side 20 at an x offset of 5.
    const QRect target(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
    painter->drawPixmap(target, scaledPixmap(QSize(side, side), mode, state, ratio));
}

QPixmap TrayIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap TrayIconEngine::scaledPixmap(const QSize &size, QIcon::Mode, QIcon::State, qreal scale)
{
    // Device pixels, rounded up and at least 1: a 22-pixel request at ratio 1.5 gives 33.
    const int side = qMax(1, qCeil(qMin(size.width(), size.height()) * scale));
    // The light strokes read on a dark panel, the dark edge around them on a light one.
    const int edge = qMax(1, side / 16);
    const QPixmap rim = Icons::pixmap(symbolName, QColor(0x1c, 0x1c, 0x1c), side);
    const QPixmap stroke = Icons::pixmap(symbolName, QColor(0xfa, 0xfa, 0xfa), side);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        // The dark copy is stamped at every offset within edge except the centre, and the light
        // copy goes on top, leaving a rim edge pixels wide; at side 33, edge is 2, which makes 24
        // stamps.
        for (int dy = -edge; dy <= edge; ++dy) {
            for (int dx = -edge; dx <= edge; ++dx) {
                if (dx != 0 || dy != 0)
                    painter.drawPixmap(dx, dy, rim);
            }
        }
        painter.drawPixmap(0, 0, stroke);
    }
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

QList<QSize> TrayIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
}

QIconEngine *TrayIconEngine::clone() const
{
    return new TrayIconEngine;
}

QString TrayIconEngine::key() const
{
    return QStringLiteral("TrayIconEngine");
}

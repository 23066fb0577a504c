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
    const QRect target(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
    painter->drawPixmap(target, scaledPixmap(QSize(side, side), mode, state, ratio));
}

QPixmap TrayIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap TrayIconEngine::scaledPixmap(const QSize &size, QIcon::Mode, QIcon::State, qreal scale)
{
    const int side = qMax(1, qCeil(qMin(size.width(), size.height()) * scale));
    const QPixmap rim = Icons::pixmap(symbolName, QColor(0, 0, 0, 110), side);
    const QPixmap stroke = Icons::pixmap(symbolName, QColor(0xF5, 0xF5, 0xF5), side);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        for (const QPoint offset : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
            painter.drawPixmap(offset, rim);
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

#include "shell/StatusItem.h"

#include "interface/Icons.h"

#include <QPainter>

namespace {

const QString symbolName = QStringLiteral("link.badge.plus");

QPixmap rimmedSymbol(int size)
{
    const QPixmap rim = Icons::pixmap(symbolName, QColor(0, 0, 0, 110), size);
    const QPixmap stroke = Icons::pixmap(symbolName, QColor(0xF5, 0xF5, 0xF5), size);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (const QPoint offset : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
        painter.drawPixmap(offset, rim);
    painter.drawPixmap(0, 0, stroke);
    return pixmap;
}

} // namespace

StatusItem::StatusItem(QObject *parent)
    : QSystemTrayIcon(parent)
{
}

void StatusItem::setupButton()
{
    setIcon(symbolIcon());
    setToolTip(QStringLiteral("Tovik"));
    connect(this, &QSystemTrayIcon::activated, this, [this](ActivationReason reason) {
        // Each press of a double click is a click of its own (the second one comes as
        // DoubleClick); the middle button does nothing.
        if (reason == Trigger || reason == DoubleClick)
            emit leftClicked();
        else if (reason == Context)
            emit rightClicked();
    });
    show();
}

QIcon StatusItem::symbolIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(rimmedSymbol(size));
    icon.setIsMask(true);
    return icon;
}

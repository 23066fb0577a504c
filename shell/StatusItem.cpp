#include "shell/StatusItem.h"

#include "shell/TrayIconEngine.h"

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
    QIcon icon(new TrayIconEngine);
    icon.setIsMask(true);
    return icon;
}

#include "shell/StatusItem.h"

#include "shell/StatusMenu.h"
#include "shell/TrayIconEngine.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

StatusItem::StatusItem(QObject *parent)
    : QSystemTrayIcon(parent)
    , m_menu(new StatusMenu)
{
}

StatusItem::~StatusItem()
{
    // The icon lets go of its menu before the menu goes.
    setContextMenu(nullptr);
    delete m_menu;
}

void StatusItem::setupButton()
{
    setIcon(symbolIcon());
    setToolTip(QStringLiteral("Tovik"));
    setContextMenu(m_menu);
    connect(this, &QSystemTrayIcon::activated, this, [this](ActivationReason reason) {
        // A press on the icon while its message shows closes the message: that was no click
        // on the message itself.
        m_messageClickPending = false;
        // Each press of a double click is a click of its own (the second one comes as
        // DoubleClick); the middle button does nothing.
        if (reason == Trigger || reason == DoubleClick)
            emit leftClicked();
        else if (reason == Context && !m_menu->isVisible())
            emit rightClicked();
    });
    connect(this, &QSystemTrayIcon::messageClicked, this, [this] {
        // An XEmbed tray reports a press on the icon as a click on the message too, and then,
        // at once, as the icon's own click: wait for the next turn of the loop to tell them apart.
        m_messageClickPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (std::exchange(m_messageClickPending, false))
                    emit messageBalloonClicked();
            },
            Qt::QueuedConnection);
    });
    // In an XEmbed tray the icon is a small window of ours, which Qt names after its class. Qt
    // makes it when the icon is shown and again whenever the tray comes back, so each one is
    // described as it shows.
    qApp->installEventFilter(this);
    show();
}

bool StatusItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()
        && watched->objectName() == QLatin1String("QSystemTrayIconSys")) {
        auto *widget = static_cast<QWidget *>(watched);
        widget->setAccessibleName(QStringLiteral("Tovik"));
        widget->setAccessibleDescription(QString::fromLatin1(accessibilityDescription));
    }
    return false;
}

QIcon StatusItem::symbolIcon()
{
    QIcon icon(new TrayIconEngine);
    icon.setIsMask(true);
    return icon;
}

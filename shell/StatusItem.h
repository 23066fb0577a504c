#pragma once

#include <QIcon>
#include <QSystemTrayIcon>

// Tovik's icon in the system tray: the "link.badge.plus" symbol with the tooltip "Tovik".
// A left click and a right click each have a signal of their own; the application delegate
// decides what they do.
class StatusItem : public QSystemTrayIcon
{
    Q_OBJECT

public:
    explicit StatusItem(QObject *parent = nullptr);

    // Gives the icon its symbol, tooltip and click handling, and shows it in the tray.
    void setupButton();

    // The symbol as a monochrome mask icon, drawn at the size the tray asks for.
    static QIcon symbolIcon();

signals:
    void leftClicked();
    void rightClicked();
};

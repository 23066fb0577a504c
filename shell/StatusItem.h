#pragma once

#include <QIcon>
#include <QSystemTrayIcon>

class StatusMenu;

// Tovik's icon in the system tray: the "link.badge.plus" symbol, described as "Link", with the
// tooltip "Tovik". It publishes the status menu with the icon, so that trays which draw an
// item's menu themselves show it; a left click, a right click the tray leaves to us, and a
// click on the icon's message each have a signal of their own, and the application delegate
// decides what they do.
class StatusItem : public QSystemTrayIcon
{
    Q_OBJECT

public:
    explicit StatusItem(QObject *parent = nullptr);
    ~StatusItem() override;

    static constexpr const char *accessibilityDescription = "Link";

    // Gives the icon its symbol, tooltip, menu and click handling, and shows it in the tray.
    void setupButton();

    // The menu published with the icon; its entries are made afresh each time it opens.
    StatusMenu *menu() const { return m_menu; }

    // The symbol as a monochrome mask icon, drawn at the size the tray asks for.
    static QIcon symbolIcon();

signals:
    void leftClicked();
    // A right click that the tray did not answer with the published menu.
    void rightClicked();
    // A click on the message shown by showMessage, not on the icon.
    void messageBalloonClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StatusMenu *m_menu;
    bool m_messageClickPending = false;
};

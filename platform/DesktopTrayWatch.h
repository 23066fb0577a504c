#pragma once

#include "platform/TrayWatch.h"

#include <QAbstractNativeEventFilter>
#include <QList>

#include <cstdint>

struct xcb_connection_t;

// Watches the desktop's two kinds of tray: a StatusNotifierItem host, known by the
// org.kde.StatusNotifierWatcher service on the session bus once it says a host is registered,
// and an XEmbed tray, known by an owner of the _NET_SYSTEM_TRAY_S<screen> selection (XFixes
// reports each change of owner). Present while either is. The first answer from the session
// bus comes a moment after construction; the X11 one at once.
class DesktopTrayWatch : public TrayWatch, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit DesktopTrayWatch(QObject *parent = nullptr);
    ~DesktopTrayWatch() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private slots:
    // Asks the watcher whether a host is registered; called again whenever that may change.
    void askStatusNotifierHost();

private:
    void watchSystemTraySelections();
    void readSystemTrayOwners();
    void update();

    bool m_statusNotifierHost = false;
    quint64 m_hostQuestion = 0;

    bool m_systemTrayOwned = false;
    xcb_connection_t *m_connection = nullptr;
    std::uint8_t m_xfixesFirstEvent = 0;
    std::uint32_t m_window = 0;
    QList<std::uint32_t> m_selections;
};

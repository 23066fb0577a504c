#pragma once

#include <QObject>

// Whether the desktop shows a system tray just now. A tray may come up after Tovik (a panel
// started later at login, an applet or extension turned on later) and may go away again; the
// owner of the tray icon waits for one before it makes the icon, and offers what the tray
// offers elsewhere while there is none.
class TrayWatch : public QObject
{
    Q_OBJECT

public:
    explicit TrayWatch(QObject *parent = nullptr);

    bool present() const { return m_present; }

signals:
    void presentChanged(bool present);

protected:
    void setPresent(bool present);

private:
    bool m_present = false;
};

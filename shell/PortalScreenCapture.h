#pragma once

#include "platform/ScreenCapture.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

// The screen capture in a Wayland session, where a program may not read the screen itself:
// asks the desktop's own interactive screenshot through the XDG desktop portal
// (org.freedesktop.portal.Screenshot), reads the picture file it answers with and puts it on
// the clipboard. A refused or cancelled request, a missing portal or an unreadable file give
// false.
class PortalScreenCapture : public QObject, public ScreenCapture
{
    Q_OBJECT

public:
    static constexpr const char *serviceName = "org.freedesktop.portal.Desktop";

    explicit PortalScreenCapture(const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    // A window of ours that must not be in the picture (the popover): hidden while the desktop
    // asks the user and shown again afterwards. Optional.
    void setHostWindow(QWidget *window);

    bool captureRegion() override;

private slots:
    void handleResponse(uint response, const QVariantMap &results);

private:
    QString requestPath(const QString &token) const;
    void listenOn(const QString &path);
    void stopListening();
    void finish(bool answered);

    QDBusConnection m_bus;
    QPointer<QWidget> m_host;
    QString m_listeningPath;
    QEventLoop *m_loop = nullptr;
    bool m_running = false;
    QString m_pictureUri;
};

/*
 * Chooses one capture backend at construction from the Qt platform name and the environment,
 * creates only that one, and forwards the host window and each capture request to it; with no
 * backend, a capture returns false.
 */
#include "shell/DesktopScreenCapture.h"

#include "shell/PortalScreenCapture.h"
#include "shell/RegionPicker.h"

#include <QGuiApplication>

DesktopScreenCapture::DesktopScreenCapture(QObject *parent)
    : QObject(parent)
    , m_method(methodFor(QGuiApplication::platformName(), QProcessEnvironment::systemEnvironment()))
{
    // The backend that is not chosen stays null, and the forwarding methods below use those nulls
    // to find the live one.
    switch (m_method) {
    case Method::portal:
        m_portal = new PortalScreenCapture(QDBusConnection::sessionBus(), this);
        break;
    case Method::regionPicker:
        m_regionPicker = new RegionPicker(this);
        break;
    case Method::none:
        break;
    }
}

DesktopScreenCapture::Method DesktopScreenCapture::methodFor(const QString &platformName,
                                                             const QProcessEnvironment &environment)
{
    // Any one sign is enough, so platform "xcb" with WAYLAND_DISPLAY set still gets the portal.
    const bool waylandSession = platformName.startsWith(QLatin1String("wayland"))
        || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        || environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    if (waylandSession)
        return Method::portal;
    // Reached only when there is no Wayland sign; any other platform, such as "offscreen", gets
    // none.
    if (platformName == QLatin1String("xcb"))
        return Method::regionPicker;
    return Method::none;
}

void DesktopScreenCapture::setHostWindow(QWidget *window)
{
    if (m_portal)
        m_portal->setHostWindow(window);
    if (m_regionPicker)
        m_regionPicker->setHostWindow(window);
}

bool DesktopScreenCapture::captureRegion()
{
    if (m_portal)
        return m_portal->captureRegion();
    if (m_regionPicker)
        return m_regionPicker->captureRegion();
    return false;
}

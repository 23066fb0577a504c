#include "platform/SessionPlatform.h"

QByteArray SessionPlatform::preferred(const QProcessEnvironment &environment)
{
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};
    const bool wayland = environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland")
                         || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // Without an X server to reach there is no XWayland: Qt then picks what it can.
    if (!wayland || environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return {};
    return QByteArrayLiteral("xcb");
}

void SessionPlatform::apply()
{
    const QByteArray platform = preferred(QProcessEnvironment::systemEnvironment());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

// The windowing platform Tovik starts on. X11 is home to all of it: the popover and the
// panels place themselves in screen coordinates and the drag watch needs XInput2, so on a
// Wayland session it runs on XWayland, unless the user chose a platform in QT_QPA_PLATFORM.
class SessionPlatform
{
public:
    // The value to give QT_QPA_PLATFORM, or empty to leave Qt's choice alone.
    static QByteArray preferred(const QProcessEnvironment &environment);
    // Sets QT_QPA_PLATFORM for this process; call before the application object exists.
    static void apply();
};

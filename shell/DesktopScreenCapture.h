#pragma once

#include "platform/ScreenCapture.h"

#include <QObject>
#include <QProcessEnvironment>
#include <QString>

class PortalScreenCapture;
class RegionPicker;
class QWidget;

// The screen capture the application uses: the desktop's own interactive screenshot through
// the portal in a Wayland session (also for a program running on XWayland there, which sees
// only X windows), our region picker on X11, and none elsewhere (captures give false).
class DesktopScreenCapture : public QObject, public ScreenCapture
{
    Q_OBJECT

public:
    enum class Method { portal, regionPicker, none };

    explicit DesktopScreenCapture(QObject *parent = nullptr);

    // Which capture serves a program on this Qt platform with this environment.
    static Method methodFor(const QString &platformName, const QProcessEnvironment &environment);
    Method method() const { return m_method; }

    // The popover: hidden while the user picks and shown again afterwards.
    void setHostWindow(QWidget *window);

    bool captureRegion() override;

private:
    Method m_method;
    RegionPicker *m_regionPicker = nullptr;
    PortalScreenCapture *m_portal = nullptr;
};

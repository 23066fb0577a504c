#pragma once

#include "platform/ScreenCapture.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class RegionPickerOverlay;

// The screen capture on X11: freezes every screen under an overlay of its own picture, lets
// the user drag a rectangle on one of them and puts that part, in device pixels, on the
// clipboard. Escape, another button or a click without a drag cancels. While it runs it holds
// the keyboard and the calling code waits, as for a modal dialog.
class RegionPicker : public QObject, public ScreenCapture
{
    Q_OBJECT

public:
    explicit RegionPicker(QObject *parent = nullptr);
    ~RegionPicker() override;

    // A window of ours that must not be in the picture (the popover): hidden before the screens
    // are grabbed and shown again afterwards. Optional; may change between captures.
    void setHostWindow(QWidget *window);

    bool captureRegion() override;

    // The overlays while a capture runs, one per screen.
    const QList<RegionPickerOverlay *> &overlays() const { return m_overlays; }

signals:
    // Every overlay is on screen and the picker holds the keyboard: the user can pick.
    void overlaysShown();

private:
    void waitForWindowsBeneath();
    bool pickOnOverlays(QImage &picked);

    QPointer<QWidget> m_host;
    QList<RegionPickerOverlay *> m_overlays;
    bool m_running = false;
};

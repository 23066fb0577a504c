#pragma once

#include <QObject>
#include <QPointer>

class DragPanel;
class DropPanel;
class GlobalMouseMonitor;

// Notices drags in other programs so that the drop zone is up in time for the drop: at a
// gesture's first dragged event the sensor panel is placed under the pointer and kept in
// front; 0.1 s after each mouse-up both panels are hidden. Owned by the application
// delegate; the panels are the delegate's too and may go first.
class DragWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int hideDelayMs = 100;

    DragWatch(DragPanel *dragPanel, DropPanel *dropPanel, QObject *parent = nullptr);

    // Installs the global mouse monitors, once. False where the platform offers none (no X11):
    // the watch then stays off.
    bool setupMouseMonitors();

    void handleGlobalMouseDragged();
    void handleGlobalMouseUp();
    void hideDragAndDropPanels();

private:
    void orderSensorFront();

    QPointer<DragPanel> m_dragPanel;
    QPointer<DropPanel> m_dropPanel;
    GlobalMouseMonitor *m_mouseMonitor = nullptr;
    // Motion comes in bursts: the sensor is brought to the front once per turn of the loop.
    bool m_frontPending = false;
};

#pragma once

#include "platform/DelayedCall.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <cstdint>

class DragPanel;
class DragSelectionWatch;
class DropPanel;
class GlobalMouseMonitor;

// Notices drags in other programs so that the drop zone is up in time for the drop, and hides
// both panels 0.1 s after each mouse-up. Where a compositor runs, the sensor panel is placed
// under the pointer at a gesture's first dragged event and kept in front, so that a drag
// beginning there enters it. Without a compositor the sensor could not be made invisible, so it
// stays hidden: the watch learns of the drag from the X11 drag selection, which every drag
// source takes as its drag begins, and reads the drag's URLs from the source itself.
// Owned by the application delegate; the panels are the delegate's too and may go first.
class DragWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int hideDelayMs = 100;

    using Schedule = DelayedCall::Schedule;

    // schedule: the clock of the hides; none: a precise timer.
    DragWatch(DragPanel *dragPanel, DropPanel *dropPanel, QObject *parent = nullptr, Schedule schedule = {});

    // Installs the global mouse monitors and the drag selection watch, once. False where the
    // platform offers no global mouse events (no X11): the watch then stays off.
    bool setupMouseMonitors();

    // The monitors' handlers: the left button went down over another program, moved while
    // down, went up.
    void handleGlobalMouseDown();
    void handleGlobalMouseDragged();
    void handleGlobalMouseUp();
    void hideDragAndDropPanels();

private:
    enum class Sensing { undecided, sensor, selection };

    Sensing sensing();
    void handleDragSelectionOwned(std::uint32_t timestamp);
    void handleDraggedUriList(const QByteArray &uriList);
    void orderSensorFront();

    QPointer<DragPanel> m_dragPanel;
    QPointer<DropPanel> m_dropPanel;
    Schedule m_schedule;
    GlobalMouseMonitor *m_mouseMonitor = nullptr;
    DragSelectionWatch *m_selectionWatch = nullptr;
    // From the press (or the first dragged event) to the mouse-up of a gesture in another
    // program; how this gesture's drag is noticed, chosen once per gesture.
    bool m_gestureUnderWay = false;
    Sensing m_sensing = Sensing::undecided;
    // Motion comes in bursts: the sensor is brought to the front once per turn of the loop.
    bool m_frontPending = false;
};

/*
 * Checks DragWatch, which drives the sensor panel (DragPanel) and the drop panel (DropPanel) from
 * global mouse events. The first dragged event of a gesture places the sensor once, centred on the
 * pointer, and raising it is batched to one per turn of the event loop. Each mouse-up schedules
 * its own hide of both panels after DragWatch::hideDelayMs, through a schedule that Watch supplies
 * from a ManualClock so the test can move time by hand. The watch is expected to cope with panels
 * destroyed before it, and its pending hides do nothing once the watch itself is gone.
 */
#include "ManualClock.h"
#include "TestStore.h"
#include "library/LinkViewModel.h"
#include "platform/GlobalMouseMonitor.h"
#include "shell/DragDropViewModel.h"
#include "shell/DragPanel.h"
#include "shell/DragWatch.h"
#include "shell/DropPanel.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QtTest>

#include <chrono>
#include <memory>

namespace {

using ms = std::chrono::milliseconds;

// Counts how often a window is raised.
class RaiseCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A ZOrderChange is counted as one raise; returning false still lets the panel handle the
        // event.
        if (event->type() == QEvent::ZOrderChange)
            ++count;
        return false;
    }
    int count = 0;
};

// The watch with both panels, as the application delegate sets them up, its delayed hides on
// a clock the test drives.
struct Watch
{
    TestStore store;
    LinkViewModel links{store.queue()};
    DragDropViewModel model;
    ManualClock clock;
    // The panels are held in unique_ptr so a test can destroy them before the watch.
    std::unique_ptr<DragPanel> dragPanel = std::make_unique<DragPanel>();
    std::unique_ptr<DropPanel> dropPanel = std::make_unique<DropPanel>(&model, &links);
    // Delayed calls go through clock.schedule(), so the hide runs only when the test advances the
    // clock.
    std::unique_ptr<DragWatch> watch =
        std::make_unique<DragWatch>(dragPanel.get(), dropPanel.get(), nullptr, clock.schedule());

    QPointF sensorCentre() const { return QRectF(dragPanel->geometry()).center(); }

    // A dragged event, and the turn of the loop that brings the sensor to the front.
    void dragged()
    {
        watch->handleGlobalMouseDragged();
        // Runs the posted events without waiting, so the raise and show from this event take
        // effect.
        QCoreApplication::sendPostedEvents();
    }
};

// Centred to the half pixel: the sensor is 45 wide.
bool centredOn(const QPointF &centre, const QPoint &pointer)
{
    // An odd width gives a half-pixel centre: a sensor at x 378 has its centre at 400.5, so a
    // pointer at 400 passes; the height of 28 is even, so y matches exactly.
    return qAbs(centre.x() - pointer.x()) <= 0.5 && qAbs(centre.y() - pointer.y()) <= 0.5;
}

} // namespace

class TestDragWatch : public QObject
{
    Q_OBJECT

private slots:
    void noMonitorsWithoutX11()
    {
        GlobalMouseMonitor monitor;
        // No monitor is available where this test runs, so setupMouseMonitors is expected to
        // report failure.
        QVERIFY(!monitor.available());
        Watch w;
        QVERIFY(!w.watch->setupMouseMonitors());
    }

    void sensorIsPlacedOncePerGestureCentredOnThePointer()
    {
        Watch w;
        QCursor::setPos(400, 300);
        w.watch->handleGlobalMouseDragged();
        // The first dragged event sizes the sensor to 45 by 28 around the pointer and records its
        // position as the origin; the show follows on a later turn.
        QCOMPARE(w.dragPanel->size(), QSize(45, 28));
        QVERIFY(centredOn(w.sensorCentre(), QPoint(400, 300)));
        QCOMPARE(w.dragPanel->origin(), std::optional<QPoint>(w.dragPanel->pos()));
        QTRY_VERIFY(w.dragPanel->isVisible());

        // It does not follow the pointer.
        const QPoint placed = w.dragPanel->pos();
        QCursor::setPos(500, 350);
        w.dragged();
        QCOMPARE(w.dragPanel->pos(), placed);
        // The drop panel stays hidden because handleDragStarted was never called.
        QVERIFY(!w.dropPanel->isVisible());
    }

    void sensorIsRaisedOncePerTurnOfTheLoop()
    {
        Watch w;
        RaiseCounter raises;
        w.dragPanel->installEventFilter(&raises);
        // Fifty events in one turn: nothing is shown until the posted events are delivered.
        for (int event = 0; event < 50; ++event)
            w.watch->handleGlobalMouseDragged();
        QVERIFY(!w.dragPanel->isVisible());
        QCoreApplication::sendPostedEvents();
        QVERIFY(w.dragPanel->isVisible());

        const int shown = raises.count;
        for (int event = 0; event < 50; ++event)
            w.watch->handleGlobalMouseDragged();
        QCoreApplication::sendPostedEvents();
        // Fifty more events in the next turn give exactly one raise.
        QCOMPARE(raises.count, shown + 1);
    }

    void mouseUpHidesBothPanelsAfterATenthOfASecond()
    {
        Watch w;
        w.dragged();
        // handleDragStarted shows the drop panel and sets the model's dragging flag, which only
        // lands on a later turn.
        w.dropPanel->handleDragStarted();
        QTRY_VERIFY(w.model.isDragging());
        QVERIFY(w.dragPanel->isVisible());

        w.watch->handleGlobalMouseUp();
        // One millisecond short of the delay, both panels still show; the last millisecond hides
        // both and clears the origin.
        w.clock.advanceBy(ms(DragWatch::hideDelayMs - 1));
        QVERIFY(w.dragPanel->isVisible());
        QVERIFY(w.dropPanel->isVisible());
        w.clock.advanceBy(ms(1));
        QVERIFY(!w.dragPanel->isVisible());
        QVERIFY(!w.dropPanel->isVisible());
        QVERIFY(!w.dragPanel->origin());
        // The flag follows on a later turn.
        QVERIFY(w.model.isDragging());
        QTRY_VERIFY(!w.model.isDragging());
    }

    void hideRunsOnARealTimerByDefault()
    {
        TestStore store;
        LinkViewModel links(store.queue());
        DragDropViewModel model;
        DragPanel dragPanel;
        DropPanel dropPanel(&model, &links);
        // Without a clock the watch's hide runs on a real timer, so the check below waits in real
        // time.
        DragWatch watch(&dragPanel, &dropPanel);
        watch.handleGlobalMouseDragged();
        QTRY_VERIFY(dragPanel.isVisible());

        QElapsedTimer elapsed;
        elapsed.start();
        watch.handleGlobalMouseUp();
        QVERIFY(dragPanel.isVisible());
        QTRY_VERIFY(!dragPanel.isVisible());
        QVERIFY(elapsed.elapsed() >= DragWatch::hideDelayMs);
    }

    void secondGestureWithinTheDelayIsPlacedAnew()
    {
        Watch w;
        QCursor::setPos(200, 200);
        w.dragged();
        QVERIFY(w.dragPanel->isVisible());
        w.watch->handleGlobalMouseUp();

        // The next gesture begins before the hide: the sensor stays where it was...
        w.clock.advanceBy(ms(50));
        QCursor::setPos(600, 400);
        w.watch->handleGlobalMouseDown();
        w.dragged();
        QVERIFY(centredOn(w.sensorCentre(), QPoint(200, 200)));
        QVERIFY(w.dragPanel->isVisible());
        // ...until the pending hide runs all the same; the following event places it anew.
        w.clock.advanceBy(ms(50));
        QVERIFY(!w.dragPanel->isVisible());
        // After the earlier hide has run, the next dragged event places the sensor at the new
        // pointer.
        QCursor::setPos(610, 410);
        w.dragged();
        QVERIFY(centredOn(w.sensorCentre(), QPoint(610, 410)));
        QVERIFY(w.dragPanel->isVisible());
    }

    void everyMouseUpHidesOnItsOwn()
    {
        Watch w;
        w.dragged();
        w.watch->handleGlobalMouseUp();
        w.clock.advanceBy(ms(40));
        // The second mouse-up, at 40 ms, schedules a hide of its own for 40 ms plus the delay.
        w.watch->handleGlobalMouseUp();
        // The first hide is not pushed back by the second mouse-up...
        w.clock.advanceBy(ms(DragWatch::hideDelayMs - 40));
        // The first hide still fires at the delay.
        QVERIFY(!w.dragPanel->isVisible());
        w.dragged();
        QVERIFY(w.dragPanel->isVisible());
        // ...and the second one is not dropped either.
        w.clock.advanceBy(ms(39));
        QVERIFY(w.dragPanel->isVisible());
        w.clock.advanceBy(ms(1));
        QVERIFY(!w.dragPanel->isVisible());
        // Both hides have run and nothing is left scheduled.
        QCOMPARE(w.clock.pending(), 0);
    }

    void panelsMayGoFirst()
    {
        Watch w;
        w.dragged();
        w.watch->handleGlobalMouseUp();
        // The drop panel goes before the hide runs; the hide is still expected to hide the drag
        // panel.
        w.dropPanel.reset();
        w.clock.advanceBy(ms(DragWatch::hideDelayMs));
        QVERIFY(!w.dragPanel->isVisible());

        // With both panels gone, a whole gesture is still expected to run through and leave
        // nothing scheduled.
        w.dragPanel.reset();
        w.watch->handleGlobalMouseDown();
        w.dragged();
        w.watch->handleGlobalMouseUp();
        w.clock.advanceBy(ms(DragWatch::hideDelayMs));
        QCOMPARE(w.clock.pending(), 0);
    }

    void hideAfterTheWatchIsGoneDoesNothing()
    {
        Watch w;
        w.dragged();
        w.watch->handleGlobalMouseUp();
        // Destroying the watch before its hide runs leaves the sensor shown and its origin kept.
        w.watch.reset();
        w.clock.advanceBy(ms(DragWatch::hideDelayMs));
        QVERIFY(w.dragPanel->isVisible());
        QVERIFY(w.dragPanel->origin());
    }
};

QTEST_MAIN(TestDragWatch)
#include "tst_dragwatch.moc"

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

#include <memory>

namespace {

// Counts how often a window is raised.
class RaiseCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            ++count;
        return false;
    }
    int count = 0;
};

// The watch with both panels, as the application delegate sets them up.
struct Watch
{
    TestStore store;
    LinkViewModel links{store.queue()};
    DragDropViewModel model;
    std::unique_ptr<DragPanel> dragPanel = std::make_unique<DragPanel>();
    std::unique_ptr<DropPanel> dropPanel = std::make_unique<DropPanel>(&model, &links);
    DragWatch watch{dragPanel.get(), dropPanel.get()};

    QPointF sensorCentre() const { return QRectF(dragPanel->geometry()).center(); }
};

// Centred to the half pixel: the sensor is 45 wide.
bool centredOn(const QPointF &centre, const QPoint &pointer)
{
    return qAbs(centre.x() - pointer.x()) <= 0.5 && qAbs(centre.y() - pointer.y()) <= 0.5;
}

// Polls finely: two hides may follow each other within 60 ms.
bool waitUntilHidden(const QWidget *panel)
{
    QDeadlineTimer deadline(5000);
    while (panel->isVisible() && !deadline.hasExpired())
        QTest::qWait(1);
    return !panel->isVisible();
}

} // namespace

class TestDragWatch : public QObject
{
    Q_OBJECT

private slots:
    void noMonitorsWithoutX11()
    {
        GlobalMouseMonitor monitor;
        QVERIFY(!monitor.available());
        Watch w;
        QVERIFY(!w.watch.setupMouseMonitors());
    }

    void sensorIsPlacedOncePerGestureCentredOnThePointer()
    {
        Watch w;
        QCursor::setPos(400, 300);
        w.watch.handleGlobalMouseDragged();
        QCOMPARE(w.dragPanel->size(), QSize(45, 28));
        QVERIFY(centredOn(w.sensorCentre(), QPoint(400, 300)));
        QCOMPARE(w.dragPanel->origin(), std::optional<QPoint>(w.dragPanel->pos()));
        QTRY_VERIFY(w.dragPanel->isVisible());

        // It does not follow the pointer.
        const QPoint placed = w.dragPanel->pos();
        QCursor::setPos(500, 350);
        w.watch.handleGlobalMouseDragged();
        QCoreApplication::processEvents();
        QCOMPARE(w.dragPanel->pos(), placed);
        QVERIFY(!w.dropPanel->isVisible());
    }

    void sensorIsRaisedOncePerTurnOfTheLoop()
    {
        Watch w;
        RaiseCounter raises;
        w.dragPanel->installEventFilter(&raises);
        for (int event = 0; event < 50; ++event)
            w.watch.handleGlobalMouseDragged();
        QVERIFY(!w.dragPanel->isVisible());
        QCoreApplication::processEvents();
        QVERIFY(w.dragPanel->isVisible());

        const int shown = raises.count;
        for (int event = 0; event < 50; ++event)
            w.watch.handleGlobalMouseDragged();
        QCoreApplication::processEvents();
        QCOMPARE(raises.count, shown + 1);
    }

    void mouseUpHidesBothPanelsAfterATenthOfASecond()
    {
        Watch w;
        w.watch.handleGlobalMouseDragged();
        w.dropPanel->handleDragStarted();
        QTRY_VERIFY(w.model.isDragging());
        QVERIFY(w.dragPanel->isVisible());

        QElapsedTimer elapsed;
        elapsed.start();
        w.watch.handleGlobalMouseUp();
        QVERIFY(w.dragPanel->isVisible());
        QTRY_VERIFY(!w.dragPanel->isVisible());
        QVERIFY(elapsed.elapsed() >= DragWatch::hideDelayMs);
        QVERIFY(!w.dropPanel->isVisible());
        QVERIFY(!w.dragPanel->origin());
        QTRY_VERIFY(!w.model.isDragging());
    }

    void secondGestureWithinTheDelayIsPlacedAnew()
    {
        Watch w;
        QCursor::setPos(200, 200);
        w.watch.handleGlobalMouseDragged();
        QCoreApplication::processEvents();
        QVERIFY(w.dragPanel->isVisible());
        w.watch.handleGlobalMouseUp();

        // The next gesture begins before the hide: the sensor stays where it was...
        QCursor::setPos(600, 400);
        w.watch.handleGlobalMouseDragged();
        QCoreApplication::processEvents();
        QVERIFY(centredOn(w.sensorCentre(), QPoint(200, 200)));
        QVERIFY(w.dragPanel->isVisible());
        // ...until the pending hide runs all the same; the following event places it anew.
        QTRY_VERIFY(!w.dragPanel->isVisible());
        QCursor::setPos(610, 410);
        w.watch.handleGlobalMouseDragged();
        QVERIFY(centredOn(w.sensorCentre(), QPoint(610, 410)));
        QTRY_VERIFY(w.dragPanel->isVisible());
    }

    void everyMouseUpHidesOnItsOwn()
    {
        Watch w;
        w.watch.handleGlobalMouseDragged();
        w.watch.handleGlobalMouseUp();
        QTest::qWait(40);
        w.watch.handleGlobalMouseUp();
        // The first hide is not pushed back by the second mouse-up...
        QVERIFY(waitUntilHidden(w.dragPanel.get()));
        w.watch.handleGlobalMouseDragged();
        QCoreApplication::processEvents();
        QVERIFY(w.dragPanel->isVisible());
        // ...and the second one is not dropped either.
        QVERIFY(waitUntilHidden(w.dragPanel.get()));
    }

    void panelsMayGoFirst()
    {
        Watch w;
        w.watch.handleGlobalMouseDragged();
        w.watch.handleGlobalMouseUp();
        w.dropPanel.reset();
        QTRY_VERIFY(!w.dragPanel->isVisible());

        w.dragPanel.reset();
        w.watch.handleGlobalMouseDragged();
        w.watch.handleGlobalMouseUp();
        QTest::qWait(DragWatch::hideDelayMs + 50);
    }

    void hideAfterTheWatchIsGoneDoesNothing()
    {
        Watch w;
        auto watch = std::make_unique<DragWatch>(w.dragPanel.get(), w.dropPanel.get());
        watch->handleGlobalMouseDragged();
        QTRY_VERIFY(w.dragPanel->isVisible());
        watch->handleGlobalMouseUp();
        watch.reset();
        QTest::qWait(DragWatch::hideDelayMs + 50);
        QVERIFY(w.dragPanel->isVisible());
    }
};

QTEST_MAIN(TestDragWatch)
#include "tst_dragwatch.moc"

/*
 * Drives a ToastCenter built on a ManualClock's schedule(), so hide deadlines fire only when the
 * test calls advanceTo, while processEvents() delivers the deferred show. Each test reads the
 * showToast, toastMessage and toastType properties and counts showToastChanged emissions to tell a
 * real visibility change from a mere swap of content. The last test builds the center without a
 * clock and inspects the QTimer children it creates instead.
 */
#include "ManualClock.h"
#include "interface/ToastCenter.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

// The presenters' timing on a clock the test moves: the state changes on the next turn of the
// event loop, and each call hides the toast 3 s after itself.
class TestToastCenter : public QObject
{
    Q_OBJECT

private slots:
    // Before any call the center is hidden, with an empty message and the success kind.
    void initialState()
    {
        ToastCenter center;
        QCOMPARE(center.showToast(), false);
        QCOMPARE(center.toastMessage(), QString());
        QCOMPARE(center.toastType(), ToastType::success);
    }

    void oneCallShowsOnNextTurnAndHidesAfterThreeSeconds()
    {
        ManualClock clock;
        ToastCenter center(clock.schedule());
        QSignalSpy visibility(&center, &ToastCenter::showToastChanged);
        center.showSuccessToast(QStringLiteral("Copied!"));
        // Nothing changes inside the call itself; the new state waits for the event loop.
        QCOMPARE(center.showToast(), false);
        QCOMPARE(center.toastMessage(), QString());

        QCoreApplication::processEvents();
        QCOMPARE(center.showToast(), true);
        QCOMPARE(center.toastMessage(), QStringLiteral("Copied!"));
        QCOMPARE(center.toastType(), ToastType::success);

        // The deadline counts from the call at 0 ms, so 2999 ms still shows and 3000 ms hides,
        // giving exactly two emissions: one show and one hide.
        clock.advanceTo(2999ms);
        QCOMPARE(center.showToast(), true);
        clock.advanceTo(3000ms);
        QCOMPARE(center.showToast(), false);
        QCOMPARE(visibility.count(), 2);
        // Hiding keeps the last message and kind.
        QCOMPARE(center.toastMessage(), QStringLiteral("Copied!"));
        QCOMPARE(center.toastType(), ToastType::success);
    }

    void secondCallTwoSecondsLaterIsCutShortByTheFirstHide()
    {
        ManualClock clock;
        ToastCenter center(clock.schedule());
        center.showSuccessToast(QStringLiteral("First"));
        QCoreApplication::processEvents();
        // The spy starts after the first toast is visible, so it counts only later changes.
        QSignalSpy visibility(&center, &ToastCenter::showToastChanged);

        clock.advanceTo(2000ms);
        center.showErrorToast(QStringLiteral("Second"));
        QCoreApplication::processEvents();
        QCOMPARE(center.toastMessage(), QStringLiteral("Second"));
        QCOMPARE(center.toastType(), ToastType::error);
        QCOMPARE(center.showToast(), true);
        // The toast was already visible, so replacing its message and kind emits no visibility
        // change.
        QCOMPARE(visibility.count(), 0);

        clock.advanceTo(2999ms);
        QCOMPARE(center.showToast(), true);
        // The first call's hide at 3000 ms still fires although a newer call came at 2000 ms,
        // because each call keeps its own deadline and none is moved.
        clock.advanceTo(3000ms);
        QCOMPARE(center.showToast(), false);
        QCOMPARE(visibility.count(), 1);

        // The second call's own hide at 5 s finds nothing to hide.
        clock.advanceTo(5000ms);
        // No deadline is left waiting, so the 5000 ms hide has run, changing neither visibility
        // nor the stored message.
        QCOMPARE(clock.pending(), 0);
        QCOMPARE(center.showToast(), false);
        QCOMPARE(visibility.count(), 1);
        QCOMPARE(center.toastMessage(), QStringLiteral("Second"));
    }

    // A call after the toast has gone shows it again for its own full 3 s.
    void thirdCallRevivesTheToastUntilItsOwnHide()
    {
        ManualClock clock;
        ToastCenter center(clock.schedule());
        center.showSuccessToast(QStringLiteral("First"));
        QCoreApplication::processEvents();
        clock.advanceTo(3000ms);
        QVERIFY(!center.showToast());

        // This call at 4000 ms sets its own hide for 4000 + 3000 = 7000 ms.
        clock.advanceTo(4000ms);
        center.showSuccessToast(QStringLiteral("Third"));
        QCoreApplication::processEvents();
        QVERIFY(center.showToast());
        clock.advanceTo(6999ms);
        QVERIFY(center.showToast());
        clock.advanceTo(7000ms);
        QVERIFY(!center.showToast());
    }

    void errorRightAfterSuccessReplacesItWithoutTransition()
    {
        ManualClock clock;
        ToastCenter center(clock.schedule());
        QSignalSpy visibility(&center, &ToastCenter::showToastChanged);
        center.showSuccessToast(QStringLiteral("Saved"));
        center.showErrorToast(QStringLiteral("Cannot add link"));
        // Both calls land before one turn of the loop, so only the later content appears and
        // visibility changes once.
        QCoreApplication::processEvents();
        QCOMPARE(center.showToast(), true);
        QCOMPARE(center.toastMessage(), QStringLiteral("Cannot add link"));
        QCOMPARE(center.toastType(), ToastType::error);
        QCOMPARE(visibility.count(), 1);
        // Both calls were made at 0 ms, so both hides fall at 3000 ms, yet the count rises by only
        // one.
        clock.advanceTo(3000ms);
        QCOMPARE(center.showToast(), false);
        QCOMPARE(visibility.count(), 2);
    }

    void emptyMessageIsShown()
    {
        ManualClock clock;
        ToastCenter center(clock.schedule());
        center.showErrorToast(QStringLiteral("x"));
        // An empty message is not skipped; it replaces "x" and still shows the toast.
        center.showSuccessToast(QString());
        QCoreApplication::processEvents();
        QCOMPARE(center.showToast(), true);
        QCOMPARE(center.toastMessage(), QString());
        QCOMPARE(center.toastType(), ToastType::success);
    }

    // The application's own clock: one precise single-shot timer of 3 s per call, none restarted.
    void applicationClockIsOnePreciseTimerPerCall()
    {
        ToastCenter center;
        center.showSuccessToast(QStringLiteral("First"));
        center.showSuccessToast(QStringLiteral("Second"));
        // With no clock given, each call makes its own QTimer as a child of the center, so two
        // calls leave two running timers rather than one restarted timer.
        const QList<QTimer *> timers = center.findChildren<QTimer *>();
        QCOMPARE(timers.size(), 2);
        for (const QTimer *timer : timers) {
            QVERIFY(timer->isActive());
            QVERIFY(timer->isSingleShot());
            QCOMPARE(timer->timerType(), Qt::PreciseTimer);
            QCOMPARE(timer->interval(), ToastCenter::hideDelayMs);
        }
    }
};

QTEST_GUILESS_MAIN(TestToastCenter)
#include "tst_toastcenter.moc"

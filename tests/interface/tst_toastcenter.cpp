#include "interface/ToastCenter.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

// The presenters' timing, on the real event loop and timers: the state changes on the next turn
// of the loop, and each call hides the toast 3 s after itself.
class TestToastCenter : public QObject
{
    Q_OBJECT

private:
    QElapsedTimer m_clock;

    // Runs the event loop until the given time after the clock's start.
    void waitUntil(int msSinceStart)
    {
        const qint64 left = msSinceStart - m_clock.elapsed();
        QVERIFY2(left > 0, "the test fell behind its own schedule");
        QTest::qWait(int(left));
    }

private slots:
    void initialState()
    {
        ToastCenter center;
        QCOMPARE(center.showToast(), false);
        QCOMPARE(center.toastMessage(), QString());
        QCOMPARE(center.toastType(), ToastType::success);
    }

    void oneCallShowsOnNextTurnAndHidesAfterThreeSeconds()
    {
        ToastCenter center;
        QSignalSpy visibility(&center, &ToastCenter::showToastChanged);
        m_clock.start();
        center.showSuccessToast(QStringLiteral("Copied!"));
        QCOMPARE(center.showToast(), false);
        QCOMPARE(center.toastMessage(), QString());

        QCoreApplication::processEvents();
        QCOMPARE(center.showToast(), true);
        QCOMPARE(center.toastMessage(), QStringLiteral("Copied!"));
        QCOMPARE(center.toastType(), ToastType::success);

        waitUntil(2850);
        QCOMPARE(center.showToast(), true);
        waitUntil(3150);
        QCOMPARE(center.showToast(), false);
        QCOMPARE(visibility.count(), 2);
        // Hiding keeps the last message and kind.
        QCOMPARE(center.toastMessage(), QStringLiteral("Copied!"));
        QCOMPARE(center.toastType(), ToastType::success);
    }

    void secondCallTwoSecondsLaterIsCutShortByTheFirstHide()
    {
        ToastCenter center;
        m_clock.start();
        center.showSuccessToast(QStringLiteral("First"));
        QCoreApplication::processEvents();
        QSignalSpy visibility(&center, &ToastCenter::showToastChanged);

        waitUntil(2000);
        center.showErrorToast(QStringLiteral("Second"));
        QCoreApplication::processEvents();
        QCOMPARE(center.toastMessage(), QStringLiteral("Second"));
        QCOMPARE(center.toastType(), ToastType::error);
        QCOMPARE(center.showToast(), true);
        QCOMPARE(visibility.count(), 0);

        waitUntil(2850);
        QCOMPARE(center.showToast(), true);
        waitUntil(3150);
        QCOMPARE(center.showToast(), false);
        QCOMPARE(visibility.count(), 1);

        // The second call's own hide at 5 s finds nothing to hide.
        waitUntil(5200);
        QCOMPARE(center.showToast(), false);
        QCOMPARE(visibility.count(), 1);
        QCOMPARE(center.toastMessage(), QStringLiteral("Second"));
    }

    void errorRightAfterSuccessReplacesItWithoutTransition()
    {
        ToastCenter center;
        QSignalSpy visibility(&center, &ToastCenter::showToastChanged);
        center.showSuccessToast(QStringLiteral("Saved"));
        center.showErrorToast(QStringLiteral("Cannot add link"));
        QCoreApplication::processEvents();
        QCOMPARE(center.showToast(), true);
        QCOMPARE(center.toastMessage(), QStringLiteral("Cannot add link"));
        QCOMPARE(center.toastType(), ToastType::error);
        QCOMPARE(visibility.count(), 1);
    }

    void emptyMessageIsShown()
    {
        ToastCenter center;
        center.showErrorToast(QStringLiteral("x"));
        center.showSuccessToast(QString());
        QCoreApplication::processEvents();
        QCOMPARE(center.showToast(), true);
        QCOMPARE(center.toastMessage(), QString());
        QCOMPARE(center.toastType(), ToastType::success);
    }
};

QTEST_GUILESS_MAIN(TestToastCenter)
#include "tst_toastcenter.moc"

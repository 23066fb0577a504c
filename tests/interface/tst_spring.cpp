/*
 * Checks the shape and timing of the easing curve that a Spring produces.
 */
#include "interface/Spring.h"

#include <QtTest>

class TestSpring : public QObject
{
    Q_OBJECT

private slots:
    void curveRisesOvershootsAndSettles()
    {
        const QEasingCurve curve = Spring(0.5, 0.7).easingCurve();
        QCOMPARE(curve.valueForProgress(0.0), 0.0);
        QVERIFY(std::abs(curve.valueForProgress(1.0) - 1.0) < 0.002);
        qreal previous = 0.0;
        qreal peak = 0.0;
        for (int step = 1; step <= 100; ++step) {
            const qreal value = curve.valueForProgress(step / 100.0);
            // Falling counts as a failure only until the curve has reached 1; after that it may
            // swing back toward 1 as it settles.
            if (peak < 1.0 && value < previous)
                QFAIL("the spring turns back before it reaches its target");
            peak = qMax(peak, value);
            previous = value;
        }
        // Damping 0.7 overshoots by about 5 %.
        QVERIFY(peak > 1.03 && peak < 1.06);
    }

    void durationFollowsTheResponse()
    {
        const int half = Spring(0.5, 0.7).durationMs();
        QVERIFY(half > 600 && half < 1000);
        // Halving the first argument halves the duration, within 1 ms for rounding to whole
        // milliseconds, and the next check shows that this argument leaves the curve itself
        // unchanged.
        QVERIFY(std::abs(Spring(0.25, 0.7).durationMs() * 2 - half) <= 1);
        QCOMPARE(Spring(0.5, 0.7).easingCurve(), Spring(0.3, 0.7).easingCurve());
    }
};

QTEST_GUILESS_MAIN(TestSpring)
#include "tst_spring.moc"

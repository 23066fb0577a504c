#pragma once

#include <QAbstractAnimation>
#include <QAnimationDriver>
#include <QCoreApplication>

#include <algorithm>
#include <chrono>

// Drives Qt's animations (springs, slides) by a clock the test moves: while it lives,
// animations move only when the test advances it, frame by frame, so a test never waits in real
// time for one to end.
class ManualAnimationDriver : public QAnimationDriver
{
public:
    using Duration = std::chrono::milliseconds;

    ManualAnimationDriver() { install(); }
    ~ManualAnimationDriver() override { uninstall(); }
    ManualAnimationDriver(const ManualAnimationDriver &) = delete;
    ManualAnimationDriver &operator=(const ManualAnimationDriver &) = delete;

    qint64 elapsed() const override { return m_elapsed; }

    // Moves the animations on by span, in frames of 16 ms. Animations that were started since the
    // last turn of the event loop are picked up first.
    void advanceBy(Duration span)
    {
        // Qt takes new animations in, and starts the driver for them, over a few turns of the
        // event loop; while others run the driver is already running.
        QCoreApplication::processEvents();
        for (int turn = 0; turn < 4 && !isRunning(); ++turn)
            QCoreApplication::processEvents();
        for (qint64 left = span.count(); left > 0 && isRunning(); left -= frame) {
            m_elapsed += std::min<qint64>(frame, left);
            advance();
        }
        QCoreApplication::processEvents();
    }

protected:
    // The time counts from the start of the driver, which Qt adds to its own.
    void start() override
    {
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    static constexpr qint64 frame = 16;
    qint64 m_elapsed = 0;
};

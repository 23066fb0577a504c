#pragma once

#include <QAbstractAnimation>
#include <QCoreApplication>

// Drives every Qt animation of the test (the springs among them) by time the test gives, so
// what a spring shows depends on that time alone, not on how busy the machine is. Installed
// while it lives.
class ManualAnimationClock : public QAnimationDriver
{
public:
    ManualAnimationClock() { install(); }
    ~ManualAnimationClock() override { uninstall(); }
    ManualAnimationClock(const ManualAnimationClock &) = delete;
    ManualAnimationClock &operator=(const ManualAnimationClock &) = delete;

    qint64 elapsed() const override { return m_elapsed; }

    // Lets `ms` pass in frames of 16 ms, handling the events each frame posts.
    void run(int ms)
    {
        for (int passed = 0; passed < ms; passed += frameMs) {
            // A newly started animation joins the clock on the next turn of the loop.
            QCoreApplication::processEvents();
            m_elapsed += qMin(frameMs, ms - passed);
            advance();
        }
        QCoreApplication::processEvents();
    }

protected:
    void start() override
    {
        // Counted from each start, as Qt's own driver does.
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    static constexpr int frameMs = 16;
    qint64 m_elapsed = 0;
};

#pragma once

#include <QList>
#include <QtGlobal>

#include <functional>

// A clock the test drives in place of timers: a step scheduled on it runs only when the test
// advances the clock to its time, steps due together in the order they were scheduled.
class ManualClock
{
public:
    using Step = std::function<void()>;

    // Hand this where a scheduler of (delay in ms, step) is taken.
    std::function<void(int, Step)> scheduler()
    {
        return [this](int delayMs, Step step) { m_pending.append({m_now + delayMs, std::move(step)}); };
    }

    qint64 now() const { return m_now; }
    qsizetype pending() const { return m_pending.size(); }

    void advance(int ms)
    {
        const qint64 until = m_now + ms;
        for (;;) {
            qsizetype next = -1;
            for (qsizetype i = 0; i < m_pending.size(); ++i) {
                if (m_pending.at(i).due <= until && (next < 0 || m_pending.at(i).due < m_pending.at(next).due))
                    next = i;
            }
            if (next < 0)
                break;
            const Scheduled due = m_pending.takeAt(next);
            m_now = due.due;
            due.step();
        }
        m_now = until;
    }

private:
    struct Scheduled
    {
        qint64 due;
        Step step;
    };
    QList<Scheduled> m_pending;
    qint64 m_now = 0;
};

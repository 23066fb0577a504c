#pragma once

#include "platform/DelayedCall.h"

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// A clock that a test moves by hand, for code that takes a scheduling function: work scheduled
// on it runs only when the test advances the clock to its time, in the order it falls due (work
// due at the same time in the order it was scheduled). Nothing waits in real time.
class ManualClock
{
public:
    using Duration = std::chrono::milliseconds;

    // The scheduling function to hand to the code under test.
    DelayedCall::Schedule schedule()
    {
        return [this](Duration delay, std::function<void()> work) {
            m_pending.push_back({m_now + delay, m_sequence++, std::move(work)});
        };
    }

    Duration now() const { return m_now; }
    qsizetype pending() const { return qsizetype(m_pending.size()); }

    // Moves the clock to the given time since its start, running what falls due on the way;
    // work scheduled meanwhile runs too when it falls due by then.
    void advanceTo(Duration time)
    {
        Q_ASSERT(time >= m_now);
        for (;;) {
            const auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Entry &a, const Entry &b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (next == m_pending.end() || next->due > time)
                break;
            m_now = next->due;
            const std::function<void()> work = std::move(next->work);
            m_pending.erase(next);
            work();
        }
        m_now = time;
    }

    void advanceBy(Duration step) { advanceTo(m_now + step); }

private:
    struct Entry
    {
        Duration due;
        quint64 sequence;
        std::function<void()> work;
    };

    Duration m_now{0};
    quint64 m_sequence = 0;
    std::vector<Entry> m_pending;
};

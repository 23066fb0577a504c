#pragma once

#include <chrono>
#include <functional>

class QObject;

// How code that acts after a delay gets its clock: a function that runs work once, delay after
// now, on the main thread. The application hands in a precise timer; a test hands in a clock
// that it moves itself.
class DelayedCall
{
public:
    using Schedule = std::function<void(std::chrono::milliseconds delay, std::function<void()> work)>;

    // One single-shot QTimer per call, precise (Qt's default timer may be late by 5 % from 2 s
    // up), a child of context: work does not run once context is gone.
    static Schedule preciseTimer(QObject *context);
};

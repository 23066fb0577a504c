#include "platform/DelayedCall.h"

#include <QTimer>

DelayedCall::Schedule DelayedCall::preciseTimer(QObject *context)
{
    return [context](std::chrono::milliseconds delay, std::function<void()> work) {
        // A child of context, so that it ends with it; gone once it has run.
        auto *timer = new QTimer(context);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, context, [timer, work = std::move(work)] {
            timer->deleteLater();
            work();
        });
        timer->start(delay);
    };
}

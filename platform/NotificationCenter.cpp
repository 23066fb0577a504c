#include "platform/NotificationCenter.h"

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::observe(const QString &name, QObject *receiver, std::function<void()> handler)
{
    Q_ASSERT(receiver);
    m_observers.append({name, receiver, std::move(handler)});
}

void NotificationCenter::removeObserver(QObject *receiver)
{
    m_observers.removeIf([receiver](const Observer &o) { return o.receiver == receiver; });
}

void NotificationCenter::post(const QString &name)
{
    m_observers.removeIf([](const Observer &o) { return o.receiver.isNull(); });
    // A handler may add or remove observers: deliver to a snapshot.
    const QList<Observer> snapshot = m_observers;
    for (const Observer &o : snapshot) {
        if (o.name == name && !o.receiver.isNull())
            o.handler();
    }
}

#include "platform/NotificationCenter.h"

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::observe(const QString &name, QObject *receiver, std::function<void()> handler)
{
    Q_ASSERT(receiver);
    m_observers.append(std::make_shared<Observer>(Observer{name, receiver, std::move(handler)}));
}

void NotificationCenter::removeObserver(QObject *receiver)
{
    m_observers.removeIf([receiver](const std::shared_ptr<Observer> &o) {
        if (o->receiver != receiver)
            return false;
        o->removed = true;
        return true;
    });
}

void NotificationCenter::post(const QString &name)
{
    m_observers.removeIf([](const std::shared_ptr<Observer> &o) { return o->receiver.isNull(); });
    // A handler may add or remove observers: deliver to a snapshot, which also keeps the running
    // handler alive when it removes its own observer.
    const QList<std::shared_ptr<Observer>> snapshot = m_observers;
    for (const std::shared_ptr<Observer> &o : snapshot) {
        if (!o->removed && o->name == name && !o->receiver.isNull())
            o->handler();
    }
}

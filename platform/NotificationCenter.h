#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// In-process notifications by name. Delivery is synchronous, on the posting thread, in the
// order in which the observers registered. An observer goes away with its receiver.
class NotificationCenter
{
public:
    static NotificationCenter &defaultCenter();

    void observe(const QString &name, QObject *receiver, std::function<void()> handler);
    void removeObserver(QObject *receiver);
    void post(const QString &name);

private:
    struct Observer
    {
        QString name;
        QPointer<QObject> receiver;
        std::function<void()> handler;
    };
    QList<Observer> m_observers;
};

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

// In-process notifications by name. Delivery is synchronous, on the posting thread, in the
// order in which the observers registered. An observer goes away with its receiver. During a
// post, observers added by a handler first hear the next post, and removed ones hear nothing more.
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
        bool removed = false;
    };
    // Shared with the snapshot that a post delivers to, which sees removals made meanwhile.
    QList<std::shared_ptr<Observer>> m_observers;
};

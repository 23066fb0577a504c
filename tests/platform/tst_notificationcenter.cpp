// Delivery by name, in registration order, synchronously; observers that go with their receiver;
// and changes to the observers made by a handler while a post is delivered.

#include "platform/NotificationCenter.h"

#include <QtTest>

#include <memory>

class NotificationCenterTest : public QObject
{
    Q_OBJECT

private slots:
    void deliversByNameInRegistrationOrder()
    {
        NotificationCenter center;
        QObject a, b, c;
        QStringList heard;
        // Receiver a observes the same name twice; each registration is delivered separately in
        // its own place in the order.
        center.observe("Changed", &a, [&] { heard << "a1"; });
        center.observe("Deleted", &b, [&] { heard << "b"; });
        center.observe("Changed", &c, [&] { heard << "c"; });
        center.observe("Changed", &a, [&] { heard << "a2"; });
        center.post("Changed");
        QCOMPARE(heard, (QStringList{"a1", "c", "a2"}));
        heard.clear();
        center.post("Deleted");
        // Names are matched exactly: "changed" differs from "Changed" and reaches nobody.
        center.post("changed");
        QCOMPARE(heard, QStringList{"b"});
        // defaultCenter gives the same center on every call.
        QCOMPARE(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
    }

    void observersGoWithTheirReceiver()
    {
        NotificationCenter center;
        QObject kept;
        auto gone = std::make_unique<QObject>();
        QStringList heard;
        center.observe("Changed", gone.get(), [&] { heard << "gone"; });
        center.observe("Changed", &kept, [&] { heard << "kept"; });
        // Destroying the receiver alone is enough to stop its handler, with no call to
        // removeObserver.
        gone.reset();
        center.post("Changed");
        QCOMPARE(heard, QStringList{"kept"});

        heard.clear();
        // removeObserver drops every observer of that receiver.
        center.removeObserver(&kept);
        center.post("Changed");
        QCOMPARE(heard, QStringList());
    }

    void handlerAddsObserver()
    {
        NotificationCenter center;
        QObject a, b;
        QStringList heard;
        bool added = false;
        center.observe("Changed", &a, [&] {
            heard << "a";
            if (!added) {
                added = true;
                // Added while a post is being delivered, b is not reached by that post, only by
                // the next one.
                center.observe("Changed", &b, [&] { heard << "b"; });
            }
        });
        center.post("Changed");
        QCOMPARE(heard, QStringList{"a"});
        center.post("Changed");
        QCOMPARE(heard, (QStringList{"a", "a", "b"}));
    }

    void handlerRemovesObservers()
    {
        NotificationCenter center;
        QObject self, later;
        QStringList heard;
        center.observe("Changed", &self, [&] {
            heard << "self";
            // Removing later before its turn skips it in the post that is running.
            center.removeObserver(&later);
            center.removeObserver(&self);
            // The running handler stays valid after its own removal.
            heard << "still running";
        });
        center.observe("Changed", &later, [&] { heard << "later"; });
        center.post("Changed");
        center.post("Changed");
        // The second post reaches nobody, since both receivers were removed during the first.
        QCOMPARE(heard, (QStringList{"self", "still running"}));
    }

    void handlerDestroysLaterReceiver()
    {
        NotificationCenter center;
        QObject first;
        auto second = std::make_unique<QObject>();
        QStringList heard;
        center.observe("Changed", &first, [&] {
            heard << "first";
            // Destroying the second receiver before its turn means its handler is not called in
            // this post.
            second.reset();
        });
        center.observe("Changed", second.get(), [&] { heard << "second"; });
        center.post("Changed");
        QCOMPARE(heard, QStringList{"first"});
    }
};

QTEST_GUILESS_MAIN(NotificationCenterTest)
#include "tst_notificationcenter.moc"

// The real tovik program with a StatusNotifierItem tray, as KDE Plasma, XFCE's status tray or
// GNOME's AppIndicator extension show it: a stand-in watcher and host on a private session
// bus that takes the item's registration, reads its title and the layout of the menu it
// publishes, and clicks its entries as a host that draws the menu itself does; the same tray
// coming up after Tovik; and a host that asks the item for its menu and its popover instead.

#include "TovikProcess.h"
#include "Xdotool.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QtTest>

#include <optional>

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

// The tray's side of the protocol: items register here, and it says that a host shows them.
class StandInWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    ~StandInWatcher() override { stop(); }

    bool start()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        m_started = bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                           | QDBusConnection::ExportAllProperties)
                    && bus.registerService(watcherService);
        return m_started;
    }

    void stop()
    {
        if (!m_started)
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(watcherService);
        bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        m_started = false;
    }

    QStringList registeredItems() const { return m_items; }
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

    // Where the registered item answers: a bus name with the item's path, or the sender with
    // the path it gave.
    std::optional<std::pair<QString, QString>> item() const
    {
        if (m_items.isEmpty())
            return std::nullopt;
        return m_addresses.constLast();
    }

public slots:
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message)
    {
        if (service.startsWith(QLatin1Char('/')))
            m_addresses.append({message.service(), service});
        else
            m_addresses.append({service, QStringLiteral("/StatusNotifierItem")});
        m_items.append(service);
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    bool m_started = false;
    QStringList m_items;
    QList<std::pair<QString, QString>> m_addresses;
};

// One entry of a dbusmenu layout and the entries below it.
struct MenuNode
{
    int id = 0;
    QVariantMap properties;
    QList<MenuNode> children;

    QString title() const
    {
        return properties.value(QStringLiteral("type")).toString() == QLatin1String("separator")
                   ? QStringLiteral("---")
                   : properties.value(QStringLiteral("label")).toString();
    }
};

void readNode(const QDBusArgument &argument, MenuNode &node)
{
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        MenuNode childNode;
        readNode(child.variant().value<QDBusArgument>(), childNode);
        node.children.append(childNode);
    }
    argument.endArray();
    argument.endStructure();
}

QDBusMessage callItem(const std::pair<QString, QString> &item, const QString &path, const QString &interface,
                      const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(item.first, path, interface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
}

QVariant itemProperty(const std::pair<QString, QString> &item, const QString &name)
{
    const QDBusMessage reply = callItem(item, item.second, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {itemInterface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// The entries at the top of the published menu, as a host reads them.
std::optional<MenuNode> menuLayout(const std::pair<QString, QString> &item, const QString &menuPath)
{
    const QDBusMessage reply = callItem(item, menuPath, menuInterface, QStringLiteral("GetLayout"),
                                        {0, -1, QStringList()});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return std::nullopt;
    MenuNode root;
    readNode(reply.arguments().at(1).value<QDBusArgument>(), root);
    return root;
}

QStringList titles(const MenuNode &menu)
{
    QStringList found;
    for (const MenuNode &entry : menu.children)
        found << entry.title();
    return found;
}

int entryId(const MenuNode &menu, const QString &title)
{
    for (const MenuNode &entry : menu.children) {
        if (entry.title() == title)
            return entry.id;
    }
    return -1;
}

bool clickEntry(const std::pair<QString, QString> &item, const QString &menuPath, int id)
{
    const QDBusMessage reply = callItem(item, menuPath, menuInterface, QStringLiteral("Event"),
                                        {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0u});
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

class TestStatusNotifierDbus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs on a session bus of its own");
    }

    void theTrayShowsThePublishedMenuAndItsEntriesWork_data()
    {
        QTest::addColumn<bool>("trayFirst");
        QTest::newRow("tray up before Tovik") << true;
        // Tovik started at login before the panel: the icon comes once the tray does.
        QTest::newRow("tray up after Tovik") << false;
    }

    void theTrayShowsThePublishedMenuAndItsEntriesWork()
    {
        QFETCH(bool, trayFirst);
        StandInWatcher watcher;
        if (trayFirst)
            QVERIFY(watcher.start());
        QTemporaryDir home;
        Tovik tovik(home);
        if (!trayFirst) {
            QTRY_VERIFY_WITH_TIMEOUT(findWindow(m_x, tovik.pid(), isMainWindow), 20000);
            QVERIFY(watcher.start());
        }
        QTRY_VERIFY_WITH_TIMEOUT(watcher.item(), 20000);
        const std::pair<QString, QString> item = *watcher.item();

        QCOMPARE(itemProperty(item, QStringLiteral("Title")).toString(), QStringLiteral("Tovik"));
        const QString menuPath = itemProperty(item, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
        QVERIFY2(!menuPath.isEmpty() && menuPath != QLatin1String("/NO_DBUSMENU"), qPrintable(menuPath));
        std::optional<MenuNode> menu = menuLayout(item, menuPath);
        QVERIFY(menu);
        const QStringList entries{"Tovik Window", "---", "Settings", "---", "Quit"};
        QCOMPARE(titles(*menu), entries);

        // A host tells the item before it opens the menu, and reads the layout again.
        QVERIFY(callItem(item, menuPath, menuInterface, QStringLiteral("AboutToShow"), {0}).type()
                == QDBusMessage::ReplyMessage);
        QTRY_VERIFY_WITH_TIMEOUT((menu = menuLayout(item, menuPath)) && titles(*menu) == entries, 10000);

        QVERIFY(clickEntry(item, menuPath, entryId(*menu, QStringLiteral("Settings"))));
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(m_x, tovik.pid(), isSettings), 20000);

        QVERIFY((menu = menuLayout(item, menuPath)));
        QVERIFY(clickEntry(item, menuPath, entryId(*menu, QStringLiteral("Quit"))));
        QVERIFY(tovik.finishedWith(0));
        // A normal session prints no warning.
        QVERIFY2(tovik.errors().isEmpty(), tovik.errors().constData());
    }

    void aHostThatAsksTheItemGetsTheMenuAndThePopoverAtThePointer()
    {
        StandInWatcher watcher;
        QVERIFY(watcher.start());
        QTemporaryDir home;
        Tovik tovik(home);
        QTRY_VERIFY_WITH_TIMEOUT(watcher.item(), 20000);
        const std::pair<QString, QString> item = *watcher.item();
        QVERIFY(Xdotool::run({"mousemove", "640", "20"}));

        QVERIFY(callItem(item, item.second, itemInterface, QStringLiteral("ContextMenu"), {640, 20}).type()
                == QDBusMessage::ReplyMessage);
        std::optional<XWindow> menu;
        QTRY_VERIFY_WITH_TIMEOUT((menu = findWindow(m_x, tovik.pid(), isMenu)), 20000);
        QVERIFY2(menu->rect.contains(QPoint(640, 20)) || menu->rect.topLeft() == QPoint(640, 20)
                     || qAbs(menu->rect.top() - 20) <= 2,
                 "the menu opens at the pointer");
        QVERIFY(Xdotool::run({"key", "Escape"}));
        QTRY_VERIFY_WITH_TIMEOUT(!findWindow(m_x, tovik.pid(), isMenu), 20000);

        QVERIFY(callItem(item, item.second, itemInterface, QStringLiteral("Activate"), {640, 20}).type()
                == QDBusMessage::ReplyMessage);
        std::optional<XWindow> popover;
        QTRY_VERIFY_WITH_TIMEOUT((popover = findWindow(m_x, tovik.pid(), isPopover)), 20000);
        QVERIFY(popover->rect.left() <= 640 && popover->rect.right() >= 640);
    }

private:
    XServer m_x;
};

QTEST_MAIN(TestStatusNotifierDbus)
#include "tst_statusnotifier_dbus.moc"

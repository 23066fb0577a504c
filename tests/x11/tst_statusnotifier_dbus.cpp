// The real tovik program with a StatusNotifierItem tray, as KDE Plasma, XFCE's status tray or
// GNOME's AppIndicator extension show it: a stand-in watcher and host on a private session
// bus that takes the item's registration, reads its title and the layout of the menu it
// publishes, and clicks its entries as a host that draws the menu itself does; the same tray
// coming up after Tovik; a host that asks the item for its menu and its popover instead; and
// XFCE's own panel with its status tray, which draws the item's menu itself.

#include "TovikProcess.h"
#include "Xdotool.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QStandardPaths>
#include <QtTest>

#include <optional>

namespace {

// Runs the tovik program against a StatusNotifierItem tray reached over the session bus, and
// checks what a host sees. A StandInWatcher exported on the bus takes the item's registration and
// keeps the bus name and object path the item answers at. The free helpers call that address with
// blocking calls: they read item properties, parse the dbusmenu layout into a MenuNode tree, and
// send click events by entry id. The test methods start the watcher before or after tovik, ask the
// item itself for its menu and popover, and run xfce4-panel on settings written for the test.
// Windows are found on the X server by the pid of the tovik process.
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
    // Unregisters on destruction, so a watcher that lives on one test's stack leaves the watcher
    // name free for the next test and for xfce4-panel's own tray.
    ~StandInWatcher() override { stop(); }

    // Exports every slot, signal and property at /StatusNotifierWatcher before it asks for the
    // well-known name, so the object is in place when the name appears. Because of the &&, the
    // name is only requested once the object registered. The result is false if either step fails.
    bool start()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        m_started = bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                           | QDBusConnection::ExportAllProperties)
                    && bus.registerService(watcherService);
        return m_started;
    }

    // Returns early when start did not succeed or stop already ran, so the destructor can always
    // call it.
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
    // Fixed answers: a host is always reported, and the version is 0, whatever
    // RegisterStatusNotifierHost receives.
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

    // Where the registered item answers: a bus name with the item's path, or the sender with
    // the path it gave.
    std::optional<std::pair<QString, QString>> item() const
    {
        // Empty until the first registration. m_items and m_addresses grow together, one entry per
        // call, so the last address belongs to the newest registration.
        if (m_items.isEmpty())
            return std::nullopt;
        return m_addresses.constLast();
    }

public slots:
    // Qt D-Bus fills a trailing QDBusMessage parameter with the incoming call; it is not part of
    // the method's D-Bus signature, and it gives the caller's unique name. An argument starting
    // with '/' is a path on the caller's own connection: "/Item" sent from ":1.42" is stored as
    // {":1.42", "/Item"}. Anything else counts as a bus name whose item is at /StatusNotifierItem.
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message)
    {
        if (service.startsWith(QLatin1Char('/')))
            m_addresses.append({message.service(), service});
        else
            m_addresses.append({service, QStringLiteral("/StatusNotifierItem")});
        m_items.append(service);
        emit StatusNotifierItemRegistered(service);
    }
    // Accepted and ignored; isHostRegistered answers true either way.
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    bool m_started = false;
    QStringList m_items;
    // Pairs of bus name and object path, parallel to m_items, which keeps the strings exactly as
    // the items sent them for the RegisteredStatusNotifierItems property.
    QList<std::pair<QString, QString>> m_addresses;
};

// One entry of a dbusmenu layout and the entries below it.
struct MenuNode
{
    // The dbusmenu id that the Event call needs to click this entry; the root of a GetLayout from
    // parent 0 carries id 0.
    int id = 0;
    QVariantMap properties;
    QList<MenuNode> children;

    // A separator becomes "---", so a whole menu compares as one list of strings. Any other entry
    // gives its "label" property, or an empty string when it has none.
    QString title() const
    {
        return properties.value(QStringLiteral("type")).toString() == QLatin1String("separator")
                   ? QStringLiteral("---")
                   : properties.value(QStringLiteral("label")).toString();
    }
};

// Reads one dbusmenu layout item of the form (ia{sv}av): the id, the property map, then an array
// of variants, each holding a nested item of the same shape. Each nested item is read depth-first,
// and children keep the order they were sent in. The begin and end calls must pair in this order,
// or the QDBusArgument stream is left misaligned.
void readNode(const QDBusArgument &argument, MenuNode &node)
{
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        MenuNode childNode;
        // Each child comes wrapped in a variant, so its QDBusArgument is taken out of the variant
        // before the recursion.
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
    // Blocks for up to 10000 ms. A timeout, an unknown object or an unknown method comes back as
    // an error message rather than an exception, and the callers test it through type().
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
}

QVariant itemProperty(const std::pair<QString, QString> &item, const QString &name)
{
    // Uses org.freedesktop.DBus.Properties.Get on the item's own path with the item interface. An
    // error reply or a reply without arguments gives an invalid QVariant, so toString or value()
    // produce empty results and the comparisons in the tests fail.
    const QDBusMessage reply = callItem(item, item.second, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {itemInterface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// The entries at the top of the published menu, as a host reads them.
std::optional<MenuNode> menuLayout(const std::pair<QString, QString> &item, const QString &menuPath)
{
    // GetLayout(parent 0, depth -1, no property filter) asks for the whole tree from the root with
    // all properties. The reply is (revision, layout), hence the check for exactly two arguments;
    // only the layout is parsed.
    const QDBusMessage reply = callItem(item, menuPath, menuInterface, QStringLiteral("GetLayout"),
                                        {0, -1, QStringList()});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return std::nullopt;
    MenuNode root;
    readNode(reply.arguments().at(1).value<QDBusArgument>(), root);
    return root;
}

// Only the root's direct children are listed; nested submenus are not walked.
QStringList titles(const MenuNode &menu)
{
    QStringList found;
    for (const MenuNode &entry : menu.children)
        found << entry.title();
    return found;
}

// Returns the first entry whose title matches, or -1 when none does.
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
    // The arguments are the id, the event "clicked", an empty string wrapped so it is sent as a
    // variant, and timestamp 0. A reply only shows that the call was answered; the tests check the
    // action's effect on their own.
    const QDBusMessage reply = callItem(item, menuPath, menuInterface, QStringLiteral("Event"),
                                        {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0u});
    return reply.type() == QDBusMessage::ReplyMessage;
}

// An xfce4-panel of one status tray across the top of the screen, on settings of its own.
const char xfcePanelSettings[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
)";

} // namespace

// All tests need the xcb platform and a session bus; m_x is the X server view used to find tovik's
// windows by pid.
class TestStatusNotifierDbus : public QObject
{
    Q_OBJECT

private slots:
    // Stops the whole run at once when the platform is not xcb or the bus is unreachable, since
    // every test needs both.
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs on a session bus of its own");
    }

    void theTrayShowsThePublishedMenuAndItsEntriesWork_data()
    {
        QTest::addColumn<bool>("trayFirst");
        // The watcher is up before tovik starts, so tovik can register as soon as it comes up.
        QTest::newRow("tray up before Tovik") << true;
        // Tovik started at login before the panel: the icon comes once the tray does.
        QTest::newRow("tray up after Tovik") << false;
    }

    // The steps run in order: registration, Title, the Menu path, the layout, AboutToShow, a click
    // on Settings, a click on Quit, then exit code 0 with nothing on stderr.
    void theTrayShowsThePublishedMenuAndItsEntriesWork()
    {
        QFETCH(bool, trayFirst);
        StandInWatcher watcher;
        if (trayFirst)
            QVERIFY(watcher.start());
        QTemporaryDir home;
        Tovik tovik(home);
        // In the second row the watcher name appears only after tovik's main window is mapped, so
        // tovik must already be running without a tray and register once the name comes.
        if (!trayFirst) {
            QTRY_VERIFY_WITH_TIMEOUT(findWindow(m_x, tovik.pid(), isMainWindow), 20000);
            QVERIFY(watcher.start());
        }
        // Polls until the watcher holds an address, that is, until a RegisterStatusNotifierItem
        // call arrived.
        QTRY_VERIFY_WITH_TIMEOUT(watcher.item(), 20000);
        const std::pair<QString, QString> item = *watcher.item();

        QCOMPARE(itemProperty(item, QStringLiteral("Title")).toString(), QStringLiteral("Tovik"));
        const QString menuPath = itemProperty(item, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
        // An empty path is what a failed Get leaves after conversion, and "/NO_DBUSMENU" is
        // rejected as well; the path is printed when the check fails.
        QVERIFY2(!menuPath.isEmpty() && menuPath != QLatin1String("/NO_DBUSMENU"), qPrintable(menuPath));
        std::optional<MenuNode> menu = menuLayout(item, menuPath);
        QVERIFY(menu);
        const QStringList entries{"Tovik Window", "---", "Settings", "---", "Quit"};
        QCOMPARE(titles(*menu), entries);

        // A host tells the item before it opens the menu, and reads the layout again.
        QVERIFY(callItem(item, menuPath, menuInterface, QStringLiteral("AboutToShow"), {0}).type()
                == QDBusMessage::ReplyMessage);
        // Rereads the layout on each poll for up to 10 s. The assignment inside the condition
        // leaves the last layout read in menu, and the clicks below take their ids from it.
        QTRY_VERIFY_WITH_TIMEOUT((menu = menuLayout(item, menuPath)) && titles(*menu) == entries, 10000);

        QVERIFY(clickEntry(item, menuPath, entryId(*menu, QStringLiteral("Settings"))));
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(m_x, tovik.pid(), isSettings), 20000);

        // The layout is read again after Settings opened, so the Quit id comes from the menu as it
        // is now.
        QVERIFY((menu = menuLayout(item, menuPath)));
        QVERIFY(clickEntry(item, menuPath, entryId(*menu, QStringLiteral("Quit"))));
        QVERIFY(tovik.finishedWith(0));
        // A normal session prints no warning.
        QVERIFY2(tovik.errors().isEmpty(), tovik.errors().constData());
    }

    // This host draws nothing itself: it calls ContextMenu and Activate with screen coordinates,
    // and tovik must open its own menu and popover there. The pointer is moved to the same point
    // first, so the pointer and the given coordinates agree.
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
        // Passes if the menu covers the point, starts at it, or has its top within 2 px of y 20. A
        // menu moved sideways still passes when its top is, say, at y 21.
        QVERIFY2(menu->rect.contains(QPoint(640, 20)) || menu->rect.topLeft() == QPoint(640, 20)
                     || qAbs(menu->rect.top() - 20) <= 2,
                 "the menu opens at the pointer");
        QVERIFY(Xdotool::run({"key", "Escape"}));
        // The menu must be gone before Activate, so the next override-redirect window that is
        // looked for is the popover alone.
        QTRY_VERIFY_WITH_TIMEOUT(!findWindow(m_x, tovik.pid(), isMenu), 20000);

        QVERIFY(callItem(item, item.second, itemInterface, QStringLiteral("Activate"), {640, 20}).type()
                == QDBusMessage::ReplyMessage);
        std::optional<XWindow> popover;
        QTRY_VERIFY_WITH_TIMEOUT((popover = findWindow(m_x, tovik.pid(), isPopover)), 20000);
        // Only the horizontal placement is checked: the popover must span x 640.
        QVERIFY(popover->rect.left() <= 640 && popover->rect.right() >= 640);
    }

    void xfcesStatusTrayShowsTheMenuAndItsQuitEndsTovik()
    {
        // The test is skipped rather than failed when xfce4-panel is not on PATH.
        if (QStandardPaths::findExecutable(QStringLiteral("xfce4-panel")).isEmpty())
            QSKIP("xfce4-panel is not installed (scripts/setup installs it)");
        QTemporaryDir settings;
        // The panel reads its settings under XDG_CONFIG_HOME. Writing xfce4-panel.xml there gives
        // one panel with one systray plugin, whatever the settings of the machine's user are.
        const QString channels = settings.filePath(QStringLiteral("xfce4/xfconf/xfce-perchannel-xml"));
        QVERIFY(QDir().mkpath(channels));
        QFile channel(channels + QStringLiteral("/xfce4-panel.xml"));
        QVERIFY(channel.open(QIODevice::WriteOnly));
        channel.write(xfcePanelSettings);
        channel.close();
        // The panel's settings service is started by the bus, in the bus's environment.
        qDBusRegisterMetaType<QMap<QString, QString>>();
        // The map type is registered above so it is sent as a{ss}. The bus daemon then hands
        // XDG_CONFIG_HOME to the services it starts on demand.
        QDBusMessage update = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
        update.setArguments({QVariant::fromValue(QMap<QString, QString>{{"XDG_CONFIG_HOME", settings.path()}})});
        QCOMPARE(QDBusConnection::sessionBus().call(update).type(), QDBusMessage::ReplyMessage);

        QProcess panel;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
        panel.setProcessEnvironment(environment);
        panel.start(QStringLiteral("xfce4-panel"), {QStringLiteral("--disable-wm-check")});
        QVERIFY(panel.waitForStarted());
        // Ends the panel on every way out of the test, including a failed QVERIFY: terminate, then
        // kill if it has not exited within 5 s.
        auto stopPanel = qScopeGuard([&] {
            panel.terminate();
            if (!panel.waitForFinished(5000)) {
                panel.kill();
                panel.waitForFinished();
            }
        });
        // Waiting for the watcher name means tovik, started next, finds a tray at once.
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(watcherService), 20000);

        QTemporaryDir home;
        Tovik tovik(home);
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(m_x, tovik.pid(), isMainWindow), 20000);
        // The status tray, a plugin window of the panel's, grows by one button when the item
        // comes: that button is ours.
        auto trayWithItem = [this]() -> std::optional<XWindow> {
            for (const XWindow &w : m_x.windows()) {
                // Picks a window named "wrapper-2.0" that is mapped, touches the top edge (top ≤
                // 1), is under 40 px tall and 20 to 199 px wide. The 26 px panel set in the
                // settings keeps the tray under the 40 px limit.
                if (w.name == QLatin1String("wrapper-2.0") && w.viewable && w.rect.top() <= 1 && w.rect.height() < 40
                    && w.rect.width() >= 20 && w.rect.width() < 200)
                    return w;
            }
            return std::nullopt;
        };
        std::optional<XWindow> tray;
        QTRY_VERIFY_WITH_TIMEOUT((tray = trayWithItem()), 20000);
        // Right button (3) at the centre of the tray.
        QVERIFY(Xdotool::run({"mousemove", QString::number(tray->rect.center().x()),
                              QString::number(tray->rect.center().y()), "sleep", "0.05", "click", "3"}));
        // The panel draws the menu; Tovik shows none of its own.
        auto panelMenu = [&] {
            for (const XWindow &w : m_x.windows()) {
                // Any mapped override-redirect window at least 50 px tall, with a known pid that
                // is not tovik's, counts as the panel's menu; pid 0 is left out.
                if (w.viewable && w.overrideRedirect && w.rect.height() >= 50 && w.pid != 0 && w.pid != tovik.pid())
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(panelMenu(), 20000);
        QVERIFY(!findWindow(m_x, tovik.pid(), isMenu));
        // Its last entry is "Quit".
        QVERIFY(Xdotool::run({"key", "Up", "Return"}));
        QVERIFY(tovik.finishedWith(0));
        QVERIFY2(tovik.errors().isEmpty(), tovik.errors().constData());
    }

private:
    XServer m_x;
};

QTEST_MAIN(TestStatusNotifierDbus)
#include "tst_statusnotifier_dbus.moc"

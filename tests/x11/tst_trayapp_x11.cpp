// The real tovik program on an X server with a real tray (tint2), seen from outside as a user
// sees it: the icon in the tray, the popover under it, the menu, the windows, "Quit", a second
// start, and a store that cannot be opened. Under openbox (run-on-xvfb.sh --openbox) the panel
// sits at the bottom of the screen.

#include "TrayHost.h"
#include "X11Requests.h"
#include "Xdotool.h"
#include "library/DatabaseService.h"
#include "shell/StatusMenu.h"

#include <SQLiteCpp/Database.h>

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <memory>
#include <optional>

namespace {

// One window of the X server as the tests look at it.
struct XWindow
{
    // Drives the real tovik binary on an X server with a tint2 tray started by TrayHost, and
    // judges it only by what the server shows. XServer walks the window tree over Qt's own xcb
    // connection and turns each window into an XWindow: pid, name, root-relative rectangle, map
    // state, override-redirect, and whether it sits under tint2. Tovik starts the binary with
    // private XDG folders and collects its exit and stderr. The tests find tovik's windows by pid
    // and by fixed shapes, click with xdotool, and check the tray, popover, menu, windows and exit
    // codes. initTestCase must run first, because it starts the tray.
    xcb_window_t id = 0;
    xcb_window_t parent = 0;
    // 0 when the window has no _NET_WM_PID, since cardinal returns 0 for a missing property.
    qint64 pid = 0;
    QString name;
    QRect rect; // in root coordinates
    bool viewable = false;
    bool overrideRedirect = false;
    bool inTray = false; // an ancestor is the tray's panel
};

// Uses the application's xcb connection rather than a connection of its own. Every query is a
// blocking round trip, and each reply is released with free.
class XServer
{
public:
    XServer()
        : m_connection(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection())
    {
        // The root of the first screen in the connection setup.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }

    xcb_atom_t atom(const char *name) { return X11Requests::atom(m_connection, name); }

    QByteArray property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        // Asks for up to 1024 32-bit units (4096 bytes) from offset 0, without deleting the
        // property. A missing window or property gives an empty array, and free(nullptr) is
        // harmless.
        auto *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1024), nullptr);
        QByteArray value;
        if (reply && reply->type != XCB_ATOM_NONE)
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        free(reply);
        return value;
    }

    quint32 cardinal(xcb_window_t window, const char *name, xcb_atom_t type = XCB_ATOM_CARDINAL)
    {
        const QByteArray value = property(window, atom(name), type);
        // Takes the first 32-bit value in host order; a value shorter than 4 bytes gives 0, so a
        // missing property and a real 0 look the same. A _NET_WM_PID of 4242 comes back as 4242.
        return value.size() >= 4 ? *reinterpret_cast<const quint32 *>(value.constData()) : 0;
    }

    // 0 when no window manager sets _NET_ACTIVE_WINDOW, so the tests compare it only under
    // openbox.
    xcb_window_t activeWindow() { return cardinal(m_root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW); }

    // Every window below the root.
    QList<XWindow> windows()
    {
        // A fresh depth-first walk on each call, parents before their children, so results show
        // the current state of the server.
        QList<XWindow> found;
        collect(m_root, false, found);
        return found;
    }

    void close(xcb_window_t window) { X11Requests::close(m_connection, window); }

private:
    // A window that disappears between requests gets null replies and keeps default fields: not
    // viewable, empty rectangle. The name comes from _NET_WM_NAME and falls back to WM_NAME.
    void collect(xcb_window_t window, bool inTray, QList<XWindow> &found)
    {
        auto *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        if (!tree)
            return;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        for (int i = 0; i < count; ++i) {
            XWindow child;
            child.id = children[i];
            child.parent = window;
            child.pid = cardinal(child.id, "_NET_WM_PID");
            child.name = QString::fromUtf8(property(child.id, atom("_NET_WM_NAME"), atom("UTF8_STRING")));
            if (child.name.isEmpty())
                child.name = QString::fromLatin1(property(child.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
            auto *attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, child.id), nullptr);
            if (attributes) {
                child.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                child.overrideRedirect = attributes->override_redirect;
            }
            free(attributes);
            auto *geometry = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, child.id), nullptr);
            auto *origin = xcb_translate_coordinates_reply(
                m_connection, xcb_translate_coordinates(m_connection, child.id, m_root, 0, 0), nullptr);
            // Both replies are needed; otherwise rect stays a null QRect.
            if (geometry && origin)
                child.rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
            free(geometry);
            free(origin);
            const QByteArray windowClass = property(child.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
            child.inTray = inTray;
            found.append(child);
            // inTray marks descendants of tint2, not tint2 itself. The child takes its parent's
            // flag, and the recursion passes true once this child's class or name says tint2. So
            // the tint2 panel gets false and an icon window below it gets true.
            collect(child.id, inTray || windowClass.contains("tint2") || child.name == QLatin1String("tint2"), found);
        }
        free(tree);
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
};

bool xdotool(const QStringList &arguments)
{
    return Xdotool::run(arguments);
}

bool click(const QPoint &at, int button)
{
    // Moves the pointer, pauses 0.05 s within the same xdotool run, then clicks the button (1 for
    // left, 3 for right).
    return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.05", "click",
                    QString::number(button)});
}

// Hashes the whole file, or returns an empty array if it cannot be opened. The store test compares
// this hash before and after the run, so any change to the file shows.
QByteArray sha1(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

// One run of the tovik program on folders of its own.
class Tovik
{
public:
    // Data, config and runtime folders all sit under the given temporary dir. Two objects on the
    // same dir therefore share the store, socket and lock, which
    // aSecondStartShowsTheMainWindowOfTheFirst relies on.
    explicit Tovik(const QTemporaryDir &home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        // The runtime folder is created with owner-only rights (0700), as the XDG base directory
        // spec asks of XDG_RUNTIME_DIR.
        QDir().mkpath(home.filePath(QStringLiteral("runtime")));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TOVIK_BINARY), {});
        // A failed start is not reported here; pid() then returns 0, and the tests fail on their
        // waits.
        process.waitForStarted();
    }
    // Kills a run still alive at the end of a test, so no tovik keeps its lock or window into the
    // next test.
    ~Tovik()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    qint64 pid() const { return process.processId(); }
    bool finishedWith(int code)
    {
        // Waits up to 20 s for the process to end. It is true only for a normal exit with that
        // code; a crash or kill counts as CrashExit.
        return QTest::qWaitFor([this] { return process.state() == QProcess::NotRunning; }, 20000)
               && process.exitStatus() == QProcess::NormalExit && process.exitCode() == code;
    }
    // Reading drains the pipe, so each call appends to a kept buffer and returns everything so
    // far.
    QByteArray output() { return m_out += process.readAllStandardOutput(); }
    // Like output(), this returns all stderr so far, which lets QTRY poll it until a message
    // appears.
    QByteArray errors() { return m_err += process.readAllStandardError(); }

    QProcess process;

private:
    QByteArray m_out;
    QByteArray m_err;
};

} // namespace

class TestTrayAppX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // Setting TOVIK_X11_WINDOW_MANAGER to openbox moves the panel to the bottom and turns on
        // the checks of focus and of window placement.
        m_openbox = qEnvironmentVariable("TOVIK_X11_WINDOW_MANAGER") == QLatin1String("openbox");
        // The panel at the top, or at the bottom under openbox, where the popover must go above.
        QVERIFY(m_tray.start(m_openbox ? TrayHost::Panel::bottom : TrayHost::Panel::top));
    }

    void theIconSitsInTheTrayAndTogglesThePopover()
    {
        QTemporaryDir home;
        Tovik tovik(home);
        const std::optional<XWindow> icon = waitForIcon(tovik);
        QVERIFY(icon);
        QVERIFY(waitForMainWindow(tovik));
        // More than 8 px each way, so a drawn icon passes and not the 1 px window that waitForIcon
        // already rejects.
        QVERIFY(icon->rect.width() > 8 && icon->rect.height() > 8);

        QVERIFY(click(icon->rect.center(), 1));
        std::optional<XWindow> popover;
        QTRY_VERIFY_WITH_TIMEOUT((popover = find(tovik, [](const XWindow &w) { return isPopover(w); })), 20000);
        QVERIFY2(onScreen(popover->rect), qPrintable(describe(popover->rect)));
        // Next to the icon: below it in a top panel, above it in a bottom one.
        if (m_openbox)
            QVERIFY2(popover->rect.bottom() < icon->rect.top(), qPrintable(describe(popover->rect)));
        else
            QVERIFY2(popover->rect.top() > icon->rect.bottom() && popover->rect.top() - icon->rect.bottom() < 40,
                     qPrintable(describe(popover->rect)));
        // The popover must reach left of the icon's centre, unless it is pushed against the right
        // edge of the screen: on a 1280 px screen with the icon at x 1270, a popover ending at
        // 1279 passes.
        QVERIFY(popover->rect.left() <= icon->rect.center().x() || popover->rect.right() >= screen().right() - 1);

        // The second click on the icon closes it and does not open it again.
        QVERIFY(click(icon->rect.center(), 1));
        QTRY_VERIFY_WITH_TIMEOUT(!find(tovik, [](const XWindow &w) { return isPopover(w); }), 20000);
        // Once the menu of a later click is up, the program has handled that click as well.
        QVERIFY(click(icon->rect.center(), 3));
        QTRY_VERIFY_WITH_TIMEOUT(find(tovik, [](const XWindow &w) { return isMenu(w); }), 20000);
        QVERIFY(!find(tovik, [](const XWindow &w) { return isPopover(w); }));
        QVERIFY(xdotool({"key", "Escape"}));
        QTRY_VERIFY_WITH_TIMEOUT(!find(tovik, [](const XWindow &w) { return isMenu(w); }), 20000);

        // After the menu a left click opens the popover again; a click elsewhere closes it.
        QVERIFY(click(icon->rect.center(), 1));
        QTRY_VERIFY_WITH_TIMEOUT(find(tovik, [](const XWindow &w) { return isPopover(w); }), 20000);
        // Clicks away from both panel and popover: 60 px from the top when the panel is at the
        // bottom, 20 px above the bottom when it is at the top.
        QVERIFY(click(QPoint(screen().center().x(), m_openbox ? 60 : screen().bottom() - 20), 1));
        QTRY_VERIFY_WITH_TIMEOUT(!find(tovik, [](const XWindow &w) { return isPopover(w); }), 20000);
    }

    void theMenuLeadsToTheWindowsAndQuits()
    {
        QTemporaryDir home;
        Tovik tovik(home);
        const std::optional<XWindow> icon = waitForIcon(tovik);
        QVERIFY(icon);
        const std::optional<XWindow> main = waitForMainWindow(tovik);
        QVERIFY(main);
        if (m_openbox) {
            // Shown without taking the focus.
            QVERIFY(m_x.activeWindow() != main->id);
        }

        // "Tovik Window" while it is open brings the same window.
        QVERIFY(chooseFromMenu(tovik, *icon, "Tovik Window"));
        // The same X window id, still mapped, and still the only main window.
        QVERIFY(find(tovik, [&](const XWindow &w) { return w.id == main->id && w.viewable; }));
        QCOMPARE(mainWindows(tovik).size(), 1);

        // Closed, and asked for again: a new window.
        m_x.close(main->id);
        // Closing only withdraws the window; the process stays, as the later Quit shows.
        QTRY_VERIFY_WITH_TIMEOUT(mainWindows(tovik).isEmpty(), 20000);
        QVERIFY(chooseFromMenu(tovik, *icon, "Tovik Window"));
        QVERIFY(waitForMainWindow(tovik));

        QVERIFY(chooseFromMenu(tovik, *icon, "Settings"));
        std::optional<XWindow> settings;
        QTRY_VERIFY_WITH_TIMEOUT((settings = find(tovik, [](const XWindow &w) { return isSettings(w); })), 20000);
        if (m_openbox) {
            // The settings window takes the focus; it comes back where the user left it.
            QTRY_COMPARE_WITH_TIMEOUT(m_x.activeWindow(), settings->id, 20000);
            // The window manager applies the move after the call returns, so the test waits until
            // the position differs. The position read back, not the requested 70,90, is the one
            // that must return after reopening.
            QVERIFY(xdotool({"windowmove", QString::number(settings->id), "70", "90"}));
            QTRY_VERIFY_WITH_TIMEOUT(find(tovik, [&](const XWindow &w) {
                                         return w.id == settings->id && w.rect.topLeft() != settings->rect.topLeft();
                                     }),
                                     20000);
            const QPoint moved = find(tovik, [&](const XWindow &w) { return w.id == settings->id; })->rect.topLeft();
            m_x.close(settings->id);
            QTRY_VERIFY_WITH_TIMEOUT(!find(tovik, [](const XWindow &w) { return isSettings(w); }), 20000);
            QVERIFY(chooseFromMenu(tovik, *icon, "Settings"));
            QTRY_VERIFY_WITH_TIMEOUT((settings = find(tovik, [](const XWindow &w) { return isSettings(w); })), 20000);
            QCOMPARE(settings->rect.topLeft(), moved);
            QTRY_COMPARE_WITH_TIMEOUT(m_x.activeWindow(), settings->id, 20000);
        }

        // Closing the windows did not end the program; "Quit" does.
        QVERIFY(chooseFromMenu(tovik, *icon, "Quit"));
        QVERIFY(tovik.finishedWith(0));
    }

    void aSecondStartShowsTheMainWindowOfTheFirst()
    {
        QTemporaryDir home;
        Tovik first(home);
        QVERIFY(waitForIcon(first));
        const std::optional<XWindow> main = waitForMainWindow(first);
        QVERIFY(main);
        m_x.close(main->id);
        QTRY_VERIFY_WITH_TIMEOUT(mainWindows(first).isEmpty(), 20000);

        Tovik second(home);
        // The second run must end by itself with code 0, and the first, whose window was closed,
        // must show a main window again.
        QVERIFY(second.finishedWith(0));
        QVERIFY(waitForMainWindow(first));
        // Still one icon, and the first one keeps running.
        QCOMPARE(icons(first).size(), 1);
        QCOMPARE(first.process.state(), QProcess::Running);
    }

    void theEndOfTheSessionQuitsCleanly()
    {
        QTemporaryDir home;
        Tovik tovik(home);
        QVERIFY(waitForIcon(tovik));
        // The socket exists once the icon is up, so the program was listening before terminate
        // sends SIGTERM.
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("runtime/tovik.socket"))));
        tovik.process.terminate();
        QVERIFY(tovik.finishedWith(0));
        // The lock and the socket went with it: the next start need not clear up after a crash.
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("runtime/tovik.socket"))));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("runtime/tovik.lock"))));
    }

    void aStoreThatCannotBeOpenedIsShownAndKept_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("damaged file") << QStringLiteral("damaged");
        QTest::newRow("locked by another program") << QStringLiteral("locked");
        QTest::newRow("no permission") << QStringLiteral("permission");
    }

    // The store at data/tovik/db.sqlite is made unusable three ways. tovik must then show a window
    // titled "Tovik" with no icon and no main window, name the path on stderr, and exit with 1
    // when that window closes. The file must stay byte for byte as it was.
    void aStoreThatCannotBeOpenedIsShownAndKept()
    {
        QFETCH(QString, obstacle);
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("data/tovik"));
        const QString path = folder + QStringLiteral("/db.sqlite");
        std::unique_ptr<SQLite::Database> holder;
        QByteArray before;
        if (obstacle == QLatin1String("damaged")) {
            QVERIFY(QDir().mkpath(folder));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 200 copies of a line that starts like an SQLite header but is not a database.
            file.write(QByteArray("SQLite format 3 but not really\n").repeated(200));
        } else {
            {
                // A library with links in it.
                DatabaseService service(folder);
            }
            // The store was created and closed in the scope above before the obstacle is put in
            // place.
            if (obstacle == QLatin1String("locked")) {
                // Read before the lock is taken: closing any file of this process on the
                // database would drop its lock.
                before = sha1(path);
                // BEGIN EXCLUSIVE keeps the lock in this test process until holder.reset(), which
                // runs only after tovik has exited.
                holder = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE);
                holder->exec("BEGIN EXCLUSIVE");
            } else {
                if (geteuid() == 0)
                    QSKIP("root reads every file");
                // Clears every permission bit; root ignores them, hence the skip above.
                QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
            }
        }
        // For "damaged" and "permission" the hash is taken here; "locked" took it before opening
        // the file.
        if (before.isEmpty())
            before = sha1(path);

        Tovik tovik(home);
        std::optional<XWindow> box;
        QTRY_VERIFY_WITH_TIMEOUT(
            (box = find(tovik, [](const XWindow &w) { return w.viewable && !w.overrideRedirect && w.name == "Tovik"; })),
            30000);
        // No icon and no main window may appear while the error window is up.
        QVERIFY(!icons(tovik).size());
        QVERIFY(mainWindows(tovik).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(tovik.errors().contains("Tovik: cannot open the library"), 20000);
        QVERIFY2(tovik.errors().contains(QFile::encodeName(path)), tovik.errors().constData());
        m_x.close(box->id);
        QVERIFY(tovik.finishedWith(1));
        holder.reset();
        QCOMPARE(sha1(path), before);
    }

private:
    // Returns the first window of that pid, in walk order, that the predicate accepts.
    template<typename Match>
    std::optional<XWindow> find(Tovik &tovik, Match match)
    {
        for (const XWindow &window : m_x.windows()) {
            if (window.pid == tovik.pid() && match(window))
                return window;
        }
        return std::nullopt;
    }

    // Mapped windows of that pid below tint2; a working run has exactly one.
    QList<XWindow> icons(Tovik &tovik)
    {
        QList<XWindow> found;
        for (const XWindow &window : m_x.windows()) {
            if (window.pid == tovik.pid() && window.inTray && window.viewable)
                found.append(window);
        }
        return found;
    }

    QList<XWindow> mainWindows(Tovik &tovik)
    {
        QList<XWindow> found;
        for (const XWindow &window : m_x.windows()) {
            if (window.pid == tovik.pid() && isMainWindow(window))
                found.append(window);
        }
        return found;
    }

    std::optional<XWindow> waitForIcon(Tovik &tovik)
    {
        std::optional<XWindow> icon;
        (void)QTest::qWaitFor(
            [&] {
                const QList<XWindow> found = icons(tovik);
                // Only a single icon wider than 1 px counts. Two icons, or one still 1 px wide,
                // keep it waiting until the 20 s run out, and then it returns nullopt.
                if (found.size() == 1 && found.first().rect.width() > 1)
                    icon = found.first();
                return icon.has_value();
            },
            20000);
        return icon;
    }

    std::optional<XWindow> waitForMainWindow(Tovik &tovik)
    {
        std::optional<XWindow> window;
        (void)QTest::qWaitFor([&] { return (window = find(tovik, [](const XWindow &w) { return isMainWindow(w); })).has_value(); },
                        20000);
        return window;
    }

    // Right click on the icon and click the entry of that title. The program's menu has the
    // size and the entries of one built here, with the same style and fonts.
    bool chooseFromMenu(Tovik &tovik, const XWindow &icon, const QString &title)
    {
        if (!click(icon.rect.center(), 3))
            return false;
        std::optional<XWindow> menu;
        if (!QTest::qWaitFor([&] { return (menu = find(tovik, [](const XWindow &w) { return isMenu(w); })).has_value(); },
                             20000))
            return false;
        // StatusMenu is built in this process. actionGeometry gives each entry's rectangle
        // relative to the menu, so adding the on-screen menu's top-left gives the click point.
        // That holds only if the sizes match, hence the check below, which logs and fails
        // otherwise.
        StatusMenu local;
        QStringList titles;
        QRect entry;
        for (QAction *action : local.actions()) {
            titles << (action->isSeparator() ? QStringLiteral("---") : action->text());
            if (action->text() == title)
                entry = local.actionGeometry(action);
        }
        if (titles != QStringList{"Tovik Window", "---", "Settings", "---", "Quit"} || menu->rect.size() != local.sizeHint()) {
            qWarning() << "menu" << describe(menu->rect) << "entries" << titles << "expected size" << local.sizeHint();
            return false;
        }
        if (!click(menu->rect.topLeft() + entry.center(), 1))
            return false;
        // Success means the menu closed after the click.
        return QTest::qWaitFor([&] { return !find(tovik, [](const XWindow &w) { return isMenu(w); }); }, 20000);
    }

    // The popover is recognised by its 500×400 size on a mapped override-redirect window.
    static bool isPopover(const XWindow &w) { return w.viewable && w.overrideRedirect && w.rect.size() == QSize(500, 400); }
    static bool isMenu(const XWindow &w)
    {
        // Tray windows and the popover's size are left out; the 50 px height is the one threshold
        // the panel-menu check in the D-Bus test uses too.
        return w.viewable && w.overrideRedirect && !w.inTray && w.rect.height() >= 50 && w.rect.size() != QSize(500, 400);
    }
    static bool isMainWindow(const XWindow &w)
    {
        // A managed window titled "Tovik" of exactly 800×500.
        return w.viewable && !w.overrideRedirect && w.name == QLatin1String("Tovik") && w.rect.size() == QSize(800, 500);
    }
    static bool isSettings(const XWindow &w)
    {
        return w.viewable && !w.overrideRedirect && w.name == QLatin1String("Settings");
    }
    static QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }
    static bool onScreen(const QRect &rect) { return screen().contains(rect); }
    static QString describe(const QRect &rect)
    {
        // X geometry style, for example "500x400+780+26".
        return QStringLiteral("%1x%2+%3+%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
    }

    XServer m_x;
    bool m_openbox = false;
    TrayHost m_tray;
};

QTEST_MAIN(TestTrayAppX11)
#include "tst_trayapp_x11.moc"

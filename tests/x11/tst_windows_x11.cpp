// The main and settings windows on a real X server: on every workspace, brought back to the one
// the user is on from wherever they are ("Tovik Window", "Settings" and a second start of the
// real program), and kept inside a small screen with their title bars reachable. Runs without a
// window manager, under openbox with two workspaces, and under openbox at twice the scale on
// the 1280 by 800 screen (see CMakeLists.txt).

#include "X11Requests.h"
#include "X11TestSupport.h"
#include "Xdotool.h"
#include "platform/SingleInstance.h"
#include "shell/AppDelegate.h"
#include "shell/SettingsWindow.h"
#include "shell/TovikWindow.h"

#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <memory>

namespace {

constexpr quint32 allWorkspaces = 0xFFFFFFFF;

QByteArray property(xcb_window_t window, const char *name, xcb_atom_t type)
{
    xcb_connection_t *connection = qtConnection();
    auto *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, X11Requests::atom(connection, name), type, 0, 64), nullptr);
    QByteArray value;
    if (reply && reply->format == 32)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

// A 32-bit property's first value; none when the window lacks it.
std::optional<quint32> cardinal(xcb_window_t window, const char *name)
{
    const QByteArray value = property(window, name, XCB_ATOM_CARDINAL);
    if (value.size() < 4)
        return std::nullopt;
    return *reinterpret_cast<const quint32 *>(value.constData());
}

bool hasState(xcb_window_t window, const char *state)
{
    const QByteArray value = property(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    const xcb_atom_t wanted = X11Requests::atom(qtConnection(), state);
    const auto *atoms = reinterpret_cast<const xcb_atom_t *>(value.constData());
    return std::find(atoms, atoms + value.size() / 4, wanted) != atoms + value.size() / 4;
}

// The window manager says it supports the hint.
bool supported(const char *hint)
{
    const QByteArray value = property(rootWindow(), "_NET_SUPPORTED", XCB_ATOM_ATOM);
    const xcb_atom_t wanted = X11Requests::atom(qtConnection(), hint);
    const auto *atoms = reinterpret_cast<const xcb_atom_t *>(value.constData());
    return std::find(atoms, atoms + value.size() / 4, wanted) != atoms + value.size() / 4;
}

std::optional<quint32> currentWorkspace()
{
    return cardinal(rootWindow(), "_NET_CURRENT_DESKTOP");
}

// The window can be seen: mapped, and its frame too.
bool viewable(xcb_window_t window)
{
    xcb_connection_t *connection = qtConnection();
    auto *reply = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool seen = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return seen;
}

// Sends the window to one workspace alone, as a user does from the window manager's menu.
void sendToWorkspace(xcb_window_t window, quint32 workspace)
{
    xcb_connection_t *connection = qtConnection();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = X11Requests::atom(connection, "_NET_WM_DESKTOP");
    event.data.data32[0] = workspace;
    event.data.data32[1] = 2; // from the user, through a pager
    xcb_send_event(connection, 0, rootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

xcb_window_t idOf(const QWidget *window)
{
    return xcb_window_t(window->winId());
}

} // namespace

class TestWindowsX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_openbox = qEnvironmentVariable("TOVIK_X11_WINDOW_MANAGER") == QLatin1String("openbox");
        if (m_openbox) {
            QVERIFY(Xdotool::run({"set_num_desktops", "2"}));
            QTRY_COMPARE(cardinal(rootWindow(), "_NET_NUMBER_OF_DESKTOPS"), std::optional<quint32>(2));
        }
        m_settings = std::make_unique<QSettings>(m_home.filePath(QStringLiteral("tovik.conf")), QSettings::IniFormat);
        AppDelegate::Setup setup{m_home.filePath(QStringLiteral("data")), m_settings.get(),
                                 LoginItem(m_home.filePath(QStringLiteral("autostart")), QString()),
                                 BundleInfo(QVariantMap()), ScreenFactories::standard()};
        m_delegate = std::make_unique<AppDelegate>(std::move(setup));
        // A second start finds this instance in the runtime folder and hands over to it.
        QVERIFY(QDir().mkpath(runtimeFolder()));
        QVERIFY(QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_instance = std::make_unique<SingleInstance>(runtimeFolder());
        QCOMPARE(m_instance->start(), SingleInstance::Role::running);
        connect(m_instance.get(), &SingleInstance::showRequested, m_delegate.get(), &AppDelegate::showTovikWindow);
        m_delegate->applicationDidFinishLaunching();
        m_delegate->openSettingsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_delegate->tovikWindow()));
        QVERIFY(QTest::qWaitForWindowExposed(m_delegate->settingsWindow()));
    }

    void cleanupTestCase()
    {
        m_delegate.reset();
        m_instance.reset();
    }

    void bothWindowsAreOnEveryWorkspace()
    {
        for (QWidget *window : windows()) {
            QTRY_COMPARE(cardinal(idOf(window), "_NET_WM_DESKTOP"), std::optional<quint32>(allWorkspaces));
            // The sticky state as asked where nothing manages the window; a window manager keeps
            // it only where it supports it (openbox does not: its all-workspaces is the above).
            if (!m_openbox || supported("_NET_WM_STATE_STICKY"))
                QTRY_VERIFY(hasState(idOf(window), "_NET_WM_STATE_STICKY"));
        }
        if (!m_openbox)
            return;
        // The user switches workspaces: both stay in view.
        QVERIFY(Xdotool::run({"set_desktop", "1"}));
        QTRY_COMPARE(currentWorkspace(), std::optional<quint32>(1));
        for (QWidget *window : windows())
            QTRY_VERIFY(viewable(idOf(window)));
        QVERIFY(Xdotool::run({"set_desktop", "0"}));
        QTRY_COMPARE(currentWorkspace(), std::optional<quint32>(0));
    }

    // Each way of asking for a window brings it to the workspace the user is on, even after it
    // was sent to another one alone (by the user, or by a window manager that keeps windows on
    // one workspace whatever they ask).
    void aWindowOnAnotherWorkspaceComesBack_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("Tovik Window") << "Tovik Window";
        QTest::newRow("Settings") << "Settings";
        QTest::newRow("second start") << "second start";
    }

    void aWindowOnAnotherWorkspaceComesBack()
    {
        if (!m_openbox)
            QSKIP("Workspaces need a window manager");
        QFETCH(QString, request);
        QWidget *window = request == QLatin1String("Settings") ? static_cast<QWidget *>(m_delegate->settingsWindow())
                                                                : m_delegate->tovikWindow();
        QVERIFY(window);
        QTRY_VERIFY(viewable(idOf(window)));
        sendToWorkspace(idOf(window), 0);
        QTRY_COMPARE(cardinal(idOf(window), "_NET_WM_DESKTOP"), std::optional<quint32>(0));
        QVERIFY(Xdotool::run({"set_desktop", "1"}));
        QTRY_COMPARE(currentWorkspace(), std::optional<quint32>(1));
        QTRY_VERIFY(!viewable(idOf(window)));

        if (request == QLatin1String("Tovik Window")) {
            m_delegate->showTovikWindow();
        } else if (request == QLatin1String("Settings")) {
            m_delegate->settingsItemClicked();
        } else {
            QProcess second;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
            environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("second/data")));
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("second/config")));
            second.setProcessEnvironment(environment);
            second.start(QStringLiteral(TOVIK_BINARY), {});
            QVERIFY(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
            QCOMPARE(second.exitCode(), 0);
        }

        // The same window, in view on this workspace; the user stays where they are.
        QCOMPARE(request == QLatin1String("Settings") ? static_cast<QWidget *>(m_delegate->settingsWindow())
                                                       : m_delegate->tovikWindow(),
                 window);
        QTRY_VERIFY(viewable(idOf(window)));
        QTRY_VERIFY(!window->isMinimized());
        QCOMPARE(currentWorkspace(), std::optional<quint32>(1));
        const std::optional<quint32> workspace = cardinal(idOf(window), "_NET_WM_DESKTOP");
        QVERIFY(workspace == 1u || workspace == allWorkspaces);
        // Back to the first workspace: the window is there too.
        QVERIFY(Xdotool::run({"set_desktop", "0"}));
        QTRY_COMPARE(currentWorkspace(), std::optional<quint32>(0));
        QTRY_VERIFY(viewable(idOf(window)));
    }

    // On a small screen (twice the scale on 1280 by 800 leaves 640 by 400) the frame stays
    // inside the screen's available area: the title bar can be reached and dragged.
    void theFramesStayInsideTheScreen()
    {
        m_delegate->tovikWindow()->close();
        QTRY_VERIFY(!m_delegate->tovikWindow());
        m_delegate->showTovikWindow();
        for (QWidget *window : windows()) {
            QVERIFY(QTest::qWaitForWindowExposed(window));
            const QRect available = window->windowHandle()->screen()->availableGeometry();
            // Under a window manager, the frame's size is known once it is drawn around the window.
            if (m_openbox)
                QTRY_VERIFY(window->frameGeometry() != window->geometry());
            // A window that cannot be made smaller than the area (the settings window takes the
            // size its screen asks for) keeps its title bar at the top of it.
            const QSize frame = window->frameGeometry().size() - window->size();
            const QSize room = available.size() - frame;
            const bool fits = window->minimumWidth() <= room.width() && window->minimumHeight() <= room.height();
            QTRY_VERIFY2(fits ? available.contains(window->frameGeometry())
                              : window->frameGeometry().top() == available.top()
                                    && available.contains(window->frameGeometry().topLeft()),
                         qPrintable(QStringLiteral("frame %1,%2 %3x%4 outside %5x%6")
                                        .arg(window->frameGeometry().x())
                                        .arg(window->frameGeometry().y())
                                        .arg(window->frameGeometry().width())
                                        .arg(window->frameGeometry().height())
                                        .arg(available.width())
                                        .arg(available.height())));
        }
        // Where the screen has room, the main window keeps its own size, centred.
        TovikWindow *main = m_delegate->tovikWindow();
        const QRect available = main->windowHandle()->screen()->availableGeometry();
        if (available.width() >= 900 && available.height() >= 600) {
            QCOMPARE(main->size(), TovikWindow::contentSize);
            // Centred, give or take the frame, which comes after the placement.
            const QPoint offset = main->frameGeometry().center() - available.center();
            const QSize frame = main->frameGeometry().size() - main->size();
            QVERIFY(qAbs(offset.x()) <= frame.width() + 1 && qAbs(offset.y()) <= frame.height() + 1);
        }
    }

private:
    QList<QWidget *> windows() const { return {m_delegate->tovikWindow(), m_delegate->settingsWindow()}; }
    QString runtimeFolder() const { return m_home.filePath(QStringLiteral("runtime")); }

    bool m_openbox = false;
    QTemporaryDir m_home;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<AppDelegate> m_delegate;
};

QTEST_MAIN(TestWindowsX11)
#include "tst_windows_x11.moc"

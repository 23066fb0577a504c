/*
 * Starts the tovik program on folders of its own and reads the X server's window tree so tests can
 * find that program's windows. XServer::windows walks the tree depth-first from the root through
 * collect, filling one XWindow per child with its process id, name, root-relative rectangle, map
 * state and override-redirect flag. An inTray flag is passed down to every descendant of a window
 * whose WM_CLASS or name says tint2. findWindow filters that list by process id and a predicate
 * such as isPopover, taking the first match in tree order. Tovik kills a still-running process
 * when destroyed.
 */
#pragma once

// The real tovik program as the X11 tests run it, and the windows of the X server as they look
// at them: every window below the root with its process, name, place and whether it sits in a
// tray's panel.

#include "X11Requests.h"
#include "Xdotool.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

inline bool xdotool(const QStringList &arguments)
{
    return Xdotool::run(arguments);
}

// Clicks a button of the mouse at a point of the screen (device pixels).
inline bool click(const QPoint &at, int button)
{
    return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.05", "click",
                    QString::number(button)});
}

// One window of the X server as the tests look at it.
struct XWindow
{
    xcb_window_t id = 0;
    xcb_window_t parent = 0;
    qint64 pid = 0;
    QString name;
    QRect rect; // in root coordinates
    bool viewable = false;
    bool overrideRedirect = false;
    bool inTray = false; // an ancestor is the tray's panel
};

class XServer
{
public:
    // Needs a running QGuiApplication on the xcb platform, since it borrows Qt's own connection;
    // the root is that of the server's first screen.
    XServer()
        : m_connection(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection())
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }

    xcb_atom_t atom(const char *name) { return X11Requests::atom(m_connection, name); }

    // Reads at most 1024 32-bit units from the start without deleting the property. It returns an
    // empty array when the request fails or the property is absent, and also when it has another
    // type, since the server then sends no value.
    QByteArray property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        auto *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1024), nullptr);
        QByteArray value;
        if (reply && reply->type != XCB_ATOM_NONE)
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
    }

    quint32 cardinal(xcb_window_t window, const char *name, xcb_atom_t type = XCB_ATOM_CARDINAL)
    {
        const QByteArray value = property(window, atom(name), type);
        // The first four bytes in host order; anything shorter, including an absent property,
        // reads as 0.
        return value.size() >= 4 ? *reinterpret_cast<const quint32 *>(value.constData()) : 0;
    }

    // 0 when nothing has set _NET_ACTIVE_WINDOW on the root, as on a server without a window
    // manager.
    xcb_window_t activeWindow() { return cardinal(m_root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW); }

    // Every window below the root.
    QList<XWindow> windows()
    {
        QList<XWindow> found;
        collect(m_root, false, found);
        return found;
    }

    void close(xcb_window_t window) { X11Requests::close(m_connection, window); }

private:
    void collect(xcb_window_t window, bool inTray, QList<XWindow> &found)
    {
        // A failed query, for example on a window destroyed meanwhile, silently drops that branch.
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
            // Prefers the UTF-8 _NET_WM_NAME and falls back to the Latin-1 WM_NAME only when the
            // first is empty.
            child.name = QString::fromUtf8(property(child.id, atom("_NET_WM_NAME"), atom("UTF8_STRING")));
            if (child.name.isEmpty())
                child.name = QString::fromLatin1(property(child.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
            auto *attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, child.id), nullptr);
            if (attributes) {
                child.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                child.overrideRedirect = attributes->override_redirect;
            }
            std::free(attributes);
            auto *geometry = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, child.id), nullptr);
            // Translating the child's origin to the root gives its place on screen; when either
            // reply is missing, rect stays a null QRect.
            auto *origin = xcb_translate_coordinates_reply(
                m_connection, xcb_translate_coordinates(m_connection, child.id, m_root, 0, 0), nullptr);
            if (geometry && origin)
                child.rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
            std::free(geometry);
            std::free(origin);
            const QByteArray windowClass = property(child.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
            // The flag describes the ancestors only: the tint2 panel itself gets false, and its
            // children and deeper windows get true.
            child.inTray = inTray;
            found.append(child);
            // Each parent is appended before its children, so findWindow sees outer windows first.
            collect(child.id, inTray || windowClass.contains("tint2") || child.name == QLatin1String("tint2"), found);
        }
        std::free(tree);
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
};

// One run of the tovik program on folders of its own.
class Tovik
{
public:
    explicit Tovik(const QTemporaryDir &home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        // The runtime folder is created owner-only because XDG_RUNTIME_DIR is expected to allow
        // access by its owner alone.
        QDir().mkpath(home.filePath(QStringLiteral("runtime")));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TOVIK_BINARY), {});
        process.waitForStarted();
    }
    ~Tovik()
    {
        // Killing and waiting keeps the program from outliving the test that started it.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    qint64 pid() const { return process.processId(); }
    bool finishedWith(int code)
    {
        // False after 20 seconds without exit, after a crash, or on any other exit code.
        return QTest::qWaitFor([this] { return process.state() == QProcess::NotRunning; }, 20000)
               && process.exitStatus() == QProcess::NormalExit && process.exitCode() == code;
    }
    // Each call returns everything read so far, not just the bytes that are new since the last
    // call.
    QByteArray output() { return m_out += process.readAllStandardOutput(); }
    QByteArray errors() { return m_err += process.readAllStandardError(); }

    QProcess process;

private:
    QByteArray m_out;
    QByteArray m_err;
};

// The first window of that process that matches.
template<typename Match>
std::optional<XWindow> findWindow(XServer &server, qint64 pid, Match match)
{
    // Every call walks the whole tree again, so a window that appears later is found by a later
    // call.
    for (const XWindow &window : server.windows()) {
        if (window.pid == pid && match(window))
            return window;
    }
    return std::nullopt;
}

// Tovik's windows as the server shows them: the popover and the menus are override-redirect
// pop-ups, the main window and the settings window ordinary windows with their titles.
inline bool isPopover(const XWindow &w) { return w.viewable && w.overrideRedirect && w.rect.size() == QSize(500, 400); }
// Menus are told from the popover by size and from small pop-ups by a height of at least 50, and
// windows inside the tray's panel are left out.
inline bool isMenu(const XWindow &w)
{
    return w.viewable && w.overrideRedirect && !w.inTray && w.rect.height() >= 50 && w.rect.size() != QSize(500, 400);
}
inline bool isMainWindow(const XWindow &w)
{
    // Matches the main window only by its title and an exact size.
    return w.viewable && !w.overrideRedirect && w.name == QLatin1String("Tovik") && w.rect.size() == QSize(800, 500);
}
inline bool isSettings(const XWindow &w)
{
    // Any viewable ordinary window titled Settings, whatever its size.
    return w.viewable && !w.overrideRedirect && w.name == QLatin1String("Settings");
}

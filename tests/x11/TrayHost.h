#pragma once

// A system tray for the tests: tint2 with its default look, its panel at the top or the bottom
// of the screen, on the test's X server. Stopped by its process id with the object.

#include "X11Requests.h"
#include "X11TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TrayHost
{
public:
    enum class Panel { top, bottom };

    ~TrayHost()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // True once the tray has taken the screen's tray selection.
    bool start(Panel panel)
    {
        xcb_connection_t *connection = qtConnection();
        // Without a window manager tint2 waits for one unless the root says how many desktops
        // there are.
        const std::uint32_t desktops = 1;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, rootWindow(),
                            X11Requests::atom(connection, "_NET_NUMBER_OF_DESKTOPS"), XCB_ATOM_CARDINAL, 32, 1,
                            &desktops);
        xcb_flush(connection);

        QFile defaults(QStringLiteral("/etc/xdg/tint2/tint2rc"));
        if (!defaults.open(QIODevice::ReadOnly))
            return false;
        QByteArray config = defaults.readAll();
        if (panel == Panel::top)
            config.replace("panel_position = bottom center horizontal", "panel_position = top center horizontal");
        QFile file(m_folder.filePath(QStringLiteral("tint2rc")));
        if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
            return false;
        file.close();
        m_process.start(QStringLiteral("tint2"), {QStringLiteral("-c"), file.fileName()});
        if (!m_process.waitForStarted())
            return false;
        const xcb_atom_t selection = X11Requests::atom(connection, "_NET_SYSTEM_TRAY_S0");
        return QTest::qWaitFor(
            [&] {
                auto *reply =
                    xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
                const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
                std::free(reply);
                return owned;
            },
            20000);
    }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
};

// The windowing platform Tovik asks for: XWayland on a Wayland session, unless the user chose.

#include "platform/SessionPlatform.h"

#include <QtTest>

class TestSessionPlatform : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs the environment, written as NAME=value entries, with what preferred() should
    // return; an empty QByteArray means no platform is asked for and Qt's own choice stands.
    void preferred_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QByteArray>("platform");

        QTest::newRow("X11 session") << QStringList{"XDG_SESSION_TYPE=x11", "DISPLAY=:0"} << QByteArray();
        // DISPLAY is what marks XWayland as reachable, so a Wayland session with it gets xcb.
        QTest::newRow("Wayland session with XWayland")
            << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"} << QByteArray("xcb");
        QTest::newRow("Wayland display without a session type")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:1"} << QByteArray("xcb");
        // A QT_QPA_PLATFORM already set wins, so nothing is returned even on a Wayland session
        // that has DISPLAY.
        QTest::newRow("the user's choice stands")
            << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland"} << QByteArray();
        // Without DISPLAY there is no X server to reach, so xcb is not asked for.
        QTest::newRow("Wayland without XWayland")
            << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0"} << QByteArray();
        QTest::newRow("nothing set") << QStringList() << QByteArray();
    }

    void preferred()
    {
        QFETCH(QStringList, variables);
        QFETCH(QByteArray, platform);
        // A default QProcessEnvironment starts empty, so preferred() sees only the row's
        // variables, not those of the test process.
        QProcessEnvironment environment;
        for (const QString &variable : std::as_const(variables))
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        QCOMPARE(SessionPlatform::preferred(environment), platform);
    }
};

QTEST_GUILESS_MAIN(TestSessionPlatform)
#include "tst_sessionplatform.moc"

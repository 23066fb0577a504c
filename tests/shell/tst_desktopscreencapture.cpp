/*
 * Checks how DesktopScreenCapture picks a capture method from the Qt platform name and the
 * environment, and what a capture does when no method fits. The data rows expect the X11 region
 * picker only when no Wayland display is set, the portal whenever one is, and none on the
 * offscreen platform. A capture whose method is none is expected to return false and leave the
 * clipboard as it was.
 */
#include "shell/DesktopScreenCapture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

using Method = DesktopScreenCapture::Method;

class TestDesktopScreenCapture : public QObject
{
    Q_OBJECT

private slots:
    void theSessionChoosesTheCapture_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("sessionType");
        QTest::addColumn<Method>("method");
        // With no WAYLAND_DISPLAY, the xcb platform picks the region picker whether or not a
        // session type is given.
        QTest::newRow("X11 session") << "xcb" << "" << "x11" << Method::regionPicker;
        QTest::newRow("X11 without a session type") << "xcb" << "" << "" << Method::regionPicker;
        QTest::newRow("Wayland") << "wayland" << "wayland-0" << "wayland" << Method::portal;
        // A platform name other than exactly "wayland" must still lead to the portal.
        QTest::newRow("Wayland with a variant of the platform") << "wayland-egl" << "wayland-0" << "" << Method::portal;
        // On XWayland the screen holds more than X windows: only the desktop may read it.
        QTest::newRow("XWayland") << "xcb" << "wayland-0" << "wayland" << Method::portal;
        // WAYLAND_DISPLAY alone is enough for the portal, even on xcb with no session type.
        QTest::newRow("XWayland, display only") << "xcb" << "wayland-1" << "" << Method::portal;
        QTest::newRow("no screen at all") << "offscreen" << "" << "" << Method::none;
    }

    void theSessionChoosesTheCapture()
    {
        QFETCH(QString, platform);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, sessionType);
        QFETCH(Method, method);
        // The environment starts empty rather than as the process's, and an empty column leaves
        // the variable out altogether instead of setting it to an empty string.
        QProcessEnvironment environment;
        if (!waylandDisplay.isEmpty())
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
        if (!sessionType.isEmpty())
            environment.insert(QStringLiteral("XDG_SESSION_TYPE"), sessionType);

        QCOMPARE(DesktopScreenCapture::methodFor(platform, environment), method);
    }

    void whereNeitherWorksNothingIsCaptured()
    {
        // Both variables are cleared so a Wayland display in the test's own environment cannot
        // make this capture choose the portal.
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
        // Set beforehand so the last check shows the failed capture did not touch the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        DesktopScreenCapture capture;
        QCOMPARE(capture.method(), Method::none);

        QVERIFY(!capture.captureRegion());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    }
};

QTEST_MAIN(TestDesktopScreenCapture)
#include "tst_desktopscreencapture.moc"

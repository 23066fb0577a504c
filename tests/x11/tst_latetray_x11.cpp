// The real tovik program on a desktop without a tray at its start, as on GNOME without a tray
// extension or at a login where Tovik starts before the panel: Ctrl+Q quits, the main window
// leads to the settings, and a tray (tint2) that comes up later takes the icon, whose menu
// then works as usual.

#include "TovikProcess.h"
#include "TrayHost.h"
#include "Xdotool.h"

#include <QtTest>

#include <optional>

class TestLateTrayX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void withoutATrayTheMainWindowLeadsToSettingsAndCtrlQQuits()
    {
        QTemporaryDir home;
        Tovik tovik(home);
        std::optional<XWindow> main;
        QTRY_VERIFY_WITH_TIMEOUT((main = findWindow(m_x, tovik.pid(), isMainWindow)), 20000);

        // The button sits in the window's lower right corner; its menu's second entry is
        // "Settings".
        QVERIFY(click(main->rect.bottomRight() - QPoint(16, 12), 1));
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(m_x, tovik.pid(), isMenu), 20000);
        QVERIFY(xdotool({"key", "Down", "Down", "Return"}));
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(m_x, tovik.pid(), isSettings), 20000);

        QVERIFY(xdotool({"windowfocus", "--sync", QString::number(main->id), "key", "ctrl+q"}));
        QVERIFY(tovik.finishedWith(0));
        QVERIFY2(tovik.errors().isEmpty(), tovik.errors().constData());
    }

    void aTrayThatComesLaterTakesTheIcon()
    {
        QTemporaryDir home;
        Tovik tovik(home);
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(m_x, tovik.pid(), isMainWindow), 20000);
        QVERIFY(!findWindow(m_x, tovik.pid(), [](const XWindow &w) { return w.inTray; }));

        TrayHost tray;
        QVERIFY(tray.start(TrayHost::Panel::top));
        std::optional<XWindow> icon;
        QTRY_VERIFY_WITH_TIMEOUT(
            (icon = findWindow(m_x, tovik.pid(), [](const XWindow &w) { return w.inTray && w.viewable && w.rect.width() > 8; })),
            20000);

        // Its menu works: the last entry is "Quit".
        QVERIFY(click(icon->rect.center(), 3));
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(m_x, tovik.pid(), isMenu), 20000);
        QVERIFY(xdotool({"key", "Up", "Return"}));
        QVERIFY(tovik.finishedWith(0));
        QVERIFY2(tovik.errors().isEmpty(), tovik.errors().constData());
    }

private:
    XServer m_x;
};

QTEST_MAIN(TestLateTrayX11)
#include "tst_latetray_x11.moc"

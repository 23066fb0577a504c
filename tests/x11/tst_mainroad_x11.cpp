// The main road end to end, on a real X server with a real tray: the application delegate with
// Tovik's own screens, driven with the pointer and the keyboard as a user drives it. A link
// typed into the popover's form, a link dropped on the drop zone from another program and a
// link scanned from a QR code on the screen each end up in the popover's list and in
// db.sqlite.

#include "RecordingOpener.h"
#include "TrayHost.h"
#include "X11TestSupport.h"
#include "Xdotool.h"
#include "interface/CustomButton.h"
#include "interface/CustomTextField.h"
#include "interface/LinkCellView.h"
#include "interface/LinkListModel.h"
#include "interface/LinkTableView.h"
#include "interface/NewLinkView.h"
#include "interface/PopoverView.h"
#include "library/LinkItem.h"
#include "platform/NotificationCenter.h"
#include "platform/Updater.h"
#include "shell/AppDelegate.h"
#include "shell/DragDropViewModel.h"
#include "shell/DropPanel.h"
#include "shell/DropView.h"
#include "shell/PopoverHost.h"
#include "shell/RegionPickerOverlay.h"
#include "shell/StatusItem.h"
#include "shell/StatusMenu.h"
#include "shell/TovikWindow.h"

#include <SQLiteCpp/Database.h>

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

QPoint toDevice(const QPoint &logical)
{
    return (QPointF(logical) * QGuiApplication::primaryScreen()->devicePixelRatio()).toPoint();
}

QStringList moveTo(const QPoint &logical)
{
    const QPoint device = toDevice(logical);
    return {"mousemove", QString::number(device.x()), QString::number(device.y()), "sleep", "0.05"};
}

// Relative moves (device pixels) make raw motion events; absolute ones only warp the pointer.
QStringList moves(int dx, int dy, int count)
{
    QStringList steps;
    for (int i = 0; i < count; ++i)
        steps << "mousemove_relative" << "--" << QString::number(dx) << QString::number(dy) << "sleep" << "0.03";
    return steps;
}

QPoint centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

bool run(const QStringList &steps)
{
    return Xdotool::run(steps);
}

bool clickOn(const QWidget *widget)
{
    return run(moveTo(centreOf(widget)) + QStringList{"click", "1"});
}

struct StoredLink
{
    QString label;
    QString url;
};

} // namespace

class TestMainRoadX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(m_tray.start(TrayHost::Panel::top));
        m_settings = std::make_unique<QSettings>(m_home.filePath(QStringLiteral("tovik.conf")), QSettings::IniFormat);
        AppDelegate::Setup setup{m_home.filePath(QStringLiteral("data")), m_settings.get(),
                                 LoginItem(m_home.filePath(QStringLiteral("autostart")), QString()),
                                 BundleInfo(QVariantMap()), ScreenFactories::standard(), &m_opener};
        m_delegate = std::make_unique<AppDelegate>(std::move(setup));
        m_delegate->applicationDidFinishLaunching();
        m_barrier = std::make_unique<XEventBarrier>();
        // The icon gets its place once the tray has taken it in; the place Qt reports first may
        // be where the tray put it before laying out its panel, so wait until our icon is what
        // the server shows there.
        QTRY_VERIFY_WITH_TIMEOUT(iconInPlace(), 20000);
        QVERIFY(QTest::qWaitForWindowExposed(m_delegate->tovikWindow()));
        m_delegate->tovikWindow()->close();
    }

    void cleanup()
    {
        if (m_delegate->popover()->isVisible())
            m_delegate->popover()->close();
    }

    void cleanupTestCase() { m_delegate.reset(); }

    void aLinkTypedIntoThePopoversForm()
    {
        PopoverView *view = openPopover();
        QVERIFY(view);
        QVERIFY(clickOn(view->addLinkButton()));
        NewLinkView *form = view->newLinkView();
        QTRY_VERIFY(view->showCreateLink() && form->isVisible());
        QTRY_COMPARE(view->formOpacity(), 1.0);
        QVERIFY(clickOn(form->labelField()));
        QVERIFY(run({"type", "--delay", "20", "Typed on the road"}));
        QVERIFY(clickOn(form->urlField()));
        QVERIFY(run({"type", "--delay", "20", "https://typed.example/road?x=1"}));
        QVERIFY(clickOn(form->saveButton()));

        const StoredLink expected{QStringLiteral("Typed on the road"), QStringLiteral("https://typed.example/road?x=1")};
        QTRY_VERIFY_WITH_TIMEOUT(stored(expected), 20000);
        QTRY_VERIFY(!view->showCreateLink());
        QVERIFY(listed(view, expected));
    }

    void aLinkDroppedOnTheDropZoneFromAnotherProgram()
    {
        const StoredLink expected{QStringLiteral("Dropped"), QStringLiteral("https://dropped.example/docs?q=road")};
        QProcess source;
        source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        source.start(QStringLiteral(TOVIK_DRAG_SOURCE), {"--uri-list", expected.url + QStringLiteral("\r\n")});
        QVERIFY(QTest::qWaitFor([&] { return source.canReadLine() && source.readLine().trimmed() == "ready"; }, 20000));
        int started = 0;
        QObject counter;
        NotificationCenter::defaultCenter().observe(QString::fromLatin1(DragDropViewModel::dragDidStartNotification),
                                                    &counter, [&] { ++started; });

        // Pressed on the other program and moved past its drag distance: the zone comes up.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY(run(moveTo(QPoint(screen.center().x(), screen.height() / 2)) + QStringList{"mousedown", "1", "sleep", "0.05"}));
        QVERIFY(m_barrier->pass());
        QVERIFY(run(moves(2, 0, 14)));
        DropPanel *zone = m_delegate->dropPanel();
        QTRY_VERIFY_WITH_TIMEOUT(zone->isVisible(), 10000);

        // Over the zone, and dropped there.
        const QRect panel = zone->geometry();
        QVERIFY(run(moveTo(QPoint(panel.right() + 4, panel.center().y())) + moves(-3, 0, 8)));
        QTRY_VERIFY_WITH_TIMEOUT(zone->dropView()->isTargeted(), 10000);
        QVERIFY(run({"sleep", "0.05", "mouseup", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(stored(expected), 20000);
        QTRY_VERIFY(!zone->isVisible());
        source.kill();
        source.waitForFinished();

        PopoverView *view = openPopover();
        QVERIFY(view);
        QVERIFY(listed(view, expected));
    }

    void aLinkScannedFromAQrCodeOnTheScreen()
    {
        const StoredLink expected{QStringLiteral("Scanned"), QStringLiteral("https://scanned.example/road")};
        // The code as another program shows it, drawn by an encoder other than ours.
        const QString picture = m_home.filePath(QStringLiteral("code.png"));
        QCOMPARE(QProcess::execute(QStringLiteral("qrencode"), {"-s", "4", "-o", picture, expected.url}), 0);
        QLabel code;
        code.setWindowFlag(Qt::FramelessWindowHint);
        code.setPixmap(QPixmap(picture));
        code.adjustSize();
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        code.move(available.left() + 40, available.bottom() - code.height() - 40);
        code.show();
        QVERIFY(QTest::qWaitForWindowExposed(&code));

        PopoverView *view = openPopover();
        QVERIFY(view);
        QVERIFY(!m_delegate->popover()->geometry().intersects(code.geometry()));
        // The scan runs inside the click on its button and waits there for the user: the
        // region is dragged from a timer that turns in that wait, once the picker covers the
        // screen with the popover out of the way.
        const QRect around = QRect(code.mapToGlobal(QPoint(0, 0)), code.size()).adjusted(-12, -12, 12, 12);
        QStringList drag = moveTo(around.topLeft()) + QStringList{"mousedown", "1", "sleep", "0.05"};
        for (int step = 1; step <= 5; ++step)
            drag += moveTo(around.topLeft() + (around.bottomRight() - around.topLeft()) * step / 5);
        drag += QStringList{"mouseup", "1"};
        QProcess gesture;
        bool popoverAside = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!pickerShown() || gesture.state() != QProcess::NotRunning)
                return;
            watch.stop();
            popoverAside = !m_delegate->popover()->isVisible();
            gesture.start(QStringLiteral("xdotool"), drag);
        });
        watch.start(50);
        QVERIFY(run(moveTo(centreOf(view->scanButton())) + QStringList{"click", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(stored(expected), 20000);
        QVERIFY(popoverAside);
        gesture.waitForFinished();

        // The popover comes back with the new link in its list.
        QTRY_VERIFY_WITH_TIMEOUT(m_delegate->popover()->isVisible(), 10000);
        QVERIFY(listed(view, expected));
    }

    void theUpdatePageOpensFromTheMessageNotFromTheIcon()
    {
        const QUrl page(QStringLiteral("https://tovik.example/9.9"));
        emit m_delegate->updater()->updateAvailable(QStringLiteral("9.9"), page);
        QTRY_VERIFY_WITH_TIMEOUT(message(), 20000);

        // A click on the icon while the message shows opens the popover, not the page.
        QVERIFY(openPopover());
        QTRY_VERIFY(!message());
        QCoreApplication::sendPostedEvents();
        QVERIFY(m_opener.opened.isEmpty());
        m_delegate->popover()->close();

        // A click on the message opens the page.
        emit m_delegate->updater()->updateAvailable(QStringLiteral("9.9"), page);
        QWidget *shown = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((shown = message()), 20000);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        // Left of the message's close button, on its text.
        QVERIFY(run(moveTo(shown->mapToGlobal(QPoint(shown->width() / 3, shown->height() * 2 / 3)))
                    + QStringList{"click", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(m_opener.opened, QStringList{page.toString()}, 20000);
        QVERIFY(!m_delegate->popover()->isVisible());
    }

    void theIconInTheTrayIsDescribedAsALink()
    {
        // In an XEmbed tray the icon is a small window of ours, with the symbol's description.
        QWidget *icon = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            const QRect shown(window->mapToGlobal(QPoint(0, 0)), window->size());
            if (window->isVisible() && shown == m_delegate->statusItem()->geometry())
                icon = window;
        }
        QVERIFY(icon);
        QCOMPARE(icon->accessibleDescription(), QStringLiteral("Link"));
        QCOMPARE(icon->accessibleName(), QStringLiteral("Tovik"));
    }

    void withThePopoverOpenOneRightClickOnTheIconOpensTheMenu()
    {
        QVERIFY(openPopover());
        const QPoint icon = m_delegate->statusItem()->geometry().center();
        QVERIFY(run(moveTo(icon) + QStringList{"click", "3"}));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<StatusMenu *>(QApplication::activePopupWidget()), 20000);
        QVERIFY(!m_delegate->popover()->isVisible());
        QApplication::activePopupWidget()->close();
    }

private:
    // The message Qt shows next to an icon in an XEmbed tray, while it shows.
    static QWidget *message()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->inherits("QBalloonTip"))
                return window;
        }
        return nullptr;
    }

    // Clicks the tray icon and returns the popover's screen once it is up.
    bool iconInPlace() const
    {
        const QRect icon = m_delegate->statusItem()->geometry();
        return icon.isValid()
               && windowPid(deepestWindowAt(icon.center() * qApp->devicePixelRatio())) == QCoreApplication::applicationPid();
    }

    PopoverView *openPopover()
    {
        const QPoint icon = m_delegate->statusItem()->geometry().center();
        if (!run(moveTo(icon) + QStringList{"click", "1"})) {
            qWarning("xdotool did not click the icon");
            return nullptr;
        }
        if (!QTest::qWaitFor([this] { return m_delegate->popover()->isVisible(); }, 20000)) {
            qWarning("no popover after a click at %d,%d", icon.x(), icon.y());
            return nullptr;
        }
        auto *view = qobject_cast<PopoverView *>(m_delegate->popover()->screen());
        if (view && !QTest::qWaitForWindowExposed(m_delegate->popover()))
            return nullptr;
        return view;
    }

    bool pickerShown() const
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<RegionPickerOverlay *>(window) && window->isVisible())
                return true;
        }
        return false;
    }

    // The link is in the popover's list, and on screen there.
    static bool listed(PopoverView *view, const StoredLink &link)
    {
        return QTest::qWaitFor(
            [&] {
                const LinkListModel *model = view->linkTable()->model();
                for (int row = 0; row < model->rowCount(); ++row) {
                    const LinkItem &item = model->link(row);
                    if (item.label == link.label && item.url == link.url)
                        return view->linkTable()->cellForLink(item.id) != nullptr;
                }
                return false;
            },
            10000);
    }

    // The link is in db.sqlite, read by a connection of its own.
    bool stored(const StoredLink &link) const
    {
        try {
            SQLite::Database db(m_home.filePath(QStringLiteral("data/db.sqlite")).toStdString(), SQLite::OPEN_READONLY);
            SQLite::Statement query(db, "SELECT count(*) FROM linkItem WHERE label = ? AND url = ?");
            query.bind(1, link.label.toStdString());
            query.bind(2, link.url.toStdString());
            return query.executeStep() && query.getColumn(0).getInt() == 1;
        } catch (const std::exception &) {
            return false;
        }
    }

    QTemporaryDir m_home;
    RecordingOpener m_opener;
    TrayHost m_tray;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<XEventBarrier> m_barrier;
};

QTEST_MAIN(TestMainRoadX11)
#include "tst_mainroad_x11.moc"

// The drag watch and the drop zone on a real X server, with drags from programs of two
// toolkits (Qt and GTK 3). The same cases run on a bare server, under openbox, and under
// openbox with a compositor at twice the scale (see CMakeLists.txt): where a compositor runs
// the sensor window notices a drag, elsewhere the drag selection does and nothing of ours
// shows under the pointer.

#include "TestStore.h"
#include "X11TestSupport.h"
#include "Xdotool.h"
#include "library/LinkViewModel.h"
#include "platform/DesktopCompositor.h"
#include "platform/NotificationCenter.h"
#include "shell/DragDropViewModel.h"
#include "shell/DragPanel.h"
#include "shell/DragWatch.h"
#include "shell/DropPanel.h"
#include "shell/DropView.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <memory>

namespace {

// What the drag sources paint: their window, and (the Qt one) a text selection under way.
const QColor sourceColour(0x2E, 0x8B, 0x57);
const QColor selectionColour(0x3B, 0x5B, 0xDB);

qreal scale()
{
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

// xdotool and the server count device pixels; Qt's geometry is in logical ones.
QPoint toDevice(const QPointF &logical)
{
    return (logical * scale()).toPoint();
}

// A point of the primary screen, given as fractions of its width and height (logical).
QPoint spot(qreal x, qreal y)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return QPoint(screen.x() + int(screen.width() * x), screen.y() + int(screen.height() * y));
}

// xdotool steps. Relative moves (device pixels) make raw motion events; absolute ones only
// warp the pointer.
QStringList moves(int dx, int dy, int count)
{
    QStringList steps;
    for (int i = 0; i < count; ++i)
        steps << QStringLiteral("mousemove_relative") << QStringLiteral("--") << QString::number(dx)
              << QString::number(dy) << QStringLiteral("sleep") << QStringLiteral("0.03");
    return steps;
}

QStringList moveTo(const QPoint &logical)
{
    const QPoint device = toDevice(logical);
    return {QStringLiteral("mousemove"), QString::number(device.x()), QString::number(device.y()),
            QStringLiteral("sleep"), QStringLiteral("0.05")};
}

QStringList pressAt(const QPoint &logical, int button = 1)
{
    return moveTo(logical)
           + QStringList{QStringLiteral("sleep"), QStringLiteral("0.05"), QStringLiteral("mousedown"),
                         QString::number(button), QStringLiteral("sleep"), QStringLiteral("0.05")};
}

const QStringList mouseUp{QStringLiteral("sleep"), QStringLiteral("0.05"), QStringLiteral("mouseup"),
                          QStringLiteral("1")};

// The screen as shown, in device pixels, over a logical area.
QImage screenAt(const QRect &area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// Equal but for the rounding of a blend with the sensor's nearly transparent white.
bool near(const QColor &shown, const QColor &expected)
{
    return qAbs(shown.red() - expected.red()) <= 2 && qAbs(shown.green() - expected.green()) <= 2
           && qAbs(shown.blue() - expected.blue()) <= 2;
}

bool allPixels(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!near(QColor(image.pixel(x, y)), colour))
                return false;
        }
    }
    return !image.isNull();
}

// A program to drag from, started afresh for each case; its output lines are kept.
class Source
{
public:
    ~Source() { stop(); }

    bool start(const QString &program, const QStringList &args)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, args);
        return waitForLine("ready");
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }

    int count(const QByteArray &line)
    {
        readLines();
        return int(m_lines.count(line));
    }

    bool waitForLine(const QByteArray &line, int times = 1)
    {
        return QTest::qWaitFor([&] { return count(line) >= times; }, 10000);
    }

private:
    void readLines()
    {
        while (m_process.canReadLine())
            m_lines.append(m_process.readLine().trimmed());
    }

    QProcess m_process;
    QList<QByteArray> m_lines;
};

} // namespace

class TestDragWatchX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // The compositor takes the screen a moment after it starts.
        if (qEnvironmentVariableIsSet("TOVIK_X11_COMPOSITOR"))
            QTRY_VERIFY_WITH_TIMEOUT(DesktopCompositor::isRunning(), 10000);
        m_composited = DesktopCompositor::isRunning();
        qInfo("compositor: %s, window manager: %s, scale %g", m_composited ? "yes" : "no",
              qEnvironmentVariableIsSet("TOVIK_X11_WINDOW_MANAGER") ? "yes" : "no", scale());

        m_barrier = std::make_unique<XEventBarrier>();
        m_dragPanel = std::make_unique<DragPanel>();
        m_dropPanel = std::make_unique<DropPanel>(&m_model, &m_links);
        // Real hides, counted: a gesture that counts schedules one at its mouse-up.
        m_watch = std::make_unique<DragWatch>(m_dragPanel.get(), m_dropPanel.get(), nullptr,
                                              [this](std::chrono::milliseconds delay, std::function<void()> work) {
                                                  ++m_hidesScheduled;
                                                  ++m_hidesPending;
                                                  QTimer::singleShot(delay, Qt::PreciseTimer, this,
                                                                     [this, work = std::move(work)] {
                                                                         --m_hidesPending;
                                                                         work();
                                                                     });
                                              });
        QVERIFY(m_watch->setupMouseMonitors());
        NotificationCenter::defaultCenter().observe(
            QString::fromLatin1(DragDropViewModel::dragDidStartNotification), this, [this] { ++m_started; });
    }

    void init() { m_started = 0; }

    void cleanup()
    {
        // A mouse-up counts even when its press went unseen: its hide must not reach the next case.
        Xdotool::run({QStringLiteral("mouseup"), QStringLiteral("1")});
        QVERIFY(m_barrier->pass());
        QTRY_COMPARE(m_hidesPending, 0);
        m_source.reset();
        m_watch->hideDragAndDropPanels();
        QTRY_VERIFY(!m_model.isDragging());
    }

    void dropOfLinkStoresIt_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<QString>("stored");
        const QString file = m_files.filePath(QStringLiteral("report 1.txt"));
        QFile(file).open(QIODevice::WriteOnly);
        const QByteArray fileUrl = QUrl::fromLocalFile(file).toEncoded();
        for (const QString &source : {QStringLiteral("Qt"), QStringLiteral("GTK")}) {
            QTest::addRow("web address from %s", qPrintable(source))
                << source << QByteArray("https://Example.com/docs/a%41?q=1\r\n")
                << QStringLiteral("https://Example.com/docs/a%41?q=1");
            QTest::addRow("file from %s", qPrintable(source)) << source << fileUrl + "\r\n" << QString::fromUtf8(fileUrl);
        }
    }
    void dropOfLinkStoresIt()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, uriList);
        QFETCH(QString, stored);
        QVERIFY(startSource(source, uriList));
        const qsizetype before = linkCount();

        // Under a window manager the source is a focused full-screen window: the zone must
        // still come up above it.
        QVERIFY(startDrag(spot(0.5, 0.35)));
        QVERIFY(zoneShown());

        // In from the right, across the panel's margin, as a hand brings it.
        const QRect panel = m_dropPanel->geometry();
        const int steps = qCeil((4 + 5 + 10) * scale() / 3);
        QVERIFY(Xdotool::run(moveTo(QPoint(panel.right() + 4, panel.center().y())) + moves(-3, 0, steps)));
        QTRY_VERIFY_WITH_TIMEOUT(m_dropPanel->dropView()->isTargeted(), 10000);
        QVERIFY(Xdotool::run(mouseUp));
        QTRY_COMPARE_WITH_TIMEOUT(linkCount(), before + 1, 10000);
        const LinkItem link = m_links.links().last();
        QCOMPARE(link.label, QStringLiteral("Dropped"));
        QCOMPARE(link.url, stored);
        QCOMPARE(link.category->label, QStringLiteral("Default"));
        QVERIFY(m_source->waitForLine("result copy"));

        QTRY_VERIFY(!m_dropPanel->isVisible());
        QVERIFY(!m_dragPanel->isVisible());
    }

    void dropInTheMarginStoresNothing()
    {
        QVERIFY(startSource(QStringLiteral("Qt"), "https://example.com/margin\r\n"));
        const qsizetype before = linkCount();
        QVERIFY(startDrag(spot(0.5, 0.35)));
        QVERIFY(zoneShown());
        QVERIFY(Xdotool::run(moveTo(m_dropPanel->geometry().center()) + moves(2, 0, 3)));
        QTRY_VERIFY_WITH_TIMEOUT(m_dropPanel->dropView()->isTargeted(), 10000);

        // Left of the card, still over the panel.
        const QRect panel = m_dropPanel->geometry();
        QVERIFY(Xdotool::run(moveTo(QPoint(panel.left() + 2, panel.center().y())) + moves(0, 2, 3)));
        QTRY_VERIFY_WITH_TIMEOUT(!m_dropPanel->dropView()->isTargeted(), 10000);
        QVERIFY(Xdotool::run(mouseUp));
        QVERIFY(m_source->waitForLine("result none"));
        QVERIFY(m_barrier->pass());
        QCOMPARE(linkCount(), before);
    }

    void everyDragFromOneSourceIsNoticed()
    {
        // A Qt source keeps the drag selection after its drag: the next drag takes it again.
        QVERIFY(startSource(QStringLiteral("Qt"), "https://example.com/again\r\n"));
        for (int drag = 1; drag <= 2; ++drag) {
            m_started = 0;
            QVERIFY(startDrag(spot(0.5, 0.35)));
            QVERIFY(Xdotool::run(mouseUp));
            QVERIFY(m_source->waitForLine("result none", drag));
            QTRY_VERIFY(!m_dropPanel->isVisible());
        }
    }

    void largeListFromGtkIsRead()
    {
        // More than GTK sends in one piece: it comes in several.
        QByteArray uriList;
        for (int i = 0; uriList.size() < 400 * 1024; ++i)
            uriList += QUrl::fromLocalFile(m_files.filePath(QStringLiteral("a long file name to fill the list %1.txt").arg(i)))
                           .toEncoded()
                       + "\r\n";
        QFile list(m_files.filePath(QStringLiteral("list.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(uriList);
        list.close();

        m_source = std::make_unique<Source>();
        QVERIFY(m_source->start(QStringLiteral(TOVIK_GTK_DRAG_SOURCE),
                                {QStringLiteral("--uri-list-file"), list.fileName()}));
        QVERIFY(startDrag(spot(0.5, 0.35)));
        QVERIFY(Xdotool::run(mouseUp));
        QVERIFY(m_source->waitForLine("result none"));
    }

    void textSelectionShowsNothing()
    {
        QVERIFY(startSource(QStringLiteral("Qt")));
        const qsizetype before = linkCount();
        const QPoint start = spot(0.3, 0.3);
        QVERIFY(press(start));
        QVERIFY(Xdotool::run(moves(3, 0, 1)));
        QRect sensorArea(QPoint(0, 0), DragPanel::panelSize);
        if (m_composited) {
            // Centred where the first dragged event found the pointer, one step from the press.
            QTRY_VERIFY(m_dragPanel->isVisible());
            const QPointF centre = QRectF(m_dragPanel->geometry()).center();
            const QPointF expected = QPointF(start) + QPointF(3 / scale(), 0);
            QVERIFY2(qAbs(centre.x() - expected.x()) <= 1 && qAbs(centre.y() - expected.y()) <= 1,
                     qPrintable(QStringLiteral("sensor centred at %1,%2").arg(centre.x()).arg(centre.y())));
            sensorArea = m_dragPanel->geometry();
        } else {
            QVERIFY(m_barrier->pass());
            QVERIFY(!m_dragPanel->isVisible());
            sensorArea.moveCenter(start + QPoint(qRound(3 / scale()), 0));
        }

        // Past its drag distance the source paints its selection: whatever stands over the
        // place must show it as it is now, not as it was.
        QVERIFY(Xdotool::run(moves(6, 0, 6)));
        QTRY_VERIFY(allPixels(screenAt(sensorArea), selectionColour));
        QCOMPARE(m_dragPanel->isVisible(), m_composited);

        QElapsedTimer sinceMouseUp;
        sinceMouseUp.start();
        QVERIFY(Xdotool::run(mouseUp));
        QTRY_VERIFY(!m_dragPanel->isVisible());
        if (m_composited)
            QVERIFY(sinceMouseUp.elapsed() >= DragWatch::hideDelayMs);
        QVERIFY(m_barrier->pass());
        QCOMPARE(m_started, 0);
        QVERIFY(!m_dropPanel->isVisible());
        QCOMPARE(linkCount(), before);
    }

    void doubleClickAfterAWobbleReachesTheProgram()
    {
        QVERIFY(startSource(QStringLiteral("Qt")));
        const QPoint at = spot(0.6, 0.3);
        bool clicked = false;
        int hides = 0;
        for (int attempt = 0; attempt < 3 && !clicked; ++attempt) {
            hides = m_hidesScheduled;
            // A press, a one-pixel wobble (a dragged event: the sensor comes up), the release.
            QVERIFY(press(at));
            QVERIFY(Xdotool::run(moves(1, 0, 1)));
            if (m_composited)
                QTRY_VERIFY(m_dragPanel->isVisible());
            QVERIFY(Xdotool::run(mouseUp));
            // The second click follows while the sensor is still shown: wait until the pointer's
            // input no longer goes to it...
            QVERIFY(QTest::qWaitFor(
                [this] {
                    return !m_dragPanel->isVisible() || inputWindowAt(pointerPosition()) != m_dragPanel->winId();
                },
                5000));
            // ...unless the hide came first; then nothing was shown, and we try again.
            if (m_composited && !m_dragPanel->isVisible())
                continue;
            // No event loop runs from here to the click: the sensor stays up meanwhile.
            QVERIFY(clickWithXTest());
            clicked = true;
        }
        QVERIFY2(clicked, "the sensor kept the pointer's input until it was hidden");
        QVERIFY(m_source->waitForLine("double-click"));
        // The second click was a gesture in another program too, not one on our window.
        QVERIFY(m_barrier->pass());
        QCOMPARE(m_hidesScheduled, hides + 2);
    }

    void secondDragWithinTheDelayPlacesTheSensorAnew()
    {
        if (!m_composited)
            QSKIP("the sensor window is used only where a compositor runs");
        QVERIFY(startSource(QStringLiteral("Qt")));
        const QPoint first = spot(0.25, 0.35);
        const QPoint second = spot(0.5, 0.35);
        QVERIFY(press(first));
        QVERIFY(Xdotool::run(moves(3, 0, 1)));
        QTRY_VERIFY(m_dragPanel->isVisible());

        // Up and down again far from the sensor, well within the delay, and on.
        QVERIFY(Xdotool::run(moveTo(second)
                    + QStringList{"mouseup", "1", "sleep", "0.02", "mousedown", "1", "sleep", "0.02"}
                    + moves(0, 4, 2)));
        // The pending hide runs all the same; the first dragged event after it places the
        // sensor anew, at the pointer on the second gesture's path.
        const auto placedAnew = [&] {
            const std::optional<QPoint> origin = m_dragPanel->origin();
            if (!origin)
                return false;
            const QPointF centre = QRectF(QRect(*origin, m_dragPanel->size())).center();
            return qAbs(centre.x() - second.x()) <= 1.5;
        };
        for (int step = 0; step < 60 && !placedAnew(); ++step)
            QVERIFY(Xdotool::run(moves(0, 4, 1)));
        QVERIFY(placedAnew());
        QTRY_VERIFY(m_dragPanel->isVisible());
        const QPointF centre = QRectF(m_dragPanel->geometry()).center();
        QVERIFY2(centre.y() > second.y() && centre.y() <= QCursor::pos().y() + 1,
                 qPrintable(QStringLiteral("sensor centred at %1,%2").arg(centre.x()).arg(centre.y())));
        QVERIFY(Xdotool::run(mouseUp));
        QTRY_VERIFY(!m_dragPanel->isVisible());
    }

    void gestureOverOurOwnWindowIsSkipped()
    {
        QVERIFY(startSource(QStringLiteral("Qt")));
        m_dropPanel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dropPanel.get()));
        const int hides = m_hidesScheduled;
        QVERIFY(Xdotool::run(pressAt(m_dropPanel->geometry().center()) + moves(3, 0, 5) + mouseUp));
        QVERIFY(m_barrier->pass());
        QVERIFY(!m_dragPanel->origin());
        // Its mouse-up is skipped too: nothing hides the zone.
        QCOMPARE(m_hidesScheduled, hides);
        QVERIFY(m_dropPanel->isVisible());
    }

    void leftButtonFollowsThePointerMapping()
    {
        QVERIFY(startSource(QStringLiteral("Qt")));
        QVERIFY(setPrimaryButton(3));
        const auto restore = qScopeGuard([this] { setPrimaryButton(1); });
        const QPoint at = spot(0.4, 0.5);
        const int hides = m_hidesScheduled;

        // Physical button 1 is now the right button: no gesture.
        QVERIFY(Xdotool::run(pressAt(at, 1) + moves(3, 0, 5) + QStringList{"mouseup", "1"}));
        QVERIFY(m_barrier->pass());
        QVERIFY(!m_dragPanel->origin());
        QCOMPARE(m_hidesScheduled, hides);

        QVERIFY(press(at, 3));
        QVERIFY(Xdotool::run(moves(3, 0, 5)));
        if (m_composited)
            QTRY_VERIFY(m_dragPanel->isVisible());
        QVERIFY(Xdotool::run({QStringLiteral("mouseup"), QStringLiteral("3")}));
        QVERIFY(m_barrier->pass());
        QCOMPARE(m_hidesScheduled, hides + 1);
        QTRY_VERIFY(!m_dragPanel->isVisible());
    }

    void zoneKeepsItsRoundedShape()
    {
        QVERIFY(startSource(QStringLiteral("Qt")));
        NotificationCenter::defaultCenter().post(QString::fromLatin1(DragDropViewModel::dragDidStartNotification));
        QVERIFY(QTest::qWaitForWindowExposed(m_dropPanel.get()));
        QVERIFY(zoneShown());
        const QImage shown = screenAt(m_dropPanel->geometry());
        // Outside the rounded corners the screen beneath shows, not black.
        QVERIFY(near(QColor(shown.pixel(1, 1)), sourceColour));
        QVERIFY(near(QColor(shown.pixel(shown.width() - 2, shown.height() - 2)), sourceColour));
    }

private:
    bool startSource(const QString &toolkit, const QByteArray &uriList = {})
    {
        m_source = std::make_unique<Source>();
        QStringList args;
        if (!uriList.isEmpty())
            args << QStringLiteral("--uri-list") << QString::fromUtf8(uriList);
        return m_source->start(toolkit == QLatin1String("GTK") ? QStringLiteral(TOVIK_GTK_DRAG_SOURCE)
                                                               : QStringLiteral(TOVIK_DRAG_SOURCE),
                               args);
    }

    // Presses at `start` and drags on until the watch has noticed the drag and the zone is up.
    bool startDrag(const QPoint &start)
    {
        // A few pixels first, under any drag distance: where the sensor is used, it must be up
        // before the drag begins...
        if (!press(start) || !Xdotool::run(moves(2, 0, 3)))
            return false;
        if (m_composited && !QTest::qWaitFor([this] { return m_dragPanel->isVisible(); }, 5000))
            return false;
        // ...and the drag begins (GTK: 8 device pixels, Qt: 10 logical) while still over it.
        if (!Xdotool::run(moves(2, 0, 12)))
            return false;
        if (!QTest::qWaitFor([this] { return m_started > 0 && m_dropPanel->isVisible(); }, 10000))
            return false;
        // Where no compositor runs, nothing of ours stood under the pointer.
        return m_dragPanel->isVisible() == m_composited;
    }

    // The monitor follows motion only once it has seen the press: the moves come after.
    bool press(const QPoint &at, int button = 1) { return Xdotool::run(pressAt(at, button)) && m_barrier->pass(); }


    // The card is on screen at full size and opacity, above whatever else is there.
    bool zoneShown()
    {
        const QColor card = m_dropPanel->palette().color(QPalette::Window);
        const QRect panel = m_dropPanel->geometry();
        // Inside the card near its left edge, clear of its stroke and of its symbol and text.
        const QPoint inside = toDevice(QPointF(5 + 8, panel.height() / 2.0));
        return QTest::qWaitFor([&] { return near(QColor(screenAt(panel).pixel(inside)), card); }, 10000);
    }

    qsizetype linkCount()
    {
        m_links.fetchLinks();
        return m_links.links().size();
    }

    // Swaps physical buttons 1 and `physical` in the server's pointer mapping.
    bool setPrimaryButton(int physical)
    {
        xcb_connection_t *connection = qtConnection();
        xcb_get_pointer_mapping_reply_t *current =
            xcb_get_pointer_mapping_reply(connection, xcb_get_pointer_mapping(connection), nullptr);
        if (!current)
            return false;
        QByteArray map(reinterpret_cast<const char *>(xcb_get_pointer_mapping_map(current)),
                       xcb_get_pointer_mapping_map_length(current));
        std::free(current);
        for (int i = 0; i < map.size(); ++i)
            map[i] = char(i + 1);
        std::swap(map[0], map[physical - 1]);
        xcb_set_pointer_mapping_reply_t *set = xcb_set_pointer_mapping_reply(
            connection, xcb_set_pointer_mapping(connection, map.size(), reinterpret_cast<const uint8_t *>(map.constData())),
            nullptr);
        const bool done = set && set->status == XCB_MAPPING_STATUS_SUCCESS;
        std::free(set);
        // The MappingNotify has reached the monitor.
        return done && m_barrier->pass();
    }

    QTemporaryDir m_files;
    TestStore m_store;
    LinkViewModel m_links{m_store.queue()};
    DragDropViewModel m_model;
    bool m_composited = false;
    std::unique_ptr<XEventBarrier> m_barrier;
    std::unique_ptr<DragPanel> m_dragPanel;
    std::unique_ptr<DropPanel> m_dropPanel;
    std::unique_ptr<DragWatch> m_watch;
    std::unique_ptr<Source> m_source;
    int m_started = 0;
    int m_hidesScheduled = 0;
    int m_hidesPending = 0;
};

QTEST_MAIN(TestDragWatchX11)
#include "tst_dragwatch_x11.moc"

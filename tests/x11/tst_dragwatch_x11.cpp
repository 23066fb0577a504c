#include "TestStore.h"
#include "library/LinkViewModel.h"
#include "platform/NotificationCenter.h"
#include "shell/DragDropViewModel.h"
#include "shell/DragPanel.h"
#include "shell/DragWatch.h"
#include "shell/DropPanel.h"
#include "shell/DropView.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

const QColor sourceColour(0x2E, 0x8B, 0x57);

// xdotool steps: relative moves make raw motion events (absolute ones only warp the pointer).
QStringList moves(int dx, int dy, int count)
{
    QStringList steps;
    for (int i = 0; i < count; ++i)
        steps << QStringLiteral("mousemove_relative") << QStringLiteral("--") << QString::number(dx)
              << QString::number(dy) << QStringLiteral("sleep") << QStringLiteral("0.03");
    return steps;
}

QStringList pressAt(const QPoint &point, int button = 1)
{
    return {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
            QStringLiteral("sleep"),     QStringLiteral("0.1"),      QStringLiteral("mousedown"),
            QString::number(button),     QStringLiteral("sleep"),    QStringLiteral("0.05")};
}

QImage screenAt(const QRect &area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

bool allPixels(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (QColor(image.pixel(x, y)).rgb() != colour.rgb())
                return false;
        }
    }
    return true;
}

} // namespace

class TestDragWatchX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_dragPanel = std::make_unique<DragPanel>();
        m_dropPanel = std::make_unique<DropPanel>(&m_model, &m_links);
        m_watch = std::make_unique<DragWatch>(m_dragPanel.get(), m_dropPanel.get());
        QVERIFY(m_watch->setupMouseMonitors());
        NotificationCenter::defaultCenter().observe(
            QString::fromLatin1(DragDropViewModel::dragDidStartNotification), this, [this] { ++m_started; });
    }

    void init() { m_started = 0; }

    void cleanup()
    {
        run({QStringLiteral("mouseup"), QStringLiteral("1")});
        if (m_source) {
            m_source->kill();
            m_source->waitForFinished();
            m_source.reset();
        }
        m_watch->hideDragAndDropPanels();
        QTRY_VERIFY(!m_model.isDragging());
    }

    void dropOfLinkStoresIt_data()
    {
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<QString>("stored");
        QTest::newRow("web address") << QByteArray("https://Example.com/docs/a%41?q=1\r\n")
                                     << QStringLiteral("https://Example.com/docs/a%41?q=1");
        const QString file = m_files.filePath(QStringLiteral("report 1.txt"));
        QFile(file).open(QIODevice::WriteOnly);
        const QByteArray fileUrl = QUrl::fromLocalFile(file).toEncoded();
        QTest::newRow("file") << fileUrl + "\r\n" << QString::fromUtf8(fileUrl);
    }
    void dropOfLinkStoresIt()
    {
        QFETCH(QByteArray, uriList);
        QFETCH(QString, stored);
        QVERIFY(startSource(uriList));
        m_links.fetchLinks();
        const qsizetype before = m_links.links().size();

        // The sensor comes up before the drag starts (the start distance is 10 px)...
        QVERIFY(run(pressAt(QPoint(640, 300)) + moves(2, 0, 3)));
        QTRY_VERIFY(m_dragPanel->isVisible());
        // ...and the drag starts and moves on while still over it, so it enters the sensor.
        QVERIFY(run(moves(2, 0, 7)));
        QTRY_VERIFY_WITH_TIMEOUT(m_started > 0, 10000);
        QTRY_VERIFY(m_dropPanel->isVisible());
        QVERIFY(m_dragPanel->isVisible());

        const QPoint zone = m_dropPanel->geometry().center();
        QVERIFY(run(QStringList{"mousemove", QString::number(zone.x()), QString::number(zone.y()), "sleep", "0.05"}
                    + moves(2, 0, 3)));
        QTRY_VERIFY_WITH_TIMEOUT(m_dropPanel->dropView()->isTargeted(), 10000);
        QVERIFY(run({"sleep", "0.05", "mouseup", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(m_links.links().size(), before + 1, 10000);
        const LinkItem link = m_links.links().last();
        QCOMPARE(link.label, QStringLiteral("Dropped"));
        QCOMPARE(link.url, stored);
        QCOMPARE(link.category->label, QStringLiteral("Default"));
        QVERIFY(waitForSourceLine("result copy"));

        QTRY_VERIFY(!m_dropPanel->isVisible());
        QVERIFY(!m_dragPanel->isVisible());
    }

    void textSelectionShowsOnlyTheSensor()
    {
        QVERIFY(startSource());
        m_links.fetchLinks();
        const qsizetype before = m_links.links().size();
        const QPoint start(400, 250);
        QVERIFY(run(pressAt(start) + moves(3, 0, 6)));
        QTRY_VERIFY(m_dragPanel->isVisible());
        // Centred where the first dragged event found the pointer, one step from the press.
        const QPointF centre = QRectF(m_dragPanel->geometry()).center();
        QVERIFY2(qAbs(centre.x() - (start.x() + 3)) <= 1.5 && qAbs(centre.y() - start.y()) <= 1.5,
                 qPrintable(QStringLiteral("sensor centred at %1,%2").arg(centre.x()).arg(centre.y())));
        // No compositor here: the sensor shows what was beneath it, not a box.
        QTRY_VERIFY(allPixels(screenAt(m_dragPanel->geometry()), sourceColour));

        QElapsedTimer sinceMouseUp;
        sinceMouseUp.start();
        QVERIFY(run({QStringLiteral("mouseup"), QStringLiteral("1")}));
        QTRY_VERIFY(!m_dragPanel->isVisible());
        QVERIFY(sinceMouseUp.elapsed() >= DragWatch::hideDelayMs);
        QCOMPARE(m_started, 0);
        QVERIFY(!m_dropPanel->isVisible());
        m_links.fetchLinks();
        QCOMPARE(m_links.links().size(), before);
    }

    void secondDragWithinTheDelayPlacesTheSensorAnew()
    {
        QVERIFY(startSource());
        const QPoint first(300, 300);
        // The second press lands well away from the sensor, which is still up: a press on it
        // would be one on our own window.
        QVERIFY(run(pressAt(first) + moves(3, 0, 4)
                    + QStringList{"mousemove", "500", "300", "mouseup", "1", "sleep", "0.02", "mousedown", "1",
                                  "sleep", "0.02"}
                    + moves(0, 4, 8)));
        // The pending hide has run by now, whatever the timing; a dragged event after it placed
        // the sensor somewhere on the second gesture's path (these moves make sure of one).
        QTest::qWait(300);
        QVERIFY(run(moves(0, 4, 2)));
        QTRY_VERIFY(m_dragPanel->isVisible());
        const QPoint pointer = QCursor::pos();
        const QPointF centre = QRectF(m_dragPanel->geometry()).center();
        QVERIFY2(qAbs(centre.x() - 500) <= 1.5 && centre.y() > 301 && centre.y() <= pointer.y(),
                 qPrintable(QStringLiteral("sensor centred at %1,%2, pointer at %3,%4")
                                .arg(centre.x())
                                .arg(centre.y())
                                .arg(pointer.x())
                                .arg(pointer.y())));
        QVERIFY(run({QStringLiteral("mouseup"), QStringLiteral("1")}));
        QTRY_VERIFY(!m_dragPanel->isVisible());
    }

    void gestureOverOurOwnWindowIsSkipped()
    {
        QVERIFY(startSource());
        m_dropPanel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dropPanel.get()));
        QVERIFY(run(pressAt(m_dropPanel->geometry().center()) + moves(3, 0, 5)));
        QTest::qWait(200);
        QVERIFY(!m_dragPanel->isVisible());
        QVERIFY(run({QStringLiteral("mouseup"), QStringLiteral("1")}));
        // Its mouse-up is skipped too: nothing hides the zone.
        QTest::qWait(DragWatch::hideDelayMs + 100);
        QVERIFY(m_dropPanel->isVisible());
    }

    void leftButtonFollowsThePointerMapping()
    {
        QVERIFY(startSource());
        QVERIFY(setPrimaryButton(3));
        const auto restore = qScopeGuard([this] { setPrimaryButton(1); });

        // Physical button 1 is now the right button: no gesture.
        QVERIFY(run(pressAt(QPoint(500, 400), 1) + moves(3, 0, 5)));
        QTest::qWait(200);
        QVERIFY(!m_dragPanel->isVisible());
        QVERIFY(run({QStringLiteral("mouseup"), QStringLiteral("1")}));

        QVERIFY(run(pressAt(QPoint(500, 400), 3) + moves(3, 0, 5)));
        QTRY_VERIFY(m_dragPanel->isVisible());
        QVERIFY(run({QStringLiteral("mouseup"), QStringLiteral("3")}));
        QTRY_VERIFY(!m_dragPanel->isVisible());
    }

    void zoneKeepsItsRoundedShape()
    {
        QVERIFY(startSource());
        NotificationCenter::defaultCenter().post(QString::fromLatin1(DragDropViewModel::dragDidStartNotification));
        QVERIFY(QTest::qWaitForWindowExposed(m_dropPanel.get()));
        QTRY_VERIFY(m_model.isDragging());
        QTest::qWait(700);
        const QImage shown = screenAt(m_dropPanel->geometry());
        // Outside the rounded corners the screen beneath shows, not black.
        QCOMPARE(QColor(shown.pixel(1, 1)).rgb(), sourceColour.rgb());
        QCOMPARE(QColor(shown.pixel(shown.width() - 2, shown.height() - 2)).rgb(), sourceColour.rgb());
        const QColor card = m_dropPanel->palette().color(QPalette::Window);
        QCOMPARE(QColor(shown.pixel(10, shown.height() / 2)).rgb(), card.rgb());
    }

private:
    bool startSource(const QByteArray &uriList = {})
    {
        m_source = std::make_unique<QProcess>();
        m_source->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args;
        if (!uriList.isEmpty())
            args << QStringLiteral("--uri-list") << QString::fromUtf8(uriList);
        m_source->start(QStringLiteral(TOVIK_DRAG_SOURCE), args);
        return waitForSourceLine("ready");
    }

    bool waitForSourceLine(const QByteArray &line)
    {
        return QTest::qWaitFor(
            [&] {
                while (m_source->canReadLine()) {
                    if (m_source->readLine().trimmed() == line)
                        return true;
                }
                return false;
            },
            10000);
    }

    // Runs xdotool while our event loop goes on, as it would for the user's gestures.
    bool run(const QStringList &steps)
    {
        QProcess xdotool;
        xdotool.setProcessChannelMode(QProcess::ForwardedChannels);
        xdotool.start(QStringLiteral("xdotool"), steps);
        if (!QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 20000))
            return false;
        return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
    }

    // Swaps physical buttons 1 and `physical` in the server's pointer mapping.
    static bool setPrimaryButton(int physical)
    {
        auto *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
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
        // Let the MappingNotify reach us.
        QTest::qWait(100);
        return done;
    }

    QTemporaryDir m_files;
    TestStore m_store;
    LinkViewModel m_links{m_store.queue()};
    DragDropViewModel m_model;
    std::unique_ptr<DragPanel> m_dragPanel;
    std::unique_ptr<DropPanel> m_dropPanel;
    std::unique_ptr<DragWatch> m_watch;
    std::unique_ptr<QProcess> m_source;
    int m_started = 0;
};

QTEST_MAIN(TestDragWatchX11)
#include "tst_dragwatch_x11.moc"

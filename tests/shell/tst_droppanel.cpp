/*
 * Tests the drop zone panel: where it stands on the primary screen, how a drag-start notification
 * brings it up and springs it in, which points of it take a drag, and what links a drop stores.
 * Each test builds a Zone, which holds a test store, a link model on the store's queue, a
 * drag-drop model and the panel over both. The tests send Qt drag events straight to the panel's
 * drop view and read the results from the view, the event objects and the link model. Animation
 * tests install a ManualAnimationDriver first and compare the alpha of grabbed images. Adds from a
 * drop are queued, so tests wait with QTRY or flush posted events before reading links.
 */
#include "ExternalMimeData.h"
#include "ManualAnimationDriver.h"
#include "TestStore.h"
#include "library/LinkViewModel.h"
#include "platform/NotificationCenter.h"
#include "shell/DragDropViewModel.h"
#include "shell/DropPanel.h"
#include "shell/DropView.h"

#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <memory>

namespace {

// Well past the time the zone's spring takes to settle.
constexpr std::chrono::milliseconds springTime(1000);

void postDragDidStart()
{
    // Posts the notification under the name the view model declares, on the default center, so the
    // panel reacts as it would to a real drag start.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(DragDropViewModel::dragDidStartNotification));
}

// The zone with its models on a fresh store.
struct Zone
{
    TestStore store;
    // dropOfOneWebAddress expects this to hold no lines after a good drop.
    CapturedOutput out;
    // Members are built in declaration order, so the store exists before its queue is handed here,
    // and both models exist before the panel takes their addresses; the panel is destroyed first.
    LinkViewModel links{store.queue()};
    DragDropViewModel model;
    DropPanel panel{&model, &links};

    // The centre in the drop view's own coordinates, where events sent to that view are placed.
    QPoint centre() const { return panel.dropView()->rect().center(); }

    // A drag enters the panel at `at` and drops there, offering copy and move with move
    // preferred, as file managers do. Returns the drop as the zone answered it.
    std::unique_ptr<QDropEvent> drop(const QMimeData *data, const QPoint &at)
    {
        // The enter comes before the drop so the view has decided whether it is targeted before it
        // handles the drop.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        // Move is preferred here so the tests can check that the zone answers Copy instead.
        enter.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(panel.dropView(), &enter);
        // Made on the heap and returned so the caller can read isAccepted and dropAction after the
        // view has handled it.
        auto dropped =
            std::make_unique<QDropEvent>(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        dropped->setDropAction(Qt::MoveAction);
        QApplication::sendEvent(panel.dropView(), dropped.get());
        return dropped;
    }
    std::unique_ptr<QDropEvent> drop(const QMimeData *data) { return drop(data, centre()); }

    // Where the queued adds of a drop have run.
    void settleAdds() { QCoreApplication::sendPostedEvents(); }
};

} // namespace

// Each slot is one Qt Test case and builds its own Zone, so no state carries from one case to the
// next.
class TestDropPanel : public QObject
{
    Q_OBJECT

private slots:
    void standsNearTheLowerLeftCorner()
    {
        Zone zone;
        const QRect primary = QGuiApplication::primaryScreen()->geometry();
        // The panel is 110x160, 50 px in from the left edge and 50 px up from the bottom.
        // QRect::bottom is the last row, so bottom()+1 is the first row below the screen. On a
        // 1080-high screen at y 0: 1079 + 1 - 50 - 160 = 870.
        QCOMPARE(zone.panel.geometry(), QRect(primary.x() + 50, primary.bottom() + 1 - 50 - 160, 110, 160));
        QVERIFY(!zone.panel.isVisible());

        zone.panel.handleDragStarted();
        // 210 is the 50 px margin plus the 160 px height, so starting a drag leaves the panel
        // where it already was.
        QCOMPARE(zone.panel.geometry().topLeft(), QPoint(primary.x() + 50, primary.bottom() + 1 - 210));
    }

    void notificationBringsTheZoneUp()
    {
        Zone zone;
        QSignalSpy changed(&zone.model, &DragDropViewModel::isDraggingChanged);
        postDragDidStart();
        // The panel is in front at once, the flag follows on the next turn.
        QVERIFY(zone.panel.isVisible());
        // The notification shows the panel at once; the model's flag only changes on a later turn
        // of the event loop, which QTRY_VERIFY spins.
        QVERIFY(!zone.model.isDragging());
        QTRY_VERIFY(zone.model.isDragging());
        QCOMPARE(changed.count(), 1);
    }

    void repeatedNotificationSpringsOnce()
    {
        // Made before the Zone so the panel's animations run on this clock, and destroyed after
        // it.
        ManualAnimationDriver animations;
        Zone zone;
        QSignalSpy changed(&zone.model, &DragDropViewModel::isDraggingChanged);
        postDragDidStart();
        QTRY_VERIFY(zone.model.isDragging());
        animations.advanceBy(springTime);
        // The settled image that every later frame must match.
        const QImage settled = zone.panel.grab().toImage();
        postDragDidStart();
        postDragDidStart();
        // Ten 16 ms frames, 160 ms in all. Any change in the grab would mean the extra
        // notifications restarted the spring.
        for (int frame = 0; frame < 10; ++frame) {
            animations.advanceBy(std::chrono::milliseconds(16));
            QCOMPARE(zone.panel.grab().toImage(), settled);
        }
        QVERIFY(zone.panel.isVisible());
        // The extra notifications raised no second isDraggingChanged.
        QCOMPARE(changed.count(), 1);
    }

    void zoneSpringsFromHalfSizeAndTransparent()
    {
        ManualAnimationDriver animations;
        Zone zone;
        zone.panel.show();
        // Before a drag the zone draws nothing at all.
        QImage image = zone.panel.grab().toImage();
        // Shown but never dragged, the zone leaves even its centre fully transparent.
        QCOMPARE(qAlpha(image.pixel(zone.centre())), 0);

        postDragDidStart();
        QTRY_VERIFY(zone.model.isDragging());
        // On its way: faint, and still well short of its full size.
        animations.advanceBy(std::chrono::milliseconds(48));
        image = zone.panel.grab().toImage();
        QVERIFY(qAlpha(image.pixel(zone.centre())) > 0);
        QVERIFY(qAlpha(image.pixel(zone.centre())) < 255);
        // 72 px below the centre lies inside the full card (half of 150 is 75) but outside the
        // card while it is still small.
        QCOMPARE(qAlpha(image.pixel(zone.centre() + QPoint(0, 72))), 0);

        animations.advanceBy(springTime);
        image = zone.panel.grab().toImage();
        // Full size: the card covers its centre and reaches 100x150 about it.
        QCOMPARE(qAlpha(image.pixel(zone.centre())), 255);
        QCOMPARE(qAlpha(image.pixel(zone.centre() + QPoint(0, 72))), 255);
        // The card is inset 5 px on every side of the 110x160 panel, so (1,1) lies in the margin.
        QCOMPARE(qAlpha(image.pixel(QPoint(1, 1))), 0);
    }

    void reappearsFromHalfSizeAndTransparent()
    {
        ManualAnimationDriver animations;
        Zone zone;
        postDragDidStart();
        QTRY_VERIFY(zone.model.isDragging());
        animations.advanceBy(springTime);
        QCOMPARE(qAlpha(zone.panel.grab().toImage().pixel(zone.centre())), 255);
        // The drag watch's hide step, then at once the next drag.
        zone.model.endDragging();
        zone.panel.hide();
        QTRY_VERIFY(!zone.model.isDragging());
        postDragDidStart();
        QVERIFY(zone.panel.isVisible());
        // No time has been advanced, so a fresh spring starts from transparent instead of keeping
        // the settled look.
        QCOMPARE(qAlpha(zone.panel.grab().toImage().pixel(zone.centre())), 0);
    }

    void dropOfOneWebAddress()
    {
        Zone zone;
        // A text/uri-list payload of one URL ending in CR LF.
        const ExternalMimeData data("https://Example.com/docs/a%41?q=1\r\n");
        const auto drop = zone.drop(&data);
        QVERIFY(drop->isAccepted());
        // Move was preferred, but the zone answers Copy.
        QCOMPARE(drop->dropAction(), Qt::CopyAction);

        // The add is queued, so the link shows up only after the event loop has run.
        QTRY_COMPARE(zone.links.links().size(), 1);
        const LinkItem link = zone.links.links().first();
        QCOMPARE(link.label, QStringLiteral("Dropped"));
        // The URL is stored as given: host case and the %41 escape stay, and only the CR LF is
        // gone.
        QCOMPARE(link.url, QStringLiteral("https://Example.com/docs/a%41?q=1"));
        QCOMPARE(link.category->label, QStringLiteral("Default"));
        QVERIFY(zone.out.lines.isEmpty());
    }

    void dropOfTwoFilesStoresOneLinkEach()
    {
        Zone zone;
        QMimeData data;
        // Two local files, one of them with a space in its name.
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/first report.pdf")),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/second.txt"))});
        const auto drop = zone.drop(&data);
        QVERIFY(drop->isAccepted());
        QCOMPARE(drop->dropAction(), Qt::CopyAction);

        QTRY_COMPARE(zone.links.links().size(), 2);
        QStringList urls;
        for (const LinkItem &link : zone.links.links()) {
            QCOMPARE(link.label, QStringLiteral("Dropped"));
            urls.append(link.url);
        }
        // Sorted because the test does not fix the order in which the two links are stored.
        urls.sort();
        // The space is stored as %20 in the URL text.
        QCOMPARE(urls, (QStringList{"file:///tmp/first%20report.pdf", "file:///tmp/second.txt"}));
    }

    void dropWithoutURLIsAcceptedAndStoresNothing_data()
    {
        QTest::addColumn<QByteArray>("uriList");
        // Each row is a uri-list that holds no URL: only a comment line, only blank lines, or
        // nothing at all.
        QTest::newRow("comments only") << QByteArray("# nothing here\r\n");
        QTest::newRow("blank lines") << QByteArray("\r\n\r\n");
        QTest::newRow("empty") << QByteArray();
    }
    void dropWithoutURLIsAcceptedAndStoresNothing()
    {
        QFETCH(QByteArray, uriList);
        Zone zone;
        QSignalSpy changed(&zone.links, &LinkViewModel::linksChanged);
        const ExternalMimeData data(uriList);
        const auto drop = zone.drop(&data);
        QVERIFY(drop->isAccepted());
        // Flushes posted events so that any queued add has already run before the signal count is
        // checked.
        zone.settleAdds();
        QCOMPARE(changed.count(), 0);
        // After fetchLinks the list must still be empty.
        zone.links.fetchLinks();
        QVERIFY(zone.links.links().isEmpty());
    }

    void onlyTheCardTakesDrags_data()
    {
        // The panel is 110x160; the card, 100x150 with rounded corners, stands in its middle.
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("taken");
        // The card spans x 5 to 104 and y 5 to 154. So x 6 and y 154 are its first and last pixels
        // inside, and x 2, x 107, y 2 and y 157 fall in the margin. (6,6) is inside the card's
        // square bounds but cut off by the rounded corner.
        QTest::newRow("centre") << QPoint(55, 80) << true;
        QTest::newRow("just inside the left edge") << QPoint(6, 80) << true;
        QTest::newRow("just inside the bottom edge") << QPoint(55, 154) << true;
        QTest::newRow("left margin") << QPoint(2, 80) << false;
        QTest::newRow("right margin") << QPoint(107, 80) << false;
        QTest::newRow("top margin") << QPoint(55, 2) << false;
        QTest::newRow("bottom margin") << QPoint(55, 157) << false;
        QTest::newRow("outside a rounded corner") << QPoint(6, 6) << false;
    }
    void onlyTheCardTakesDrags()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, taken);
        Zone zone;
        DropView *view = zone.panel.dropView();
        const ExternalMimeData data("https://example.com/here\r\n");

        // The window's answer at each point is that to the move which follows every enter;
        // the enter is taken anywhere, so that the moves keep coming.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The enter is accepted at every point, while isTargeted already says whether the point is
        // on the card.
        QApplication::sendEvent(view, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(view->isTargeted(), taken);
        // Moves come already accepted after an accepted enter: the zone must still say no.
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        move.setDropAction(Qt::MoveAction);
        // Pre-accepted the way Qt delivers moves, so a false result proves the view ignored the
        // move itself.
        move.accept();
        QApplication::sendEvent(view, &move);
        QCOMPARE(move.isAccepted(), taken);
        if (taken)
            QCOMPARE(move.dropAction(), Qt::CopyAction);
        QCOMPARE(view->isTargeted(), taken);

        // A full enter-and-drop at the same point stores one link only when the point is on the
        // card.
        const auto drop = zone.drop(&data, at);
        QCOMPARE(drop->isAccepted(), taken);
        zone.settleAdds();
        zone.links.fetchLinks();
        QCOMPARE(zone.links.links().size(), taken ? 1 : 0);
    }

    void dragFromTheMarginIntoTheCardIsTargeted()
    {
        Zone zone;
        DropView *view = zone.panel.dropView();
        const ExternalMimeData data("https://example.com/here\r\n");
        // In over the margin, as a drag coming from outside the panel does.
        QDragEnterEvent enter(QPoint(2, 80), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        QVERIFY(!view->isTargeted());
        QDragMoveEvent in(zone.centre(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &in);
        // The move onto the card is accepted and the view becomes targeted without a new enter.
        QVERIFY(in.isAccepted());
        QCOMPARE(in.dropAction(), Qt::CopyAction);
        QVERIFY(view->isTargeted());
        // And out again.
        QDragMoveEvent out(QPoint(107, 80), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Pre-accepted again; moving to x 107 must turn it down and clear the targeting.
        out.accept();
        QApplication::sendEvent(view, &out);
        QVERIFY(!out.isAccepted());
        QVERIFY(!view->isTargeted());
    }

    void hoverShowsTheCheckUntilTheDragLeaves()
    {
        Zone zone;
        DropView *view = zone.panel.dropView();
        QMimeData data;
        // Raw uri-list data set by hand, without the ExternalMimeData helper.
        data.setData(QStringLiteral("text/uri-list"), "https://example.com\r\n");

        QDragEnterEvent enter(zone.centre(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QVERIFY(view->isTargeted());
        // The check stands at full size even while the zone itself is still hidden.
        const QImage hovered = zone.panel.grab().toImage();
        // The card's pixel 72 px below the centre is opaque on hover even though the zone was
        // never shown or sprung.
        QCOMPARE(qAlpha(hovered.pixel(zone.centre() + QPoint(0, 72))), 255);

        QDragMoveEvent move(zone.centre(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        move.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(view, &move);
        QVERIFY(move.isAccepted());
        QCOMPARE(move.dropAction(), Qt::CopyAction);

        QDragLeaveEvent leave;
        QApplication::sendEvent(view, &leave);
        // Leaving clears the targeting.
        QVERIFY(!view->isTargeted());

        // Reuses the same enter event to target the view again, so that the drop below has
        // something to clear.
        QApplication::sendEvent(view, &enter);
        QVERIFY(view->isTargeted());
        QDropEvent drop(zone.centre(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &drop);
        // A drop clears the targeting just as a leave does.
        QVERIFY(!view->isTargeted());
    }

    void dragWithoutURLIsNotTargeted()
    {
        Zone zone;
        QMimeData data;
        // Only plain text, with no URL.
        data.setText(QStringLiteral("just text"));
        QDragEnterEvent enter(zone.centre(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone.panel.dropView(), &enter);
        // Without a URL even the enter is turned down, unlike the margin case where the enter is
        // always taken.
        QVERIFY(!enter.isAccepted());
        QVERIFY(!zone.panel.dropView()->isTargeted());
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestDropPanel)
#include "tst_droppanel.moc"

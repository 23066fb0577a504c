/*
 * Tests the region picker overlay on the primary screen. A left-button drag cuts the dragged
 * rectangle out of a given screen picture in device pixels and emits it through picked; Escape,
 * clicks, tiny moves and the right button end in cancelled with nothing picked. screenPicture
 * paints every pixel with a colour made from its own coordinates, so comparing the corners of the
 * result with the source shows exactly where the cut was made. Each case shows the overlay and
 * waits until it is exposed before sending mouse and key events.
 */
#include "shell/RegionPickerOverlay.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A screen picture at the given device pixel ratio whose every pixel tells where it is.
QImage screenPicture(qreal ratio)
{
    const QSize logical = QGuiApplication::primaryScreen()->size();
    // The size in device pixels, logical size times ratio, rounded up.
    QImage image(QSize(qCeil(logical.width() * ratio), qCeil(logical.height() * ratio)), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Red holds x's low 8 bits and green y's low 8 bits. Blue holds x's higher bits shifted up
        // by 4, ORed with y's higher bits. Every position below 4096 in both axes therefore gets
        // its own colour.
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8));
    }
    // With the ratio set, the picture's logical size matches the screen's.
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

class TestRegionPickerOverlay : public QObject
{
    Q_OBJECT

private slots:
    void theDraggedRectangleIsCutInDevicePixels_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("ratio 1") << 1.0 << QPoint(10, 20) << QPoint(110, 70) << QRect(10, 20, 100, 50);
        QTest::newRow("ratio 2") << 2.0 << QPoint(10, 20) << QPoint(110, 70) << QRect(20, 40, 200, 100);
        // At ratio 1.5 the press maps to (16.5, 31.5) and the release to (165, 105). The near
        // edges floor to 16 and 31, giving 149 by 74.
        QTest::newRow("ratio 1.5, edges on half pixels")
            << 1.5 << QPoint(11, 21) << QPoint(110, 70) << QRect(16, 31, 149, 74);
        QTest::newRow("dragged up and to the left") << 2.0 << QPoint(110, 70) << QPoint(10, 20) << QRect(20, 40, 200, 100);
        // The release lies off the screen, so the rectangle is clipped at 0. The press at (30,40)
        // times 2 gives 60 by 80.
        QTest::newRow("past the screen's edge") << 2.0 << QPoint(30, 40) << QPoint(-50, -60) << QRect(0, 0, 60, 80);
    }

    void theDraggedRectangleIsCutInDevicePixels()
    {
        QFETCH(qreal, ratio);
        QFETCH(QPoint, press);
        QFETCH(QPoint, release);
        QFETCH(QRect, expected);
        const QImage grab = screenPicture(ratio);
        RegionPickerOverlay overlay(QGuiApplication::primaryScreen(), grab);
        QSignalSpy picked(&overlay, &RegionPickerOverlay::picked);
        QSignalSpy cancelled(&overlay, &RegionPickerOverlay::cancelled);
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));

        QTest::mousePress(&overlay, Qt::LeftButton, {}, press);
        // A move midway so the overlay sees a real drag, not a jump.
        QTest::mouseMove(&overlay, (press + release) / 2);
        QTest::mouseMove(&overlay, release);
        QTest::mouseRelease(&overlay, Qt::LeftButton, {}, release);

        QCOMPARE(cancelled.count(), 0);
        QCOMPARE(picked.count(), 1);
        // The first emission's first argument, read as a QImage.
        const QImage region = picked.first().first().value<QImage>();
        QCOMPARE(region.devicePixelRatio(), 1.0);
        QCOMPARE(region.size(), expected.size());
        // Equal corner colours prove the cut starts and ends at the expected device pixels;
        // QRect::bottomRight is the last pixel inside.
        QCOMPARE(region.pixel(0, 0), grab.pixel(expected.topLeft()));
        QCOMPARE(region.pixel(region.width() - 1, region.height() - 1), grab.pixel(expected.bottomRight()));
    }

    void nothingIsPickedWithoutADrag_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("Escape during a drag") << "escape while dragging";
        QTest::newRow("a click") << "click";
        QTest::newRow("a twitch of the hand") << "twitch";
        QTest::newRow("the right button") << "right";
    }

    void nothingIsPickedWithoutADrag()
    {
        QFETCH(QString, gesture);
        RegionPickerOverlay overlay(QGuiApplication::primaryScreen(), screenPicture(1.0));
        QSignalSpy picked(&overlay, &RegionPickerOverlay::picked);
        QSignalSpy cancelled(&overlay, &RegionPickerOverlay::cancelled);
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        const QPoint at(200, 150);

        if (gesture == QLatin1String("escape")) {
            QTest::keyClick(&overlay, Qt::Key_Escape);
        } else if (gesture == QLatin1String("escape while dragging")) {
            QTest::mousePress(&overlay, Qt::LeftButton, {}, at);
            // The left button is still down when Escape arrives.
            QTest::mouseMove(&overlay, at + QPoint(80, 80));
            QTest::keyClick(&overlay, Qt::Key_Escape);
        } else if (gesture == QLatin1String("click")) {
            QTest::mouseClick(&overlay, Qt::LeftButton, {}, at);
        } else if (gesture == QLatin1String("twitch")) {
            QTest::mousePress(&overlay, Qt::LeftButton, {}, at);
            // A 2x1 px move before release must count as no drag.
            QTest::mouseMove(&overlay, at + QPoint(2, 1));
            QTest::mouseRelease(&overlay, Qt::LeftButton, {}, at + QPoint(2, 1));
        } else {
            QTest::mouseClick(&overlay, Qt::RightButton, {}, at);
        }

        QCOMPARE(picked.count(), 0);
        // Allows more than one cancelled emission.
        QVERIFY(cancelled.count() >= 1);
    }
};

QTEST_MAIN(TestRegionPickerOverlay)
#include "tst_regionpickeroverlay.moc"

#include "QrPicture.h"
#include "StandInCapture.h"
#include "platform/QRViewModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>


namespace {

// The first code goes 10 pixels from the top left corner, the second 20 pixels after it, to the
// right or below, with a 10 pixel margin. Example: two codes 100 pixels wide side by side give a
// canvas 240 wide, with the second code at x 130.
QImage twoCodes(const QString &first, const QString &second, bool sideBySide)
{
    const QImage a = QrPicture::ofText(first);
    const QImage b = QrPicture::ofText(second);
    const QSize size = sideBySide ? QSize(a.width() + b.width() + 40, qMax(a.height(), b.height()) + 20)
                                  : QSize(qMax(a.width(), b.width()) + 20, a.height() + b.height() + 40);
    QImage canvas = QrPicture::onCanvas(size, a, QPoint(10, 10));
    QPainter painter(&canvas);
    painter.drawImage(sideBySide ? QPoint(a.width() + 30, 10) : QPoint(10, a.height() + 30), b);
    return canvas;
}

// The codes on a transparent background, as pictures copied from web pages often are.
QImage onTransparent(const QImage &code)
{
    // Dark pixels (gray below 128) become opaque black and all others fully transparent, so only
    // the alpha channel tells the modules from the background.
    QImage image(code.size(), QImage::Format_ARGB32);
    for (int y = 0; y < code.height(); ++y) {
        for (int x = 0; x < code.width(); ++x)
            image.setPixel(x, y, qGray(code.pixel(x, y)) < 128 ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0));
    }
    return image;
}

} // namespace

class TestQRViewModel : public QObject
{
    Q_OBJECT

private slots:
    // Clearing the clipboard before each test keeps an earlier picture from being read.
    void init() { QGuiApplication::clipboard()->clear(); }

    void stepsReadTheCodesOffTheClipboard_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QStringList>("texts");

        // The code sits inside a larger canvas, offset from its corner.
        const QImage one = QrPicture::onCanvas(QSize(400, 300), QrPicture::ofText(QStringLiteral("https://example.com/a?b=c")),
                                               QPoint(120, 60));
        QTest::newRow("one code") << one << QStringList{"https://example.com/a?b=c"};
        QTest::newRow("text beyond ASCII")
            << QrPicture::ofText(QStringLiteral("https://例え.jp/ä ö")) << QStringList{QStringLiteral("https://例え.jp/ä ö")};
        QTest::newRow("two codes, one above the other")
            << twoCodes(QStringLiteral("first"), QStringLiteral("second"), false) << QStringList{"first", "second"};
        QTest::newRow("two codes side by side")
            << twoCodes(QStringLiteral("left"), QStringLiteral("right"), true) << QStringList{"left", "right"};
        // The explicit length keeps the zero byte and everything after it.
        const QByteArray binary("\x00\x01\x02\xff\xfe\x80 binary", 14);
        // A code that holds binary data yields no text.
        QTest::newRow("code of binary data") << QrPicture::ofBytes(binary) << QStringList{};
        QImage mixed = twoCodes(QStringLiteral("x"), QStringLiteral("kept"), false);
        // The binary code is drawn at the first code's spot, so only the second code's text is
        // expected.
        QPainter(&mixed).drawImage(10, 10, QrPicture::ofBytes(binary));
        QTest::newRow("binary code above a text code") << mixed << QStringList{"kept"};
        // A blank canvas with no code drawn on it gives no texts.
        QTest::newRow("no code") << QrPicture::onCanvas(QSize(640, 400), QImage(), QPoint()) << QStringList{};
        QTest::newRow("dark modules on transparency")
            << onTransparent(QrPicture::ofText(QStringLiteral("see-through"))) << QStringList{"see-through"};
    }

    void stepsReadTheCodesOffTheClipboard()
    {
        QFETCH(QImage, picture);
        QFETCH(QStringList, texts);
        StandInCapture capture;
        QRViewModel model(&capture);
        // This earlier message is set before the spy exists, so the spy counts only what the scan
        // below publishes.
        model.messages({QRCodeFeature{QStringLiteral("from an earlier scan")}});
        QSignalSpy published(&model, &QRViewModel::messageChanged);
        QGuiApplication::clipboard()->setImage(picture);

        const QImage image = model.imageFromPasteboard();
        QCOMPARE(image.size(), picture.size());
        const std::optional<QImage> input = model.ciImage(image);
        QVERIFY(input);
        const std::optional<QList<QRCodeFeature>> features = model.detectQRCodes(*input);
        QVERIFY(features);
        // messages returns the decoded texts, in the row's order.
        QCOMPARE(model.messages(*features), texts);

        QCOMPARE(model.message(), texts);
        // The scan publishes its message exactly once, even when it holds no text.
        QCOMPARE(published.count(), 1);
        // The model keeps no picture of its own after the scan.
        QVERIFY(model.image().isNull());
    }

    void aClipboardWithoutPictureGivesNoDecoderInput_data()
    {
        QTest::addColumn<bool>("holdsText");
        QTest::newRow("empty") << false;
        QTest::newRow("text only") << true;
    }

    void aClipboardWithoutPictureGivesNoDecoderInput()
    {
        QFETCH(bool, holdsText);
        if (holdsText)
            QGuiApplication::clipboard()->setText(QStringLiteral("https://example.com"));
        StandInCapture capture;
        QRViewModel model(&capture);

        const QImage image = model.imageFromPasteboard();
        QVERIFY(image.isNull());
        // A null image gives no decoder input, so the chain stops before detection.
        QVERIFY(!model.ciImage(image));
        QVERIFY(model.message().isEmpty());
    }

    void takeScreenshotReportsTheCaptureAndRefusesASecondOneMeanwhile()
    {
        StandInCapture capture;
        QRViewModel model(&capture);
        QSignalSpy capturingChanged(&model, &QRViewModel::capturingChanged);
        bool secondCall = true;
        bool capturingDuring = false;
        // Runs while the capture is in progress: it records the capturing flag and tries to start
        // a second capture.
        capture.onCapture = [&] {
            capturingDuring = model.isCapturing();
            secondCall = model.takeScreenshot();
        };

        QVERIFY(model.takeScreenshot());
        QCOMPARE(capture.calls, 1);
        QVERIFY(capturingDuring);
        QVERIFY(!secondCall);
        QVERIFY(!model.isCapturing());
        // The capturing flag changes twice: on at the start and off at the end.
        QCOMPARE(capturingChanged.count(), 2);

        capture.onCapture = nullptr;
        // A capture that reports failure makes takeScreenshot return false, but the capture is
        // still called.
        capture.result = false;
        QVERIFY(!model.takeScreenshot());
        QCOMPARE(capture.calls, 2);
    }
};

QTEST_MAIN(TestQRViewModel)
#include "tst_qrviewmodel.moc"

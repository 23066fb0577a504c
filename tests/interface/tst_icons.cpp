/*
 * Checks the named tinted symbols that Icons draws. Each listed symbol must render only in the
 * requested tint, as a pixmap and through a QIcon, at the requested size. A high-resolution pixmap
 * must keep its logical size, filled symbols must leave their mark transparent, and an unknown or
 * empty name must draw nothing.
 */
#include "interface/Icons.h"

#include <QtTest>

class TestIcons : public QObject
{
    Q_OBJECT

private:
    // The number of solid pixels, or -1 when any of them is not in the tint.
    static int tintedPixels(const QImage &image, const QColor &tint)
    {
        // Pixels under half opacity count as background, so anti-aliased edges never fail the
        // check; every other pixel must match each channel of the tint within 2.
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() < 128)
                    continue;
                if (std::abs(pixel.red() - tint.red()) > 2 || std::abs(pixel.green() - tint.green()) > 2
                    || std::abs(pixel.blue() - tint.blue()) > 2)
                    return -1;
                ++count;
            }
        }
        return count;
    }

private slots:
    void everySymbolDrawsInItsTint_data()
    {
        QTest::addColumn<QString>("symbol");
        for (const char *name :
             {"link.badge.plus", "arrow.down.doc", "checkmark", "checkmark.circle", "checkmark.circle.fill",
              "xmark", "xmark.circle.fill", "qrcode", "plus", "rectangle.portrait.and.arrow.forward", "doc.on.doc",
              "trash", "filemenu.and.selection", "magnifyingglass", "arrow.up.arrow.down"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void everySymbolDrawsInItsTint()
    {
        QFETCH(QString, symbol);
        QVERIFY(Icons::exists(symbol));
        const QColor tint(0x34, 0xC7, 0x59);
        // The conversion gives a known 32-bit format with alpha before the pixels are read.
        const QImage image = Icons::pixmap(symbol, tint, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(32, 32));
        const int drawn = tintedPixels(image, tint);
        // Requiring more solid pixels than the side length rules out an empty or near-empty
        // drawing; the failure message carries the count, which is -1 for an off-tint pixel.
        QVERIFY2(drawn > 32, qPrintable(QString::number(drawn)));

        const QPixmap fromIcon = Icons::icon(symbol, tint).pixmap(QSize(48, 48));
        QCOMPARE(fromIcon.size(), QSize(48, 48));
        QVERIFY(tintedPixels(fromIcon.toImage().convertToFormat(QImage::Format_ARGB32), tint) > 48);
    }

    void highResolutionPixmapKeepsLogicalSize()
    {
        // At a device pixel ratio of 2.0, a 16-pixel request yields 32×32 device pixels while
        // reporting 16×16 logical pixels.
        const QPixmap pixmap = Icons::pixmap(QStringLiteral("trash"), Qt::red, 16, 2.0);
        QCOMPARE(pixmap.size(), QSize(32, 32));
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(16, 16));
    }

    // The mark of a filled symbol is cut out, so whatever is behind shows through it.
    void filledSymbolsHaveTheirMarkCutOut_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QPointF>("onMark");
        QTest::newRow("checkmark.circle.fill") << "checkmark.circle.fill" << QPointF(10.75, 15.5);
        QTest::newRow("xmark.circle.fill") << "xmark.circle.fill" << QPointF(12, 12);
    }

    void filledSymbolsHaveTheirMarkCutOut()
    {
        QFETCH(QString, symbol);
        QFETCH(QPointF, onMark);
        const QImage image = Icons::pixmap(symbol, Qt::blue, 48).toImage();
        // The points are given at half the 48-pixel size, so they are doubled: (10.75, 15.5)
        // becomes (21.5, 31), which rounds to (22, 31).
        QCOMPARE(image.pixelColor((onMark * 2).toPoint()).alpha(), 0);
        // A point near the top centre lies on the fill away from the mark and must stay fully
        // opaque.
        QCOMPARE(image.pixelColor(24, 6).alpha(), 255);
    }

    void unknownOrEmptyNameDrawsNothing()
    {
        for (const QString &name : {QString(), QStringLiteral("no.such.symbol")}) {
            QVERIFY(!Icons::exists(name));
            // A result of 0 means no solid pixel at all; -1 would also fail.
            QCOMPARE(tintedPixels(Icons::pixmap(name, Qt::red, 16).toImage(), Qt::red), 0);
            QVERIFY(Icons::icon(name, Qt::red).isNull());
        }
    }
};

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"

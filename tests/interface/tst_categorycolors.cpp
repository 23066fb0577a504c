/*
 * Data-driven checks of colorFromHex and categoryColor, plus checks of the predefined palette.
 * Each colorFromHex row gives an input text and either the expected RGBA or a failed parse, and
 * the test also confirms that categoryColor agrees. The palette tests pin its size, a few rows,
 * the stored hex form, uniqueness, and swatches that match their text.
 */
#include "interface/CategoryColors.h"
#include "interface/SystemColors.h"

#include <QSet>
#include <QtTest>

class TestCategoryColors : public QObject
{
    Q_OBJECT

private slots:
    void colorFromHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<int>("alpha");

        QTest::newRow("stored form") << "#007AFF" << true << 0 << 122 << 255 << 255;
        QTest::newRow("no number sign") << "007AFF" << true << 0 << 122 << 255 << 255;
        QTest::newRow("lower case") << "#007aff" << true << 0 << 122 << 255 << 255;
        QTest::newRow("blanks and line break around") << "  #007AFF\n" << true << 0 << 122 << 255 << 255;
        // With eight digits the opacity comes last: 80 hex is 128.
        QTest::newRow("eight digits carry opacity") << "#FF000080" << true << 255 << 0 << 0 << 128;
        QTest::newRow("second number sign stops the scan") << "##007AFF" << false << 0 << 0 << 0 << 0;
        QTest::newRow("three digits") << "#FFF" << false << 0 << 0 << 0 << 0;
        QTest::newRow("empty") << "" << false << 0 << 0 << 0 << 0;
        QTest::newRow("only a number sign") << "#" << false << 0 << 0 << 0 << 0;
        // Only the digits before the Z are read: 0x12 is 18, and as the lowest byte it lands in
        // blue.
        QTest::newRow("scan stops at the first non-digit") << "#12ZZZZ" << true << 0 << 0 << 18 << 255;
        // The prefix counts toward the six characters, so 0x1234 is read as 0x001234: green is
        // 0x12, or 18, and blue is 0x34, or 52.
        QTest::newRow("0x prefix is scanned and counted") << "0x1234" << true << 0 << 18 << 52 << 255;
        QTest::newRow("0X prefix") << "0X00FF" << true << 0 << 0 << 255 << 255;
        QTest::newRow("prefix without digits reads the zero") << "0xZZZZ" << true << 0 << 0 << 0 << 255;
        QTest::newRow("no digit at the start") << "ZZ0000" << false << 0 << 0 << 0 << 0;
        QTest::newRow("seven characters") << "#007AFFF" << false << 0 << 0 << 0 << 0;
        QTest::newRow("nine characters") << "#007AFF801" << false << 0 << 0 << 0 << 0;
        // The scan skips the blank, yet the length still counts six characters after the sign:
        // 0FFFF gives 255 for green and blue.
        QTest::newRow("blank after the sign is skipped, still counted") << "# 0FFFF" << true << 0 << 255 << 255
                                                                        << 255;
        QTest::newRow("white") << "#FFFFFF" << true << 255 << 255 << 255 << 255;
    }

    void colorFromHex()
    {
        QFETCH(QString, text);
        QFETCH(bool, converts);
        const std::optional<QColor> color = ::colorFromHex(text);
        QCOMPARE(color.has_value(), converts);
        // A failed parse must make categoryColor fall back to the system blue.
        if (!converts) {
            QCOMPARE(categoryColor(text), SystemColors::blue());
            return;
        }
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QFETCH(int, alpha);
        // The spec is checked too, so channels that came out right in another colour model would
        // still fail.
        QCOMPARE(color->spec(), QColor::Rgb);
        QCOMPARE(color->red(), red);
        QCOMPARE(color->green(), green);
        QCOMPARE(color->blue(), blue);
        QCOMPARE(color->alpha(), alpha);
        // A successful parse is exactly what categoryColor returns for the same text.
        QCOMPARE(categoryColor(text), *color);
    }

    void paletteRows()
    {
        const QList<PaletteColor> &colors = predefinedColors();
        QCOMPARE(colors.size(), 20);
        QCOMPARE(colors.first().name, QStringLiteral("Bright Red"));
        QCOMPARE(colors[5].hex, QStringLiteral("#BFFF00"));
        QCOMPARE(colors[10].hex, QStringLiteral("#1E90FF"));
        QCOMPARE(colors[18].name, QStringLiteral("Light Pink"));
        QCOMPARE(colors[19].hex, QStringLiteral("#FFFFFF"));
        QCOMPARE(colors[19].color, QColor(Qt::white));

        QSet<QString> hexes;
        // Every hex must be in stored form, six upper-case digits after the sign, and the set
        // matching the list in size proves that no two rows share one.
        static const QRegularExpression storedForm(QStringLiteral("^#[0-9A-F]{6}$"));
        for (const PaletteColor &row : colors) {
            QVERIFY2(storedForm.match(row.hex).hasMatch(), qPrintable(row.hex));
            hexes.insert(row.hex);
        }
        QCOMPARE(hexes.size(), colors.size());
    }

    // Each swatch is drawn as its stored text reads back, to two decimals, except the two rows
    // whose swatch and text are known to differ.
    void paletteSwatchesMatchTheirText()
    {
        const QList<PaletteColor> &colors = predefinedColors();
        for (int row = 0; row < colors.size(); ++row) {
            const QColor stored = *::colorFromHex(colors[row].hex);
            const QColor swatch = colors[row].color;
            // 0.006 on the 0 to 1 scale is about one and a half steps of 255, enough to allow for
            // rounding to two decimals.
            const auto close = [](float a, float b) { return std::abs(a - b) <= 0.006f; };
            const bool same = close(stored.redF(), swatch.redF()) && close(stored.greenF(), swatch.greenF())
                              && close(stored.blueF(), swatch.blueF());
            // Rows 11 and 17 must fail the match, and every other row must pass it.
            QCOMPARE(same, row != 11 && row != 17);
        }
        QCOMPARE(::colorFromHex(colors[17].hex)->blue(), 128);
    }
};

// The tests run with a QCoreApplication and open no windows.
QTEST_GUILESS_MAIN(TestCategoryColors)
#include "tst_categorycolors.moc"

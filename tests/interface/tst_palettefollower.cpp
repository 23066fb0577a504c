/*
 * Checks that a label switched to secondary text through PaletteFollower keeps taking its colour
 * from whatever palette it inherits. Each row changes the label's palette a different way, and the
 * follow callback must run exactly once on the first show and once more after the change.
 */
#include "TestPalettes.h"
#include "interface/PaletteFollower.h"
#include "interface/SystemColors.h"

#include <QLabel>
#include <QtTest>

// Colours derived from a palette once follow every later palette the widget inherits, however
// it reaches the widget, and deriving them never feeds on itself.
class TestPaletteFollower : public QObject
{
    Q_OBJECT

private slots:
    void secondaryTextFollowsTheInheritedPalette_data()
    {
        // Each row names one way the inherited palette changes, and the test body picks its branch
        // by comparing against these exact strings.
        QTest::addColumn<QString>("change");
        QTest::newRow("the application switches to dark") << "application";
        QTest::newRow("the host sets a dark palette") << "host";
        QTest::newRow("the host changes only its text colour") << "host text";
        QTest::newRow("the label moves to a dark host") << "reparent";
    }

    void secondaryTextFollowsTheInheritedPalette()
    {
        QFETCH(QString, change);
        TestPalettes::ApplicationPalette application(TestPalettes::light());
        QWidget host;
        QWidget darkHost;
        darkHost.setPalette(TestPalettes::dark());
        auto *label = new QLabel(QStringLiteral("Caption"), &host);
        // Counts the follow callback's calls. The first call comes before the change, so a count
        // above 2 afterwards would mean that applying the derived colour set off another round.
        int applied = 0;
        PaletteFollower::useSecondaryText(label);
        PaletteFollower::follow(label, [&applied](const QPalette &) { ++applied; });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(label->palette().color(QPalette::WindowText),
                 SystemColors::secondaryLabel(TestPalettes::light()));
        QCOMPARE(applied, 1);

        // Three rows end up with the dark palette's text colour. Only "host text" replaces it,
        // with dark red, while keeping the rest of the host's light palette.
        QColor text = TestPalettes::dark().color(QPalette::WindowText);
        if (change == QLatin1String("application")) {
            application.switchTo(TestPalettes::dark());
        } else if (change == QLatin1String("host")) {
            host.setPalette(TestPalettes::dark());
        } else if (change == QLatin1String("host text")) {
            text = Qt::darkRed;
            QPalette palette = host.palette();
            palette.setColor(QPalette::WindowText, text);
            host.setPalette(palette);
        } else {
            label->setParent(&darkHost);
        }

        // The expectation starts from a default palette with only the text colour set. It passes
        // only if secondaryLabel gives the same colour for it as for the palette the label
        // actually inherited.
        QPalette expected;
        expected.setColor(QPalette::WindowText, text);
        QCOMPARE(label->palette().color(QPalette::WindowText), SystemColors::secondaryLabel(expected));
        QCOMPARE(applied, 2);
    }
};

QTEST_MAIN(TestPaletteFollower)
#include "tst_palettefollower.moc"

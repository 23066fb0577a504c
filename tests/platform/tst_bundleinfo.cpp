/*
 * Tests that BundleInfo reports this build's own version and build number, has no update feed key,
 * and gives text for a key only when the stored value is a string.
 */
#include "platform/BundleInfo.h"

#include <QtTest>

class BundleInfoTest : public QObject
{
    Q_OBJECT

private slots:
    void thisBuild()
    {
        const BundleInfo info;
        // The short version must equal the version string this test is built with, wrapped in an
        // optional so a missing key fails the comparison.
        QCOMPARE(info.text(BundleInfo::shortVersionKey), std::optional<QString>(QStringLiteral(TOVIK_TEST_VERSION)));
        const std::optional<QString> build = info.text(BundleInfo::buildNumberKey);
        QVERIFY(build);
        bool isNumber = false;
        // toInt sets isNumber only when the whole text parses, so "12a" fails; "0" parses but
        // fails the test because the number must be positive.
        QVERIFY(build->toInt(&isNumber) > 0 && isNumber);
        // The tests build names no update feed, so the key is missing, not empty.
        QVERIFY(!info.dictionary().contains(BundleInfo::feedURLKey));
    }

    void textOnlyForText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("text") << QVariant(QStringLiteral("1.2")) << std::optional<QString>(QStringLiteral("1.2"));
        // An empty string still counts as text: the result is an optional holding an empty string,
        // not an empty optional.
        QTest::newRow("empty text") << QVariant(QString()) << std::optional<QString>(QString());
        // Non-string values such as this number are not converted to text; they give an empty
        // optional.
        QTest::newRow("number") << QVariant(12) << std::optional<QString>();
        QTest::newRow("list") << QVariant(QStringList{"1"}) << std::optional<QString>();
        QTest::newRow("invalid") << QVariant() << std::optional<QString>();
    }

    void textOnlyForText()
    {
        QFETCH(QVariant, value);
        QFETCH(std::optional<QString>, expected);
        const BundleInfo info(QVariantMap{{QStringLiteral("CFBundleVersion"), value}});
        QCOMPARE(info.text(QStringLiteral("CFBundleVersion")), expected);
        // A key absent from the map also gives an empty optional, the same as a non-text value.
        QCOMPARE(info.text(QStringLiteral("CFBundleShortVersionString")), std::optional<QString>());
    }
};

QTEST_GUILESS_MAIN(BundleInfoTest)
#include "tst_bundleinfo.moc"

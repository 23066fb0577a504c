// Reading, splitting, parsing and checking the import file, and importCSV.
#include "ScriptedPicker.h"
#include "TestStore.h"
#include "library/CsvExport.h"
#include "library/CsvImport.h"
#include "library/LinkViewModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <ctime>

namespace {

// Header line put in front of the rows in most tests. importText counts only its fields:
// headerTextIsNotLooked and the "L,U,C,D" header further down are accepted although their names
// differ.
const QString header = QStringLiteral("Label,URL,Category,CreatedAt");

// Returns the error held by the result, or null when the result is a success. Tests use it both as
// a condition and to read the error's fields, as in the QVERIFY2 messages that fall back to ""
// when it is null.
const CsvImportError *errorOf(const CsvImportResult &result)
{
    return std::get_if<CsvImportError>(&result);
}

// Returns the success held by the result, or null when the import failed. It pairs with errorOf,
// so exactly one of the two is non-null for any result.
const CsvImportSuccess *successOf(const CsvImportResult &result)
{
    return std::get_if<CsvImportSuccess>(&result);
}

// Writes bytes to a file with the given name in dir, replacing any earlier file of that name, and
// returns its path. The QFile is closed when it goes out of scope at the return, so the bytes are
// on disk before a caller reads the path. A file that cannot be opened ends the whole run through
// qFatal rather than failing one slot.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

// The UTC instant at which the given day begins in the process's local zone. With the zone main()
// sets, a winter day begins at 23:00 UTC on the day before. startOfDay also covers a day whose
// midnight does not exist locally, which parseDateMidnightInAGap relies on.
QDateTime localMidnight(int year, int month, int day)
{
    return QDate(year, month, day).startOfDay(Qt::LocalTime).toUTC();
}

} // namespace

// QtTest slots. Each slot ending in _data adds rows that the slot of the same name without the
// suffix reads through QFETCH, running once per row.
class CsvImportTest : public QObject
{
    Q_OBJECT

private:
    // One temporary folder for the life of the test object, shared by every slot. Slots write
    // fixed file names into it, so a later slot can replace a file that an earlier one wrote. The
    // folder is removed when the object is destroyed.
    QTemporaryDir m_dir;

private slots:
    // The splitter breaks at LF, CR, VT, FF, NEL, LS and PS and drops every empty piece, whatever
    // separator made it. A line holding only blanks is kept, and no-break or zero-width spaces do
    // not split.
    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // Empty text gives no lines at all, not one empty line, which is why importText reports an
        // empty file for it.
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("only breaks") << "\n\r\n\u2028\u2029\u0085\v\f" << QStringList{};
        QTest::newRow("lf") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("each separator") << "a\u000Bb\u000Cc\rd\u0085e\u2028f\u2029g"
                                        << QStringList{"a", "b", "c", "d", "e", "f", "g"};
        // A blank line is kept here and later parses to one empty field, so rowMessages reports it
        // as a row with one column.
        QTest::newRow("blank line stays") << "a\n  \n\tb" << QStringList{"a", "  ", "\tb"};
        QTest::newRow("no break after last") << "a" << QStringList{"a"};
        QTest::newRow("other spaces do not split") << "a\u00A0b\u200Bc" << QStringList{"a\u00A0b\u200Bc"};
    }

    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(CsvImport::splitLines(text), lines);
    }

    // Fields are trimmed of Unicode white space after their quotes are removed. A quote anywhere
    // in a field toggles a quoted state in which commas do not split, and the quote itself is
    // dropped. Quotes and commas are matched per user-perceived character, not per code unit.
    void parseLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        // An empty line still yields one empty field, so a row count of columns is never zero.
        QTest::newRow("empty line") << "" << QStringList{""};
        QTest::newRow("blanks") << "   " << QStringList{""};
        QTest::newRow("plain") << "a,b,c,d" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("trailing comma") << "a," << QStringList{"a", ""};
        QTest::newRow("quoted") << "\"a\",\"b,c\",\"d\"" << QStringList{"a", "b,c", "d"};
        // Trace: the first quote opens; "say " is copied; the doubled quote closes and reopens at
        // once; "hi" is copied; the next doubled quote closes and reopens; the last quote closes.
        // No literal quote is left, giving "say hi".
        QTest::newRow("doubled quote disappears") << "\"say \"\"hi\"\"\",x" << QStringList{"say hi", "x"};
        // The quote after a opens a quoted span, so the comma between b and c is kept. The next
        // quote closes it before d, and only the final comma splits.
        QTest::newRow("quotes mid-field") << "a\"b,c\"d,e" << QStringList{"ab,cd", "e"};
        // With no closing quote, the rest of the line stays quoted and becomes one field.
        QTest::newRow("unbalanced quote") << "\"a,b,c,d" << QStringList{"a,b,c,d"};
        QTest::newRow("trimmed") << " a ,\t\"b \" , c\u00A0,\u2003d\u3000" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("quoted blanks trimmed too") << R"("  a  ")" << QStringList{"a"};
        QTest::newRow("inner blanks kept") << "a b,c  d" << QStringList{"a b", "c  d"};
        QTest::newRow("zero-width space kept") << "\u200Ba" << QStringList{"\u200Ba"};
        QTest::newRow("line breaks trimmed") << "\ra\r,\u0085b\u2028" << QStringList{"a", "b"};
        // A quote or comma carrying a combining mark is another user-perceived character.
        QTest::newRow("quote with combining mark") << "\"\u0301a,b" << QStringList{"\"\u0301a", "b"};
        // The comma followed by U+0301 forms one character with the mark, so it is not a
        // separator. It stays inside the first field together with the mark.
        QTest::newRow("comma with combining mark") << "a,\u0301b,c" << QStringList{"a,\u0301b", "c"};
        QTest::newRow("comma with combining mark, quoted") << "\"a,\u20DD\",b" << QStringList{"a,\u20DD", "b"};
        // Multi-code-point characters, such as joined sequences and flag pairs, pass through whole
        // as one field each.
        QTest::newRow("emoji sequences") << "👩‍👩‍👧,🇩🇪,x" << QStringList{"👩‍👩‍👧", "🇩🇪", "x"};
        // CR and LF inside a line are white space, so they are trimmed off the end of the first
        // field.
        QTest::newRow("crlf inside") << "a\r\n,b" << QStringList{"a", "b"};
    }

    // The importer's parser and the view model's parser must give the same fields for every row,
    // so both are checked against the same table.
    void parseLine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QCOMPARE(CsvImport::parseLine(line), fields);
        QCOMPARE(LinkViewModel::parseCSVLine(line), fields);
    }

    // "dd/MM/yyyy" read leniently, in local time (TZ is set to a zone east of UTC in main()).
    void parseDate_data()
    {
        // A row whose expected date is invalid is one that parseDate must refuse.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QDate>("date"); // invalid: refused
        QTest::newRow("canonical") << "31/01/2025" << QDate(2025, 1, 31);
        QTest::newRow("single digits") << "1/2/2024" << QDate(2024, 2, 1);
        QTest::newRow("leap day") << "29/02/2024" << QDate(2024, 2, 29);
        // Each part may carry any number of leading zeros; with five written digits the year is
        // taken as written.
        QTest::newRow("leading zeros") << "001/002/02024" << QDate(2024, 2, 1);
        // Only a year of exactly two written digits is mapped into a window. With the reference
        // date the test passes, 00 to 45 map to 2000 to 2045 and 46 to 99 map to 1946 to 1999, as
        // the next rows show.
        QTest::newRow("two-digit year") << "01/02/24" << QDate(2024, 2, 1);
        QTest::newRow("two-digit year, last century") << "01/02/99" << QDate(1999, 2, 1);
        QTest::newRow("two-digit year 00") << "01/02/00" << QDate(2000, 2, 1);
        QTest::newRow("two-digit year, window top") << "01/02/45" << QDate(2045, 2, 1);
        QTest::newRow("two-digit year, window bottom") << "01/02/46" << QDate(1946, 2, 1);
        // Three or one written digits are taken literally, so 024 is year 24, not 2024.
        QTest::newRow("three-digit year as written") << "01/02/024" << QDate(24, 2, 1);
        QTest::newRow("one-digit year as written") << "01/02/5" << QDate(5, 2, 1);
        QTest::newRow("year 9999") << "31/12/9999" << QDate(9999, 12, 31);
        // Decimal digits of other scripts are read as numbers; a superscript digit is refused.
        QTest::newRow("arabic-indic digits") << "\u0660\u0661/\u0660\u0662/\u0662\u0660\u0662\u0664"
                                             << QDate(2024, 2, 1);
        QTest::newRow("impossible day") << "31/02/2024" << QDate();
        QTest::newRow("not a leap year") << "29/02/2023" << QDate();
        QTest::newRow("day zero") << "0/01/2024" << QDate();
        QTest::newRow("month 13") << "01/13/2024" << QDate();
        // Only years 1 to 9999 pass; year zero and year 10000 are refused.
        QTest::newRow("year zero") << "01/01/0" << QDate();
        QTest::newRow("year 10000") << "01/01/10000" << QDate();
        // A number too large for any field is refused rather than wrapped into a valid date.
        QTest::newRow("huge numbers") << "99999999999999/1/2024" << QDate();
        QTest::newRow("iso") << "2024-02-01" << QDate();
        QTest::newRow("iso with time") << "2025-01-31T09:15:00Z" << QDate();
        QTest::newRow("year first with slashes") << "2024/02/01" << QDate();
        QTest::newRow("dots") << "01.02.2024" << QDate();
        QTest::newRow("hyphens") << "01-02-2024" << QDate();
        QTest::newRow("trailing text") << "01/02/2024x" << QDate();
        QTest::newRow("time after") << "01/02/2024 10:00" << QDate();
        QTest::newRow("blank inside") << "01/ 02/2024" << QDate();
        // The field is not trimmed here, so a leading blank fails; trimming belongs to parseLine.
        QTest::newRow("leading blank") << " 01/02/2024" << QDate();
        QTest::newRow("two parts") << "01/02" << QDate();
        QTest::newRow("four parts") << "01/02/2024/1" << QDate();
        QTest::newRow("empty part") << "01//2024" << QDate();
        QTest::newRow("sign") << "+1/02/2024" << QDate();
        QTest::newRow("negative year") << "01/02/-2024" << QDate();
        QTest::newRow("month name") << "01/Feb/2024" << QDate();
        QTest::newRow("superscript digit") << "\u00B9/02/2024" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }

    // A parsed date must be the local midnight of the expected day, expressed in UTC. The
    // reference date is passed so that two-digit years are mapped the same way on every run.
    void parseDate()
    {
        QFETCH(QString, field);
        QFETCH(QDate, date);
        const std::optional<QDateTime> parsed = CsvImport::parseDate(field, QDate(2026, 6, 1));
        QCOMPARE(parsed.has_value(), date.isValid());
        if (parsed)
            QCOMPARE(*parsed, localMidnight(date.year(), date.month(), date.day()));
    }

    // Uses parseDate without a reference date, with a four-digit year that no window touches.
    void parseDateIsLocalMidnight()
    {
        // main() sets a zone one hour east of UTC in winter.
        QCOMPARE(*CsvImport::parseDate(QStringLiteral("01/02/2024")),
                 QDateTime(QDate(2024, 1, 31), QTime(23, 0), Qt::UTC));
        // The result carries the UTC time spec, so its later use does not depend on the zone in
        // effect then.
        QCOMPARE(CsvImport::parseDate(QStringLiteral("01/02/2024"))->timeSpec(), Qt::UTC);
    }

    void parseDateMidnightInAGap()
    {
        // A zone whose summer time starts at midnight: the day starts at 01:00.
        const QByteArray saved = qgetenv("TZ");
        // A POSIX rule needs no zone files; tzset makes the C library read it, and Qt's local time
        // follows.
        qputenv("TZ", "BRT3BRST,M11.1.0/0,M2.3.0/0");
        tzset();
        const std::optional<QDateTime> parsed = CsvImport::parseDate(QStringLiteral("04/11/2018"));
        // The zone is restored before any check, because a failing QVERIFY returns from the slot
        // and would otherwise leave this zone for every later slot.
        qputenv("TZ", saved);
        tzset();
        QVERIFY(parsed);
        // Standard time is three hours west of UTC and summer time starts at midnight, so the day
        // begins at 01:00 summer time, two hours west, which is 03:00 UTC.
        QCOMPARE(*parsed, QDateTime(QDate(2018, 11, 4), QTime(3, 0), Qt::UTC));
    }

    // The date is checked, never stored: the first and last days of the years 1 to 9999 pass in
    // every zone, though east of UTC the first one starts, in UTC, in the year before 1.
    void dateCheckIgnoresTheYearInUtc_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QDate>("date");
        // A POSIX offset with a minus sign lies east of UTC: nine hours east, with no summer time.
        const QByteArray east = "JST-9";
        // Five hours west of UTC, with summer time rules.
        const QByteArray west = "EST5EDT,M3.2.0,M11.1.0";
        QTest::newRow("first day, east") << east << "01/01/0001" << QDate(1, 1, 1);
        QTest::newRow("first day, west") << west << "01/01/0001" << QDate(1, 1, 1);
        QTest::newRow("last day, east") << east << "31/12/9999" << QDate(9999, 12, 31);
        QTest::newRow("last day, west") << west << "31/12/9999" << QDate(9999, 12, 31);
    }

    // Both parseDate and importText run while the zone is set, and the zone is restored before any
    // check, for the same reason as in parseDateMidnightInAGap.
    void dateCheckIgnoresTheYearInUtc()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, field);
        QFETCH(QDate, date);
        const QByteArray saved = qgetenv("TZ");
        qputenv("TZ", zone);
        tzset();
        const std::optional<QDateTime> parsed = CsvImport::parseDate(field);
        const QDateTime expected = date.startOfDay(Qt::LocalTime).toUTC();
        // Category A is not in the empty list passed in, so the import must create it; the single
        // row must still be accepted.
        const CsvImportResult imported =
            CsvImport::importText(header + QStringLiteral("\na,example.com,A,") + field, {});
        qputenv("TZ", saved);
        tzset();
        QVERIFY(parsed);
        QCOMPARE(*parsed, expected);
        QVERIFY2(successOf(imported), errorOf(imported) ? qPrintable(errorOf(imported)->description) : "");
        QCOMPARE(successOf(imported)->links.size(), 1);
    }

    void emptyFiles_data()
    {
        // The second row holds only line breaks, which splitLines drops, leaving nothing.
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("line breaks only") << "\n\n\r\n\u2028";
    }

    void emptyFiles()
    {
        QFETCH(QString, text);
        const CsvImportResult result = CsvImport::importText(text, {});
        QVERIFY(errorOf(result));
        QCOMPARE(errorOf(result)->domain, QStringLiteral("CSVImport"));
        // Code 1 means an empty file.
        QCOMPARE(errorOf(result)->code, 1);
        QCOMPARE(errorOf(result)->description, QStringLiteral("CSV file is empty"));
    }

    // A header with three or five fields fails with code 2. A blank header parses to one empty
    // field and fails the same way.
    void badHeader_data()
    {
        QTest::addColumn<QString>("header");
        QTest::newRow("three fields") << "Label,URL,Category";
        QTest::newRow("five fields") << "Label,URL,Category,CreatedAt,Extra";
        QTest::newRow("blank header") << "   ";
    }

    void badHeader()
    {
        QFETCH(QString, header);
        // The rows are not looked at.
        const CsvImportResult result = CsvImport::importText(header + QStringLiteral("\nbroken"), {});
        QVERIFY(errorOf(result));
        QCOMPARE(errorOf(result)->domain, QStringLiteral("CSVImport"));
        QCOMPARE(errorOf(result)->code, 2);
        QCOMPARE(errorOf(result)->description, QStringLiteral("Invalid CSV format: expected 4 columns"));
    }

    // After empty lines are dropped only the header is left. Its names are not compared, so zero
    // rows is a success with no links, and the categories passed in come back unchanged.
    void headerTextIsNotLooked()
    {
        const QList<CategoryItem> categories{{QUuid::createUuid(), "A", "#1"}};
        const CsvImportResult result = CsvImport::importText(QStringLiteral("\n\n w,x,y,z \n\n"), categories);
        QVERIFY(successOf(result));
        QVERIFY(successOf(result)->links.isEmpty());
        QCOMPARE(successOf(result)->categories, categories);
    }

    // Each row fails its first failing check only; every row is checked; lines are numbered
    // after the empty ones were dropped.
    void rowMessages_data()
    {
        // Checks run in this order: column count, label, URL, category, date. Only the first
        // failing one is reported for a row.
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("two fields") << "a,b" << QStringList{"Line 2: Invalid number of columns (expected 4, got 2)"};
        QTest::newRow("five fields") << "a,b,c,d,e"
                                     << QStringList{"Line 2: Invalid number of columns (expected 4, got 5)"};
        // The blank row survives splitLines and parses to one field, hence "got 1".
        QTest::newRow("blank line counts") << "   " << QStringList{"Line 2: Invalid number of columns (expected 4, got 1)"};
        QTest::newRow("empty label") << " ,example.com,A,01/02/2024" << QStringList{"Line 2: Label cannot be empty"};
        QTest::newRow("empty label and category") << ",example.com,,01/02/2024"
                                                  << QStringList{"Line 2: Label cannot be empty"};
        QTest::newRow("bad address") << "a,http://example.com:abc,A,01/02/2024"
                                     << QStringList{"Line 2: Invalid URL format"};
        // The row splits into four fields. The URL, category and date are all bad, but only the
        // URL is reported.
        QTest::newRow("bad address and category") << "a,http://[::1,,nodate"
                                                   << QStringList{"Line 2: Invalid URL format"};
        QTest::newRow("empty address") << "a,,A,01/02/2024" << QStringList{"Line 2: Invalid URL format"};
        // The quoted blanks are trimmed to an empty URL, which fails the URL check rather than a
        // blank check.
        QTest::newRow("blank address") << "a, \"\t \" ,A,01/02/2024" << QStringList{"Line 2: Invalid URL format"};
        QTest::newRow("empty address and category") << "a,,,x" << QStringList{"Line 2: Invalid URL format"};
        QTest::newRow("empty category") << "a,example.com,\"  \",01/02/2024"
                                        << QStringList{"Line 2: Category label cannot be empty"};
        QTest::newRow("year first") << "a,example.com,A,2024-02-01"
                                    << QStringList{"Line 2: Invalid date format (expected dd/MM/yyyy)"};
        QTest::newRow("impossible date") << "a,example.com,A,31/02/2024"
                                         << QStringList{"Line 2: Invalid date format (expected dd/MM/yyyy)"};
        QTest::newRow("numbering skips empty lines")
            << "\n\r\na,b\n\nok,example.com,A,01/02/2024\r\n\r\nx,,A,01/02/2024\n\u2028y,example.com,A,31/2/1"
               "\nz,example.com,,1/1/2024"
            << QStringList{"Line 2: Invalid number of columns (expected 4, got 2)", "Line 4: Invalid URL format",
                           "Line 5: Invalid date format (expected dd/MM/yyyy)",
                           "Line 6: Category label cannot be empty"};
    }

    // Code 3 puts "Validation errors:" first, then one message per refused row, each on its own
    // line.
    void rowMessages()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, messages);
        const CsvImportResult result = CsvImport::importText(header + QLatin1Char('\n') + rows, {});
        QVERIFY(errorOf(result));
        QCOMPARE(errorOf(result)->domain, QStringLiteral("CSVImport"));
        QCOMPARE(errorOf(result)->code, 3);
        QCOMPARE(errorOf(result)->description, QStringLiteral("Validation errors:\n") + messages.join('\n'));
    }

    // Matching and creating categories, normalising URLs and reading dates are all checked on one
    // accepted import.
    void acceptedRows()
    {
        // An empty file with a space in its name. Its absolute path is used as the URL of the
        // second row, and the expected result is a file URL with the space written as %20.
        QFile file(m_dir.filePath(QStringLiteral("some file.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const CategoryItem work{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("#111111")};
        // Two categories share the label Work. The trimmed row label " Work " is matched to the
        // first of them.
        const CategoryItem workAgain{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("#222222")};
        // A precomposed é. The row spelling Cafe plus a combining accent matches it, so labels are
        // compared as canonically equivalent. New and new, however, are kept apart.
        const CategoryItem cafe{QUuid::createUuid(), QStringLiteral("Caf\u00E9"), QStringLiteral("#333333")};
        const QList<CategoryItem> categories{work, workAgain, cafe};

        const QString text = header + QStringLiteral("\r\n")
                             + QStringLiteral(" Site ,example.com, Work ,01/02/2024\r\n"
                                              "\"Doc, local\",\"%1\",New,2/3/2024\r\n"
                                              "Again,https://a.org/x y,New,3/3/24\r\n"
                                              "Case,http://b.org,new,04/03/2024\r\n"
                                              "Decomposed,https://c.org,Cafe\u0301,05/03/2024")
                                   .arg(file.fileName());
        const CsvImportResult result = CsvImport::importText(text, categories);
        QVERIFY2(successOf(result), errorOf(result) ? qPrintable(errorOf(result)->description) : "");
        const CsvImportSuccess &imported = *successOf(result);

        // The categories passed in, then the new ones in the order of the rows that made them.
        QCOMPARE(imported.categories.size(), 5);
        // The categories passed in come first, unchanged and in their order. New ones follow in
        // the order of the rows that made them.
        QCOMPARE(imported.categories.mid(0, 3), categories);
        QCOMPARE(imported.categories[3].label, QStringLiteral("New"));
        // A category created by the import gets the colour #007AFF.
        QCOMPARE(imported.categories[3].color, QStringLiteral("#007AFF"));
        QCOMPARE(imported.categories[4].label, QStringLiteral("new"));
        QCOMPARE(imported.categories[4].color, QStringLiteral("#007AFF"));
        // New and new become two categories with distinct ids, while New used by two rows yields
        // only one.
        QVERIFY(imported.categories[3].id != imported.categories[4].id);

        const QList<LinkItem> &links = imported.links;
        QCOMPARE(links.size(), 5);
        const QStringList expectedLabels{"Site", "Doc, local", "Again", "Case", "Decomposed"};
        const QStringList expectedUrls{"https://example.com", "file://" + QString(file.fileName()).replace(' ', "%20"),
                                       "https://a.org/x%20y", "http://b.org", "https://c.org"};
        const QList<CategoryItem> expectedCategories{work, imported.categories[3], imported.categories[3],
                                                     imported.categories[4], cafe};
        const QList<QDateTime> expectedDates{localMidnight(2024, 2, 1), localMidnight(2024, 3, 2),
                                             localMidnight(2024, 3, 3), localMidnight(2024, 3, 4),
                                             localMidnight(2024, 3, 5)};
        QSet<QUuid> ids;
        for (qsizetype i = 0; i < links.size(); ++i) {
            QCOMPARE(links[i].label, expectedLabels[i]);
            QCOMPARE(links[i].url, expectedUrls[i]);
            QVERIFY(links[i].category);
            QCOMPARE(*links[i].category, expectedCategories[i]);
            QCOMPARE(links[i].categoryId, expectedCategories[i].id);
            QCOMPARE(links[i].createdAt, expectedDates[i]);
            QVERIFY(!links[i].id.isNull());
            ids.insert(links[i].id);
        }
        // Five distinct, non-null ids: every link gets an id of its own.
        QCOMPARE(ids.size(), 5);
    }

    // The first row is valid and would create category New, yet the second row's bad date makes
    // the whole import an error, with no links returned.
    void allOrNothing()
    {
        const CsvImportResult result = CsvImport::importText(
            header + QStringLiteral("\ngood,example.com,New,01/02/2024\nbad,example.com,New,x"), {});
        QVERIFY(errorOf(result));
        QCOMPARE(errorOf(result)->code, 3);
        QCOMPARE(errorOf(result)->description,
                 QStringLiteral("Validation errors:\nLine 3: Invalid date format (expected dd/MM/yyyy)"));
    }

    void fileWrittenByExportIsRefused()
    {
        const QList<LinkItem> links{
            {QUuid::createUuid(), "a", "https://a.org", QUuid(), QDateTime::currentDateTimeUtc(), std::nullopt},
            {QUuid::createUuid(), "", "https://b.org", QUuid(), QDateTime::currentDateTimeUtc(), std::nullopt},
            {QUuid::createUuid(), "c", "https://c.org", QUuid(), QDateTime::currentDateTimeUtc(), std::nullopt}};
        const CsvImportResult result = CsvImport::importText(CsvExport::text(links), {});
        QVERIFY(errorOf(result));
        QCOMPARE(errorOf(result)->code, 3);
        QCOMPARE(errorOf(result)->description,
                 QStringLiteral("Validation errors:\n"
                                "Line 2: Invalid date format (expected dd/MM/yyyy)\n"
                                "Line 3: Label cannot be empty\n"
                                "Line 4: Invalid date format (expected dd/MM/yyyy)"));
    }

    // The byte-order mark is skipped and the rest decoded as UTF-8; the decoded label is compared
    // below.
    void readingFiles()
    {
        const QString good = writeFile(m_dir, QStringLiteral("good.csv"),
                                       "\xEF\xBB\xBFLabel,URL,Category,CreatedAt\nCaf\xC3\xA9,example.com,A,1/2/2024");
        const CsvImportResult result = CsvImport::importFile(good, {});
        QVERIFY(successOf(result));
        QCOMPARE(successOf(result)->links.first().label, QStringLiteral("Caf\u00E9"));

        // A byte-order mark alone is no content.
        const QString bomOnly = writeFile(m_dir, QStringLiteral("bom.csv"), "\xEF\xBB\xBF");
        // With the mark removed no content is left, so the result is code 1, as for empty text.
        QCOMPARE(errorOf(CsvImport::importFile(bomOnly, {}))->code, 1);
    }

    // An error names at most the first 200 rows refused, in the usual form, and counts the rest.
    void manyRefusedRowsAreCounted_data()
    {
        QTest::addColumn<int>("refused");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("one") << 1 << "Line 2: Label cannot be empty";
        QTest::newRow("as many as are named") << 200 << "Line 400: Label cannot be empty";
        QTest::newRow("one more") << 201 << "…and 1 more rows with errors";
        QTest::newRow("many more") << 5000 << "…and 4800 more rows with errors";
    }

    void manyRefusedRowsAreCounted()
    {
        QFETCH(int, refused);
        QFETCH(QString, lastLine);
        QString text = QStringLiteral("Label,URL,Category,CreatedAt\n");
        for (int i = 0; i < refused; ++i)
            text += QStringLiteral(",example.com,A,1/2/2024\nGood,example.com,A,1/2/2024\n");
        const CsvImportResult result = CsvImport::importText(text, {});
        QVERIFY(errorOf(result));
        QCOMPARE(errorOf(result)->code, 3);
        const QStringList lines = errorOf(result)->description.split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("Validation errors:"));
        // Expected size: one heading, up to 200 named rows, and one counting line only when more
        // than 200 were refused.
        QCOMPARE(lines.size(), 1 + std::min(refused, 200) + (refused > 200 ? 1 : 0));
        QCOMPARE(lines.last(), lastLine);
        // Refused rows are every other line: the named ones are the first.
        for (int i = 1; i <= std::min(refused, 200); ++i)
            QCOMPARE(lines[i], QStringLiteral("Line %1: Label cannot be empty").arg(2 * i));
    }

    // A file read a piece at a time gives what its whole text gives, wherever a piece ends: in
    // a character of two, three or four bytes, or between the two characters of CR LF.
    void largeFileGivesWhatItsTextGives_data()
    {
        QTest::addColumn<int>("shift");
        // Shifts 0 to 5 move every later byte by that much, so the ends of the pieces fall in
        // different places: inside é, € or the emoji, which take two, three and four bytes, or
        // between CR and LF.
        for (int shift = 0; shift < 6; ++shift)
            QTest::addRow("shifted by %d", shift) << shift;
    }

    void largeFileGivesWhatItsTextGives()
    {
        QFETCH(int, shift);
        QByteArray bytes = "\xEF\xBB\xBFLabel,URL,Category,CreatedAt\r\n";
        // The pad row's leading blanks are trimmed from its label. It adds category A and one
        // link.
        bytes += QByteArray(shift, ' ') + "Pad,example.com,A,1/2/2024\r\n";
        int row = 0;
        // Rows are added until the file passes three mebibytes plus 100 bytes.
        while (bytes.size() < 3 * (1 << 20) + 100) {
            // row % 7 gives seven category labels; with A from the pad row that makes the 8
            // categories checked at the end.
            bytes += QStringLiteral("Caf\u00E9 \u20AC \U0001F600 %1,example.com/%1,Cat\u00E9gorie %2,1/2/2024\r\n")
                         .arg(row)
                         .arg(row % 7)
                         .toUtf8();
            ++row;
        }
        const QString path = writeFile(m_dir, QStringLiteral("large.csv"), bytes);
        const CsvImportResult fromFile = CsvImport::importFile(path, {});
        // The text form starts after the three mark bytes, so both imports see the same
        // characters.
        const CsvImportResult fromText = CsvImport::importText(QString::fromUtf8(bytes.sliced(3)), {});
        QVERIFY(successOf(fromFile) && successOf(fromText));
        const QList<LinkItem> &read = successOf(fromFile)->links;
        const QList<LinkItem> &expected = successOf(fromText)->links;
        // row rows from the loop plus the pad row.
        QCOMPARE(read.size(), qsizetype(row + 1));
        QCOMPARE(read.size(), expected.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            QCOMPARE(read[i].label, expected[i].label);
            QCOMPARE(read[i].url, expected[i].url);
            QCOMPARE(read[i].category->label, expected[i].category->label);
        }
        QCOMPARE(successOf(fromFile)->categories.size(), 8);
    }

    void readErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
        QTest::addColumn<int>("code");
        // Codes are compared as ints with CsvImport's own constants. A path with no file behind it
        // must give cannotOpen.
        QTest::newRow("missing file") << QByteArray() << int(CsvImport::cannotOpen);
        QTest::newRow("latin-1") << QByteArray("Label,URL,Category,CreatedAt\nCaf\xE9,x,y,1/1/2024")
                                 << int(CsvImport::notUtf8);
        // Invalid UTF-8 anywhere, including a sequence cut off at the end of the file, is a
        // FileRead error and is not replaced by substitute characters.
        QTest::newRow("truncated sequence at the end") << QByteArray("Label,URL,Category,CreatedAt\n\xC3")
                                                       << int(CsvImport::notUtf8);
        QTest::newRow("overlong") << QByteArray("Label,URL,Category,CreatedAt\n\xC0\xAF") << int(CsvImport::notUtf8);
        QTest::newRow("encoded surrogate") << QByteArray("Label,URL,Category,CreatedAt\n\xED\xA0\x80")
                                           << int(CsvImport::notUtf8);
    }

    void readErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        const QString path = bytes.isEmpty() ? m_dir.filePath(QStringLiteral("missing.csv"))
                                             : writeFile(m_dir, QStringLiteral("bad.csv"), bytes);
        const CsvImportResult result = CsvImport::importFile(path, {});
        QVERIFY(errorOf(result));
        QCOMPARE(errorOf(result)->domain, QStringLiteral("FileRead"));
        QCOMPARE(errorOf(result)->code, code);
        // Every read error names the path it failed on.
        QVERIFY(errorOf(result)->description.contains(path));
    }

    // A folder's path fails as a read in the FileRead domain; its code is not checked.
    void folderIsAReadError()
    {
        const CsvImportResult result = CsvImport::importFile(m_dir.path(), {});
        QVERIFY(errorOf(result));
        QCOMPARE(errorOf(result)->domain, QStringLiteral("FileRead"));
    }

    void importCSVCompletesOnceOnTheMainThreadLater()
    {
        TestStore store;
        ScriptedPicker picker;
        LinkViewModel links(store.queue(), nullptr, &picker);
        // The header names differ from the usual ones, which is accepted because only the count of
        // header fields is checked.
        picker.answer = writeFile(m_dir, QStringLiteral("in.csv"), "L,U,C,D\na,example.com,A,1/2/2024");
        const QList<CategoryItem> categories{{QUuid::createUuid(), "A", "#1"}};
        int calls = 0;
        CsvImportResult received;
        bool onMainThread = false;
        links.importCSV(categories, [&](const CsvImportResult &result) {
            ++calls;
            received = result;
            onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        // The picker has not been asked yet when importCSV returns, so the request runs later from
        // the event loop.
        QCOMPARE(picker.importCalls, 0);
        // QTRY_COMPARE spins the event loop until the callback has run. The processEvents that
        // follows shows no second call is queued.
        QTRY_COMPARE(calls, 1);
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
        QVERIFY(onMainThread);
        QVERIFY(successOf(received));
        // Row category A matches the category passed in, so the link carries that category.
        QCOMPARE(successOf(received)->links.first().category, categories.first());
        // Nothing was stored.
        links.fetchLinks();
        // importCSV returns the data only: a fresh fetch finds no link in the store.
        QVERIFY(links.links().isEmpty());
    }

    void importCSVPassesTheReadError()
    {
        TestStore store;
        ScriptedPicker picker;
        LinkViewModel links(store.queue(), nullptr, &picker);
        // These bytes make importFile fail, and the callback must receive that FileRead error as
        // it is.
        picker.answer = writeFile(m_dir, QStringLiteral("latin1.csv"), "\xFF\xFE");
        std::optional<CsvImportResult> received;
        links.importCSV({}, [&](const CsvImportResult &result) { received = result; });
        QTRY_VERIFY(received);
        QCOMPARE(errorOf(*received)->domain, QStringLiteral("FileRead"));
    }

    // picker.answer is left unset. The picker is asked once, and the callback must never run, even
    // after further events.
    void cancelledImportCallsNothing()
    {
        TestStore store;
        ScriptedPicker picker;
        LinkViewModel links(store.queue(), nullptr, &picker);
        int calls = 0;
        links.importCSV({}, [&](const CsvImportResult &) { ++calls; });
        QTRY_COMPARE(picker.importCalls, 1);
        QCoreApplication::processEvents();
        QCOMPARE(calls, 0);
    }
};

int main(int argc, char **argv)
{
    // Central European time: one hour east of UTC in winter. A POSIX rule, so no zone files
    // are needed.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    // tzset is called before QCoreApplication and any slot run, so every local-time computation
    // uses this zone.
    tzset();
    QCoreApplication app(argc, argv);
    CsvImportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_csvimport.moc"

// The export file, its writing and exportCSV.
#include "ScriptedPicker.h"
#include "TestStore.h"
#include "library/CsvExport.h"
#include "library/LinkViewModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns a marker text when the file cannot be opened, so a missing file fails the byte
// comparison visibly instead of matching an empty expectation.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Builds a link with fresh random ids. When a category label is given, the CategoryItem reuses
// item.categoryId so the two ids agree. Without one, category stays nullopt while categoryId still
// holds a random id.
LinkItem link(const QString &label, const QString &url, const std::optional<QString> &category,
              const QDateTime &createdAt)
{
    LinkItem item{QUuid::createUuid(), label, url, QUuid::createUuid(), createdAt, std::nullopt};
    if (category)
        item.category = CategoryItem{item.categoryId, *category, QStringLiteral("#007AFF")};
    return item;
}

// The 999 ms part is chosen so that isoDate must drop fractions: this moment is expected as
// "2025-01-31T09:15:00Z".
const QDateTime moment(QDate(2025, 1, 31), QTime(9, 15, 0, 999), Qt::UTC);

} // namespace

class CsvExportTest : public QObject
{
    Q_OBJECT

private slots:
    // Covers conversion to UTC and four-digit years at both ends. For example, 00:30 on 1 January
    // at an offset of +3600 s becomes 23:30 on the previous day in UTC.
    void isoDate_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("text");
        QTest::newRow("utc, fraction dropped") << moment << "2025-01-31T09:15:00Z";
        QTest::newRow("offset converted") << QDateTime(QDate(2025, 1, 1), QTime(0, 30), Qt::OffsetFromUTC, 3600)
                                          << "2024-12-31T23:30:00Z";
        QTest::newRow("year 1") << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC) << "0001-01-01T00:00:00Z";
        QTest::newRow("year 9999") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC)
                                   << "9999-12-31T23:59:59Z";
    }

    void isoDate()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, text);
        QCOMPARE(CsvExport::isoDate(moment), text);
    }

    // A QString column cannot carry nullopt, so "-" marks a link without a category. The "empty
    // fields" row then tests a real empty category label, which stays "" rather than becoming
    // "Default".
    void rows_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("category"); // "-" for none
        QTest::addColumn<QString>("row");
        QTest::newRow("plain") << "Docs" << "https://example.com" << "Work"
                               << R"("Docs","https://example.com","Work","2025-01-31T09:15:00Z")";
        QTest::newRow("no category") << "Docs" << "https://example.com" << "-"
                                     << R"("Docs","https://example.com","Default","2025-01-31T09:15:00Z")";
        // A quote inside a field is doubled; nothing else is escaped.
        QTest::newRow("quote doubled") << R"(say "hi")" << R"(https://e.com/"q")" << R"(A "B")"
                                       << R"("say ""hi""","https://e.com/""q""","A ""B""","2025-01-31T09:15:00Z")";
        // Commas and line breaks are left as they are; only the surrounding quotes keep them
        // inside the field.
        QTest::newRow("comma unchanged") << "a,b" << "https://e.com/?x=1,2" << "c,d"
                                         << R"("a,b","https://e.com/?x=1,2","c,d","2025-01-31T09:15:00Z")";
        QTest::newRow("line break unchanged") << "a\nb\r\nc" << "u" << "k"
                                              << "\"a\nb\r\nc\",\"u\",\"k\",\"2025-01-31T09:15:00Z\"";
        QTest::newRow("empty fields") << "" << "" << ""
                                      << R"("","","","2025-01-31T09:15:00Z")";
        QTest::newRow("non-ascii") << "Café ☕" << "file:///tmp/é" << "Ünï"
                                   << R"("Café ☕","file:///tmp/é","Ünï","2025-01-31T09:15:00Z")";
    }

    // The same expected row is checked against both CsvExport::row and LinkViewModel::csvRow, so
    // the two must stay identical.
    void rows()
    {
        QFETCH(QString, label);
        QFETCH(QString, url);
        QFETCH(QString, category);
        QFETCH(QString, row);
        const LinkItem item =
            link(label, url, category == QLatin1String("-") ? std::nullopt : std::optional(category), moment);
        QCOMPARE(CsvExport::row(item), row);
        QCOMPARE(LinkViewModel::csvRow(item), row);
    }

    // Rows are joined by "\n" after the header, with no trailing break. An empty list gives the
    // bare header. The second link has no category and is written as "Default". addSecs(1) shows
    // up as ":01".
    void textHasHeaderAndNoTrailingLineBreak()
    {
        QCOMPARE(CsvExport::text({}), QStringLiteral("Label,URL,Category,CreatedAt"));
        const QList<LinkItem> links{link("a", "https://a", QStringLiteral("A"), moment),
                                    link("b", "https://b", std::nullopt, moment.addSecs(1))};
        QCOMPARE(CsvExport::text(links),
                 QStringLiteral("Label,URL,Category,CreatedAt\n"
                                "\"a\",\"https://a\",\"A\",\"2025-01-31T09:15:00Z\"\n"
                                "\"b\",\"https://b\",\"Default\",\"2025-01-31T09:15:01Z\""));
    }

    // A longer file already sits at the path, so leftover bytes would show if write did not
    // replace the whole file. write signals success with a false value, which the test negates.
    // The expected bytes are é as its two UTF-8 bytes, with no byte-order mark before them.
    void writesUtf8WithoutBomAndReplaces()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content that is longer than the new one");
        old.close();
        QVERIFY(!CsvExport::write(path, QStringLiteral("Label,é")));
        QCOMPARE(fileBytes(path), QByteArray("Label,\xC3\xA9"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.csv"});
    }

    // The target's folder does not exist, so the write fails. save must print exactly one line:
    // the prefix followed by a non-empty reason. No file may appear at the path.
    void writeFailureIsReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("no-such-folder/out.csv"));
        CapturedOutput out;
        CsvExport::save(path, QStringLiteral("x"));
        QCOMPARE(out.lines.size(), 1);
        QVERIFY2(out.lines.first().startsWith(QLatin1String("Failed to write CSV: "))
                     && out.lines.first().size() > int(strlen("Failed to write CSV: ")),
                 qPrintable(out.lines.first()));
        QVERIFY(!QFile::exists(path));
    }

    // exportCSV only schedules the work; the picker is asked once the event loop runs. Clearing
    // the list right after the call proves exportCSV kept its own copy. QTRY_COMPARE spins the
    // loop until the picker is called. The printed line must then be "Exported to " followed by
    // the chosen path.
    void exportCSVRunsLaterAndWrites()
    {
        TestStore store;
        ScriptedPicker picker;
        LinkViewModel links(store.queue(), nullptr, &picker);
        QTemporaryDir dir;
        picker.answer = dir.filePath(QStringLiteral("tovik-links.csv"));
        CapturedOutput out;

        QList<LinkItem> list{link("a", "https://a", QStringLiteral("A"), moment)};
        links.exportCSV(list);
        // Nothing happens before the main loop turns; the list was captured.
        QCOMPARE(picker.exportCalls, 0);
        list.clear();
        QTRY_COMPARE(picker.exportCalls, 1);
        QCOMPARE(out.lines, QStringList{"Exported to " + *picker.answer});
        QCOMPARE(fileBytes(*picker.answer),
                 QByteArray("Label,URL,Category,CreatedAt\n\"a\",\"https://a\",\"A\",\"2025-01-31T09:15:00Z\""));
        // Only the export dialog may be opened, never the import one.
        QCOMPARE(picker.importCalls, 0);
    }

    // Exporting no links still writes the header line and reports one printed line.
    void exportCSVWithNoLinks()
    {
        TestStore store;
        ScriptedPicker picker;
        LinkViewModel links(store.queue(), nullptr, &picker);
        QTemporaryDir dir;
        picker.answer = dir.filePath(QStringLiteral("empty.csv"));
        CapturedOutput out;
        links.exportCSV({});
        QTRY_COMPARE(out.lines.size(), 1);
        QCOMPARE(fileBytes(*picker.answer), QByteArray("Label,URL,Category,CreatedAt"));
    }

    // picker.answer is left unset, which the picker treats as a cancelled dialog. processEvents
    // gives any follow-up queued after the dialog a chance to run before checking that nothing was
    // printed.
    void cancelledExportDoesNothing()
    {
        TestStore store;
        ScriptedPicker picker;
        LinkViewModel links(store.queue(), nullptr, &picker);
        CapturedOutput out;
        links.exportCSV({link("a", "https://a", std::nullopt, moment)});
        QTRY_COMPARE(picker.exportCalls, 1);
        QCoreApplication::processEvents();
        QVERIFY(out.lines.isEmpty());
    }

    // The completion hears of every write, with the printed line when it failed; a cancelled
    // dialog calls nothing.
    void exportCSVCompletionTellsTheOutcome_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("calls");
        QTest::addColumn<bool>("failed");
        QTest::newRow("written") << "out.csv" << 1 << false;
        QTest::newRow("not written") << "no-such-folder/out.csv" << 1 << true;
        QTest::newRow("cancelled") << "" << 0 << false;
    }

    // An empty target leaves answer unset, which means cancel. Each completion call is recorded in
    // outcomes. processEvents after the picker call lets the completion run before it is counted.
    // On failure, the completion's text must equal the line that was printed.
    void exportCSVCompletionTellsTheOutcome()
    {
        QFETCH(QString, target);
        QFETCH(int, calls);
        QFETCH(bool, failed);
        TestStore store;
        ScriptedPicker picker;
        LinkViewModel links(store.queue(), nullptr, &picker);
        QTemporaryDir dir;
        if (!target.isEmpty())
            picker.answer = dir.filePath(target);
        CapturedOutput out;
        QList<std::optional<QString>> outcomes;
        links.exportCSV({}, [&](const std::optional<QString> &failure) { outcomes.append(failure); });
        QTRY_COMPARE(picker.exportCalls, 1);
        QCoreApplication::processEvents();
        QCOMPARE(outcomes.size(), calls);
        if (calls == 0)
            return;
        QCOMPARE(outcomes.first().has_value(), failed);
        if (failed)
            QCOMPARE(*outcomes.first(), out.lines.first());
    }

    // An absolute path whose folder does not exist makes the write fail through exportCSV. Only
    // the failure prefix is checked, since the reason text comes from the system.
    void exportCSVFailureIsPrinted()
    {
        TestStore store;
        ScriptedPicker picker;
        LinkViewModel links(store.queue(), nullptr, &picker);
        picker.answer = QStringLiteral("/nonexistent-folder-for-tovik/x.csv");
        CapturedOutput out;
        links.exportCSV({});
        QTRY_COMPARE(out.lines.size(), 1);
        QVERIFY(out.lines.first().startsWith(QLatin1String("Failed to write CSV: ")));
    }
};

QTEST_GUILESS_MAIN(CsvExportTest)
#include "tst_csvexport.moc"

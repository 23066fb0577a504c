// The database file: its set-up and migrations, the forms in which values are stored and read
// back, the queue's transactions, and what happens when the file cannot be had.

#include "TestStore.h"
#include "ThisProgram.h"
#include "library/CategoryViewModel.h"
#include "library/DatabaseMigrator.h"
#include "library/LinkViewModel.h"
#include "library/RecordAccess.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <sqlite3.h>

#include <stdexcept>

namespace {

// Set in a child run of this program: it only asks for the shared service, as the app does.
constexpr const char *sharedServiceChild = "TOVIK_TEST_SHARED_SERVICE_CHILD";

// An SQL blob literal of the 16 RFC 4122 bytes of the id. Tests use it to write ids in the form
// the store writes them.
QString blobLiteral(const QUuid &id)
{
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(id.toRfc4122().toHex()));
}

// Upper-case hex of the id's 16 bytes, the same text SQLite's hex() returns, so the two can be
// compared directly.
QString hexOf(const QUuid &id)
{
    return QString::fromLatin1(id.toRfc4122().toHex().toUpper());
}

// A single-quoted SQL string literal, with every quote inside doubled.
QString textLiteral(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Converts a column by its SQLite storage class. Integers become qint64, text is decoded from
// UTF-8 with its byte length, blobs are copied, and NULL gives an invalid QVariant.
QVariant columnValue(const SQLite::Column &column)
{
    switch (column.getType()) {
    case SQLITE_INTEGER:
        return QVariant::fromValue(qint64(column.getInt64()));
    case SQLITE_FLOAT:
        return column.getDouble();
    case SQLITE_TEXT:
        return QString::fromUtf8(column.getText(), column.getBytes());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(column.getBlob()), column.getBytes());
    default:
        return {};
    }
}

// The rows of a statement, each a list of its column values; outside any transaction.
QList<QVariantList> rows(DatabaseQueue *queue, const QString &sql)
{
    return queue->unmanaged([&](SQLite::Database &db) {
        SQLite::Statement statement(db, sql.toStdString());
        QList<QVariantList> result;
        while (statement.executeStep()) {
            QVariantList row;
            for (int i = 0; i < statement.getColumnCount(); ++i)
                row.append(columnValue(statement.getColumn(i)));
            result.append(row);
        }
        return result;
    });
}

// Whole file contents, used to show a read left the database file byte for byte as it was. An
// unreadable file ends the run.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// First column of the first row, or an invalid QVariant when the query returns no rows.
QVariant scalar(DatabaseQueue *queue, const QString &sql)
{
    const QList<QVariantList> result = rows(queue, sql);
    return result.isEmpty() ? QVariant() : result.first().first();
}

// First column of each row as text, in the order the query returns them.
QStringList texts(DatabaseQueue *queue, const QString &sql)
{
    QStringList result;
    for (const QVariantList &row : rows(queue, sql))
        result.append(row.first().toString());
    return result;
}

// Runs SQL as it stands; with foreign keys off when a row has to break them on purpose.
void execRaw(DatabaseQueue *queue, const QString &sql, bool foreignKeys = true)
{
    queue->unmanaged([&](SQLite::Database &db) {
        if (!foreignKeys)
            db.exec("PRAGMA foreign_keys = OFF");
        db.exec(sql.toStdString());
        // Switched back on so that later steps on the same connection enforce foreign keys again.
        if (!foreignKeys)
            db.exec("PRAGMA foreign_keys = ON");
    });
}

// A file as it was before categories had colours.
void writeFileWithoutColours(const QString &folder, bool versionTableRecorded)
{
    // The file is made directly with SQLiteCpp, without the service, so no migration has run. The
    // ids are declared TEXT, yet blobs inserted into them stay blobs, because SQLite keeps a
    // blob's storage class in a TEXT column.
    SQLite::Database db(QDir(folder).filePath(QStringLiteral("db.sqlite")).toStdString(),
                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE categoryItem (id TEXT PRIMARY KEY, label TEXT)");
    db.exec("CREATE TABLE linkItem (id TEXT PRIMARY KEY, label TEXT, url TEXT, "
            "categoryId TEXT REFERENCES categoryItem(id) ON DELETE CASCADE, createdAt DATETIME NOT NULL)");
    // Optionally the file also looks as if only the createVersionTable migration had run: the
    // migration is recorded and its table exists.
    if (versionTableRecorded) {
        db.exec("CREATE TABLE schema_migrations (identifier TEXT NOT NULL PRIMARY KEY)");
        db.exec("INSERT INTO schema_migrations VALUES ('createVersionTable')");
        db.exec("CREATE TABLE version (version INTEGER NOT NULL UNIQUE)");
    }
}

// Exact standard-output lines of a start in which every migration passes.
const QStringList cleanStart{QStringLiteral("Registering migration"), QStringLiteral("Migrations completed successfully")};

// Outcome of a child run; both outputs are split into non-empty lines.
struct ChildRun
{
    int exitCode;
    QProcess::ExitStatus exitStatus;
    QStringList out;
    QStringList err;
};

// Starts this same program with the child variable set and XDG_DATA_HOME pointing at dataHome, so
// main takes its child branch.
ChildRun runSharedServiceChild(const QString &dataHome)
{
    QProcess child;
    startThisProgram(child, {{QLatin1String(sharedServiceChild), QStringLiteral("1")},
                             {QStringLiteral("XDG_DATA_HOME"), dataHome}});
    // A child that has not finished within 60 seconds ends the whole run.
    if (!child.waitForFinished(60000))
        qFatal("the child run did not finish");
    const auto lines = [](const QByteArray &bytes) {
        return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    return {child.exitCode(), child.exitStatus(), lines(child.readAllStandardOutput()),
            lines(child.readAllStandardError())};
}

} // namespace

class DatabaseStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void firstStartCreatesTablesAndRecordsMigrations()
    {
        QTemporaryDir dir;
        CapturedOutput out;
        DatabaseService service(dir.path());
        // A fresh folder prints only the two start lines and gets db.sqlite.
        QCOMPARE(out.lines, cleanStart);
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("db.sqlite"))));
        DatabaseQueue *queue = service.dbQueue();
        QVERIFY(queue);

        // On a fresh file the color column is nullable and has no default. A migrated file instead
        // gets NOT NULL with a default, checked in fileWithoutColoursIsMigrated.
        QCOMPARE(rows(queue, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('categoryItem')"),
                 (QList<QVariantList>{{"id", "TEXT", 0, 1}, {"label", "TEXT", 0, 0}, {"color", "TEXT", 0, 0}}));
        QCOMPARE(rows(queue, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('linkItem')"),
                 (QList<QVariantList>{{"id", "TEXT", 0, 1},
                                      {"label", "TEXT", 0, 0},
                                      {"url", "TEXT", 0, 0},
                                      {"categoryId", "TEXT", 0, 0},
                                      {"createdAt", "DATETIME", 1, 0}}));
        // Deleting a category deletes its links, as foreignKeysAreEnforcedAndCascade shows.
        QCOMPARE(rows(queue, "SELECT \"table\", \"from\", \"to\", on_update, on_delete "
                             "FROM pragma_foreign_key_list('linkItem')"),
                 (QList<QVariantList>{{"categoryItem", "categoryId", "id", "NO ACTION", "CASCADE"}}));
        QCOMPARE(rows(queue, "SELECT name, type, \"notnull\" FROM pragma_table_info('version')"),
                 (QList<QVariantList>{{"version", "INTEGER", 1}}));
        QCOMPARE(scalar(queue, "SELECT count(*) FROM pragma_index_list('version') WHERE \"unique\""), 1);
        // The record tables have only the indexes of their primary keys.
        QCOMPARE(texts(queue, "SELECT origin FROM pragma_index_list('linkItem')"), QStringList{"pk"});
        QCOMPARE(texts(queue, "SELECT origin FROM pragma_index_list('categoryItem')"), QStringList{"pk"});
        // Both migrations are recorded on a fresh file, even though its set-up already made the
        // color column.
        QCOMPARE(texts(queue, "SELECT identifier FROM schema_migrations ORDER BY identifier"),
                 (QStringList{"addColorToCategoryItem", "createVersionTable"}));
        // Foreign keys are on for the service's connection.
        QCOMPARE(scalar(queue, "PRAGMA foreign_keys"), 1);
    }

    void fileWithoutColoursIsMigrated_data()
    {
        QTest::addColumn<bool>("versionTableRecorded");
        QTest::newRow("nothing recorded") << false;
        QTest::newRow("createVersionTable recorded") << true;
    }

    void fileWithoutColoursIsMigrated()
    {
        QFETCH(bool, versionTableRecorded);
        QTemporaryDir dir;
        writeFileWithoutColours(dir.path(), versionTableRecorded);
        const QUuid work = QUuid::createUuid();
        const QUuid home = QUuid::createUuid();
        const QUuid link = QUuid::createUuid();
        {
            SQLite::Database db(dir.filePath(QStringLiteral("db.sqlite")).toStdString(), SQLite::OPEN_READWRITE);
            // Ids are written as blobs, as the store writes them.
            db.exec(QStringLiteral("INSERT INTO categoryItem VALUES (%1, 'Work'), (%2, 'Home')")
                        .arg(blobLiteral(work), blobLiteral(home))
                        .toStdString());
            db.exec(QStringLiteral("INSERT INTO linkItem VALUES (%1, 'Docs', 'https://example.com', %2, "
                                   "'2023-11-02 08:15:00.250')")
                        .arg(blobLiteral(link), blobLiteral(work))
                        .toStdString());
        }

        CapturedOutput out;
        DatabaseService service(dir.path());
        QCOMPARE(out.lines, cleanStart);
        DatabaseQueue *queue = service.dbQueue();
        // The migration adds color as NOT NULL with default '#007AFF', which fills the two
        // existing rows.
        QCOMPARE(rows(queue, "SELECT type, \"notnull\", dflt_value FROM pragma_table_info('categoryItem') "
                             "WHERE name = 'color'"),
                 (QList<QVariantList>{{"TEXT", 1, "'#007AFF'"}}));
        QCOMPARE(texts(queue, "SELECT color FROM categoryItem"), (QStringList{"#007AFF", "#007AFF"}));
        // Both migrations end up recorded, whether or not createVersionTable was recorded before.
        QCOMPARE(texts(queue, "SELECT identifier FROM schema_migrations ORDER BY identifier"),
                 (QStringList{"addColorToCategoryItem", "createVersionTable"}));
        QCOMPARE(scalar(queue, "PRAGMA foreign_keys"), 1);

        LinkViewModel links(queue);
        links.fetchLinks();
        QCOMPARE(links.links().size(), 1);
        QCOMPARE(links.links().first().id, link);
        QCOMPARE(links.links().first().category, (CategoryItem{work, "Work", "#007AFF"}));
        // The stored text, written without a zone, is read as UTC, with its milliseconds kept.
        QCOMPARE(links.links().first().createdAt, QDateTime(QDate(2023, 11, 2), QTime(8, 15, 0, 250), Qt::UTC));
        // Reading the migrated file prints nothing beyond the start lines.
        QCOMPARE(out.lines, cleanStart);
    }

    // A file that the set-up made already has the colour column: the migration must neither fail
    // at every start nor reset the colours that the user chose, also where an earlier start had
    // left it unrecorded.
    void setUpFileKeepsChosenColours_data()
    {
        QTest::addColumn<bool>("colourMigrationRecorded");
        QTest::newRow("recorded") << true;
        QTest::newRow("left unrecorded") << false;
    }

    void setUpFileKeepsChosenColours()
    {
        QFETCH(bool, colourMigrationRecorded);
        QTemporaryDir dir;
        const CategoryItem red{QUuid::createUuid(), QStringLiteral("Urgent"), QStringLiteral("#FF3B30")};
        // A category with an empty colour must also come back as it was.
        const CategoryItem plain{QUuid::createUuid(), QStringLiteral("Plain"), QString()};
        {
            CapturedOutput out;
            DatabaseService first(dir.path());
            first.dbQueue()->write([&](SQLite::Database &db) {
                RecordAccess::insert(db, red);
                RecordAccess::insert(db, plain);
                // Deleting the record inside the same write makes the next start find the color
                // column present but the migration unrecorded.
                if (!colourMigrationRecorded)
                    db.exec("DELETE FROM schema_migrations WHERE identifier = 'addColorToCategoryItem'");
            });
        }
        // Two starts: the first records the migration again, and the second finds it recorded.
        // Each must print the clean start lines and keep both colours.
        for (int start = 0; start < 2; ++start) {
            CapturedOutput out;
            DatabaseService again(dir.path());
            QCOMPARE(out.lines, cleanStart);
            QCOMPARE(again.dbQueue()->read([](SQLite::Database &db) { return RecordAccess::fetchAllCategories(db); }),
                     (QList<CategoryItem>{red, plain}));
            QCOMPARE(texts(again.dbQueue(), "SELECT identifier FROM schema_migrations ORDER BY identifier"),
                     (QStringList{"addColorToCategoryItem", "createVersionTable"}));
        }
    }

    // A file whose links break a foreign key: every migration's check fails, is rolled back and
    // stays unrecorded; the store opens anyway, with foreign keys enforced again.
    void failingMigrationIsReportedAndRolledBack()
    {
        QTemporaryDir dir;
        writeFileWithoutColours(dir.path(), false);
        {
            SQLite::Database db(dir.filePath(QStringLiteral("db.sqlite")).toStdString(), SQLite::OPEN_READWRITE);
            // The orphan link is accepted because this plain connection has foreign keys off,
            // SQLite's default.
            db.exec(QStringLiteral("INSERT INTO linkItem VALUES (%1, 'Orphan', 'u', %2, '2024-01-01')")
                        .arg(blobLiteral(QUuid::createUuid()), blobLiteral(QUuid::createUuid()))
                        .toStdString());
        }
        // Nothing is recorded after a failure, so the second start fails the same way.
        for (int start = 0; start < 2; ++start) {
            CapturedOutput out;
            DatabaseService service(dir.path());
            QCOMPARE(out.lines.size(), 2);
            QCOMPARE(out.lines.at(0), QStringLiteral("Registering migration"));
            QVERIFY2(out.lines.at(1).startsWith(QStringLiteral("Error in migrations: FOREIGN KEY")),
                     qPrintable(out.lines.at(1)));
            DatabaseQueue *queue = service.dbQueue();
            // Everything is rolled back: no record, no version table and no color column, so even
            // the first migration's work is undone.
            QCOMPARE(scalar(queue, "SELECT count(*) FROM schema_migrations"), 0);
            QCOMPARE(scalar(queue, "SELECT count(*) FROM sqlite_schema WHERE name = 'version'"), 0);
            QCOMPARE(scalar(queue, "SELECT count(*) FROM pragma_table_info('categoryItem') WHERE name = 'color'"), 0);
            QCOMPARE(scalar(queue, "PRAGMA foreign_keys"), 1);
            // The connection enforces foreign keys again, so a link of an unknown category is
            // refused.
            QVERIFY_THROWS_EXCEPTION(SQLite::Exception, queue->write([](SQLite::Database &db) {
                RecordAccess::execute(db, "INSERT INTO linkItem (id, label, url, categoryId, createdAt) "
                                          "VALUES (?, 'l', 'u', ?, '2024-01-01')",
                                      {QUuid::createUuid(), QUuid::createUuid()});
            }));
        }
    }

    void existingRowsSurviveTheSetUp()
    {
        TestStore store;
        const CategoryItem category{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("#34C759")};
        const LinkItem link{QUuid::createUuid(), QStringLiteral("Docs"), QStringLiteral("docs.example.com"), category.id,
                            QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10), Qt::UTC), std::nullopt};
        store.queue()->write([&](SQLite::Database &db) {
            RecordAccess::insert(db, category);
            RecordAccess::insert(db, link);
        });
        CapturedOutput out;
        // A second service on the same folder runs its start again, and the rows written through
        // the first must still read back unchanged.
        DatabaseService reopened(store.folder());
        const QList<LinkItem> read =
            reopened.dbQueue()->read([](SQLite::Database &db) { return RecordAccess::fetchAllLinks(db); });
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().id, link.id);
        QCOMPARE(read.first().createdAt, link.createdAt);
        QCOMPARE(reopened.dbQueue()->read([](SQLite::Database &db) { return RecordAccess::fetchAllCategories(db); }),
                 QList<CategoryItem>{category});
    }

    void storedForms()
    {
        TestStore store;
        const CategoryItem category{QUuid::createUuid(), QStringLiteral("Wörk"), QStringLiteral("#5856D6")};
        // 23:30:15.007 at UTC+1 on a leap day is 22:30:15.007 UTC.
        const QDateTime moment(QDate(2024, 2, 29), QTime(23, 30, 15, 7), Qt::OffsetFromUTC, 3600);
        // The category is set on the link but not stored; the read at the end gives none.
        const LinkItem link{QUuid::createUuid(), QStringLiteral("Läbel"), QStringLiteral("https://example.com/ä"),
                            category.id, moment, category};
        store.queue()->write([&](SQLite::Database &db) {
            RecordAccess::insert(db, category);
            RecordAccess::insert(db, link);
        });

        // Ids are stored as 16-byte blobs and text as text. createdAt is text in UTC, with the
        // hour moved back by the one-hour offset and three fraction digits.
        QCOMPARE(rows(store.queue(), "SELECT typeof(id), length(id), hex(id), typeof(label), label, typeof(url), url, "
                                     "typeof(categoryId), length(categoryId), hex(categoryId), typeof(createdAt), "
                                     "createdAt FROM linkItem"),
                 (QList<QVariantList>{{"blob", 16, hexOf(link.id), "text", link.label, "text",
                                       link.url, "blob", 16, hexOf(category.id), "text",
                                       "2024-02-29 22:30:15.007"}}));
        QCOMPARE(rows(store.queue(), "SELECT typeof(id), length(id), label, typeof(color), color FROM categoryItem"),
                 (QList<QVariantList>{{"blob", 16, category.label, "text", category.color}}));
        // The bytes follow the text form of the id.
        QCOMPARE(scalar(store.queue(), "SELECT lower(hex(id)) FROM linkItem").toString(),
                 link.id.toString(QUuid::Id128));

        const QList<LinkItem> read =
            store.queue()->read([](SQLite::Database &db) { return RecordAccess::fetchAllLinks(db); });
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().id, link.id);
        QCOMPARE(read.first().label, link.label);
        QCOMPARE(read.first().url, link.url);
        QCOMPARE(read.first().categoryId, category.id);
        // QDateTime equality compares instants, so the UTC value read back equals the moment
        // written with an offset.
        QCOMPARE(read.first().createdAt, moment);
        QCOMPARE(read.first().createdAt.timeSpec(), Qt::UTC);
        // fetchAllLinks leaves category empty. LinkViewModel fills it in, as
        // alternativeFormsAreRead shows.
        QVERIFY(!read.first().category);
    }

    void nowIsStoredToTheMillisecond()
    {
        TestStore store;
        CapturedOutput out;
        LinkViewModel links(store.queue());
        const QDateTime before = QDateTime::currentDateTimeUtc();
        // Even without a category the link gets a categoryId, which unreadableRowsAreLeftOut uses.
        QVERIFY(links.addLink(QStringLiteral("Now"), QStringLiteral("u"), std::nullopt));
        const QDateTime after = QDateTime::currentDateTimeUtc();
        const QString text = scalar(store.queue(), "SELECT createdAt FROM linkItem").toString();
        // Exactly three fraction digits, so milliseconds are always written, even when they are
        // zero.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")).match(text).hasMatch(),
                 qPrintable(text));
        const QDateTime read = links.links().first().createdAt;
        // before and after already have millisecond precision, so a value stored to the
        // millisecond must lie between them.
        QVERIFY(read >= before && read <= after);
        // dateText gives the same text from the value read back, so writing is stable through a
        // read.
        QCOMPARE(StoredValue::dateText(read), text);
    }

    // Readable forms: text ids in any letter case, dates with a blank or T before the time,
    // minutes or seconds optional, one to six fraction digits, and numbers as seconds since the
    // epoch.
    void alternativeFormsAreRead_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QUuid>("expectedId");
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QDateTime>("expectedCreatedAt");

        const QUuid id = QUuid::fromString(QStringLiteral("6f1c2a9e-03b4-4d5e-9a7b-c8d9e0f1a2b3"));
        const QString blob = blobLiteral(id);
        const QString stored = QStringLiteral("'2024-03-05 14:07:09.123'");
        const auto at = [](int h, int m, int s = 0, int ms = 0) {
            return QDateTime(QDate(2024, 3, 5), QTime(h, m, s, ms), Qt::UTC);
        };
        QTest::newRow("text id, lower case") << "'6f1c2a9e-03b4-4d5e-9a7b-c8d9e0f1a2b3'" << id << stored
                                             << at(14, 7, 9, 123);
        QTest::newRow("text id, upper case") << "'6F1C2A9E-03B4-4D5E-9A7B-C8D9E0F1A2B3'" << id << stored
                                             << at(14, 7, 9, 123);
        QTest::newRow("text id, mixed case") << "'6F1c2A9e-03b4-4D5E-9a7B-c8D9e0F1a2B3'" << id << stored
                                             << at(14, 7, 9, 123);
        QTest::newRow("all-zero blob id") << "zeroblob(16)" << QUuid() << stored << at(14, 7, 9, 123);
        QTest::newRow("all-zero text id") << "'00000000-0000-0000-0000-000000000000'" << QUuid() << stored
                                          << at(14, 7, 9, 123);
        QTest::newRow("date alone") << blob << id << "'2024-03-05'" << at(0, 0);
        QTest::newRow("blank, HH:mm") << blob << id << "'2024-03-05 14:07'" << at(14, 7);
        QTest::newRow("T, HH:mm") << blob << id << "'2024-03-05T14:07'" << at(14, 7);
        QTest::newRow("blank, HH:mm:ss") << blob << id << "'2024-03-05 14:07:09'" << at(14, 7, 9);
        QTest::newRow("T, HH:mm:ss") << blob << id << "'2024-03-05T14:07:09'" << at(14, 7, 9);
        // One fraction digit is tenths: .5 reads as 500 ms.
        QTest::newRow("one fraction digit") << blob << id << "'2024-03-05 14:07:09.5'" << at(14, 7, 9, 500);
        QTest::newRow("T with milliseconds") << blob << id << "'2024-03-05T14:07:09.123'" << at(14, 7, 9, 123);
        // The digits past the milliseconds do not change the value read here.
        QTest::newRow("microseconds") << blob << id << "'2024-03-05 14:07:09.123456'" << at(14, 7, 9, 123);
        QTest::newRow("integer seconds") << blob << id << QString::number(at(14, 7, 9).toSecsSinceEpoch()) << at(14, 7, 9);
        // A real number of seconds keeps its fraction: .25 becomes 250 ms.
        QTest::newRow("real seconds") << blob << id << QString::number(at(14, 7, 9).toSecsSinceEpoch()) + ".25"
                                      << at(14, 7, 9, 250);
        QTest::newRow("integer zero") << blob << id << "0" << QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
        // Negative seconds count back from the epoch: -86400 is one day before it.
        QTest::newRow("negative integer") << blob << id << "-86400"
                                          << QDateTime(QDate(1969, 12, 31), QTime(0, 0), Qt::UTC);
    }

    void alternativeFormsAreRead()
    {
        QFETCH(QString, id);
        QFETCH(QUuid, expectedId);
        QFETCH(QString, createdAt);
        QFETCH(QDateTime, expectedCreatedAt);
        TestStore store;
        const CategoryItem category{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("#007AFF")};
        store.queue()->write([&](SQLite::Database &db) { RecordAccess::insert(db, category); });
        // The row goes in as raw SQL with foreign keys on, so its category must exist.
        execRaw(store.queue(), QStringLiteral("INSERT INTO linkItem VALUES (%1, 'Label', 'url', %2, %3)")
                                   .arg(id, blobLiteral(category.id), createdAt));

        const QList<LinkItem> plain =
            store.queue()->read([](SQLite::Database &db) { return RecordAccess::fetchAllLinks(db); });
        QCOMPARE(plain.size(), 1);
        QCOMPARE(plain.first().id, expectedId);
        QCOMPARE(plain.first().createdAt, expectedCreatedAt);

        CapturedOutput out;
        LinkViewModel links(store.queue());
        links.fetchLinks();
        // Every form is readable, so the view model prints no left-out line.
        QCOMPARE(out.lines, QStringList());
        QCOMPARE(links.links().size(), 1);
        QCOMPARE(links.links().first().id, expectedId);
        QCOMPARE(links.links().first().createdAt, expectedCreatedAt);
        QCOMPARE(links.links().first().category, category);
    }

    // A row the system could not have written is left out of the read, and a line says how many
    // were; every readable link is shown, in table order, and the file stays as it was.
    void unreadableRowsAreLeftOut_data()
    {
        // The column whose value is replaced and the literal put in its place. Every other column
        // keeps a readable value.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");

        QTest::newRow("id: 15-byte blob") << "id" << "X'00112233445566778899AABBCCDDEE'";
        QTest::newRow("id: 17-byte blob") << "id" << "X'00112233445566778899AABBCCDDEEFF00'";
        QTest::newRow("id: empty blob") << "id" << "X''";
        QTest::newRow("id: 35 characters") << "id" << "'6f1c2a9e-03b4-4d5e-9a7b-c8d9e0f1a2b'";
        QTest::newRow("id: 36 characters, not hex") << "id" << "'6f1c2a9e-03b4-4d5e-9a7b-c8d9e0f1a2bg'";
        // Right length, but the hyphens are not in the 8-4-4-4-12 places.
        QTest::newRow("id: 36 characters, hyphens moved") << "id" << "'6f1c2a9e0-3b4-4d5e-9a7b-c8d9e0f1a2b3'";
        QTest::newRow("id: braced") << "id" << "'{6f1c2a9e-03b4-4d5e-9a7b-c8d9e0f1a2b3}'";
        QTest::newRow("id: 32 hex digits") << "id" << "'6f1c2a9e03b44d5e9a7bc8d9e0f1a2b3'";
        QTest::newRow("id: integer") << "id" << "42";
        QTest::newRow("id: NULL") << "id" << "NULL";
        QTest::newRow("categoryId: NULL") << "categoryId" << "NULL";
        QTest::newRow("categoryId: 8-byte blob") << "categoryId" << "X'0011223344556677'";
        QTest::newRow("label: NULL") << "label" << "NULL";
        QTest::newRow("url: NULL") << "url" << "NULL";
        QTest::newRow("createdAt: words") << "createdAt" << "'yesterday'";
        QTest::newRow("createdAt: empty text") << "createdAt" << "''";
        QTest::newRow("createdAt: one-digit month") << "createdAt" << "'2024-3-05'";
        QTest::newRow("createdAt: hour alone") << "createdAt" << "'2024-03-05 14'";
        QTest::newRow("createdAt: one-digit second") << "createdAt" << "'2024-03-05 14:07:9'";
        QTest::newRow("createdAt: point without digits") << "createdAt" << "'2024-03-05 14:07:09.'";
        QTest::newRow("createdAt: other separator") << "createdAt" << "'2024-03-05X14:07'";
        QTest::newRow("createdAt: trailing blank") << "createdAt" << "'2024-03-05 '";
        QTest::newRow("createdAt: leading blank") << "createdAt" << "' 2024-03-05'";
        QTest::newRow("createdAt: zone letter") << "createdAt" << "'2024-03-05T14:07:09Z'";
        QTest::newRow("createdAt: 30 February") << "createdAt" << "'2024-02-30'";
        QTest::newRow("createdAt: hour 24") << "createdAt" << "'2024-03-05 24:00'";
        QTest::newRow("createdAt: blob") << "createdAt" << "X'32303234'";
        // This many seconds overflows 64-bit milliseconds, so the row is left out rather than
        // wrapped.
        QTest::newRow("createdAt: seconds past 64-bit milliseconds") << "createdAt" << "9223372036854775807";
        QTest::newRow("createdAt: huge real") << "createdAt" << "1e300";
    }

    void unreadableRowsAreLeftOut()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        TestStore store;
        CapturedOutput out;
        LinkViewModel links(store.queue());
        // The first link also supplies a categoryId that exists, for the row written below.
        QVERIFY(links.addLink(QStringLiteral("First"), QStringLiteral("https://example.com/1"), std::nullopt));
        const QUuid categoryId = links.links().first().categoryId;

        QMap<QString, QString> values{{"id", blobLiteral(QUuid::createUuid())},
                                      {"label", "'Bad'"},
                                      {"url", "'u'"},
                                      {"categoryId", blobLiteral(categoryId)},
                                      {"createdAt", "'2024-03-05 14:07:09.123'"}};
        values[column] = value;
        // Foreign keys are off for this insert, so values such as an 8-byte categoryId can be
        // written.
        execRaw(store.queue(),
                QStringLiteral("INSERT INTO linkItem (id, label, url, categoryId, createdAt) VALUES (%1, %2, %3, %4, %5)")
                    .arg(values["id"], values["label"], values["url"], values["categoryId"], values["createdAt"]),
                false);
        // A link after the bad row shows the read goes on past it, in table order.
        QVERIFY(links.addLink(QStringLiteral("Last"), QStringLiteral("https://example.com/3"), std::nullopt));
        QCOMPARE(scalar(store.queue(), "SELECT count(*) FROM linkItem"), 3);
        // Lines printed while setting up are dropped, so only the read's lines are checked.
        out.lines.clear();

        const QString path = store.service->databasePath();
        const QByteArray before = fileBytes(path);
        // A model that has not read the store yet.
        LinkViewModel reader(store.queue());
        QSignalSpy changed(&reader, &LinkViewModel::linksChanged);
        reader.fetchLinks();
        // A read that leaves rows out still signals linksChanged exactly once.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(out.lines, QStringList{"Links left out because they could not be read: 1"});
        QCOMPARE(reader.links().size(), 2);
        QCOMPARE(reader.links().at(0).label, QStringLiteral("First"));
        QCOMPARE(reader.links().at(1).label, QStringLiteral("Last"));
        // Reading neither repairs nor deletes the bad row: the file's bytes are the same.
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(scalar(store.queue(), "SELECT count(*) FROM linkItem"), 3);
    }

    // However many rows are left out, one line counts them; a read without any prints nothing.
    void leftOutRowsAreCountedOnOneLine()
    {
        TestStore store;
        CapturedOutput out;
        LinkViewModel links(store.queue());
        QVERIFY(links.addLink(QStringLiteral("Kept"), QStringLiteral("https://example.com"), std::nullopt));
        out.lines.clear();
        links.fetchLinks();
        // A read that leaves nothing out prints no line.
        QCOMPARE(out.lines, QStringList());
        const QString categoryId = blobLiteral(links.links().first().categoryId);
        for (int i = 0; i < 3; ++i) {
            // 'never' is not a readable createdAt. The category exists, so this insert passes with
            // foreign keys on.
            execRaw(store.queue(),
                    QStringLiteral("INSERT INTO linkItem (id, label, url, categoryId, createdAt) "
                                   "VALUES (%1, 'Bad', 'u', %2, 'never')")
                        .arg(blobLiteral(QUuid::createUuid()), categoryId));
        }
        links.fetchLinks();
        // Three rows left out give one line with the count 3, not three lines.
        QCOMPARE(out.lines, QStringList{"Links left out because they could not be read: 3"});
        QCOMPARE(links.links().size(), 1);
        QCOMPARE(links.links().first().label, QStringLiteral("Kept"));
    }

    // A category row the system could not have written is left out in the same way: the other
    // categories stay listed and selectable, links can still be filed under them, and one line
    // counts the rows left out. An id of 36 characters of text is readable.
    void unreadableCategoryRowsAreLeftOut_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("rows");

        QTest::newRow("id: 15-byte blob") << "id" << "X'00112233445566778899AABBCCDDEE'" << 1;
        QTest::newRow("id: 17-byte blob") << "id" << "X'00112233445566778899AABBCCDDEEFF00'" << 1;
        QTest::newRow("id: empty blob") << "id" << "X''" << 1;
        QTest::newRow("id: 35 characters") << "id" << "'6f1c2a9e-03b4-4d5e-9a7b-c8d9e0f1a2b'" << 1;
        QTest::newRow("id: 36 characters, not hex") << "id" << "'6f1c2a9e-03b4-4d5e-9a7b-c8d9e0f1a2bg'" << 1;
        QTest::newRow("id: braced") << "id" << "'{6f1c2a9e-03b4-4d5e-9a7b-c8d9e0f1a2b3}'" << 1;
        QTest::newRow("id: integer") << "id" << "42" << 1;
        QTest::newRow("id: NULL") << "id" << "NULL" << 1;
        QTest::newRow("label: NULL") << "label" << "NULL" << 1;
        QTest::newRow("color: NULL") << "color" << "NULL" << 1;
        QTest::newRow("three NULL labels") << "label" << "NULL" << 3;
    }

    void unreadableCategoryRowsAreLeftOut()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(int, rows);
        TestStore store;
        CapturedOutput out;
        CategoryViewModel categories(store.queue(), store.settings());
        LinkViewModel links(store.queue());
        // Added before any bad row exists, so this read prints nothing.
        categories.addCategory(QStringLiteral("First"));
        for (int i = 0; i < rows; ++i) {
            QMap<QString, QString> values{
                {"id", blobLiteral(QUuid::createUuid())}, {"label", "'Bad'"}, {"color", "'#FF0000'"}};
            values[column] = value;
            execRaw(store.queue(), QStringLiteral("INSERT INTO categoryItem (id, label, color) VALUES (%1, %2, %3)")
                                       .arg(values["id"], values["label"], values["color"]));
        }
        // A 36-character text id is readable, so this row counts as a category.
        const QUuid textId = QUuid::createUuid();
        execRaw(store.queue(), QStringLiteral("INSERT INTO categoryItem (id, label, color) VALUES ('%1', 'Text id', "
                                              "'#00FF00')")
                                   .arg(textId.toString(QUuid::WithoutBraces)));
        // Adding a category reads the table again, which prints the count once; the test then
        // clears it.
        categories.addCategory(QStringLiteral("Last"));
        // The count covers only the bad rows; the text-id row is not among them.
        const QString line = QStringLiteral("Categories left out because they could not be read: %1").arg(rows);
        QCOMPARE(out.lines, QStringList{line});
        out.lines.clear();

        QSignalSpy changed(&categories, &CategoryViewModel::categoriesChanged);
        categories.fetchCategories();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(out.lines, QStringList{line});
        QStringList labels;
        for (const CategoryItem &category : categories.categories())
            labels << category.label;
        // Readable categories stay in table order, the text-id one included.
        QCOMPARE(labels, (QStringList{"First", "Text id", "Last"}));
        QCOMPARE(categories.categories().at(1).id, textId);
        // The category added last is the selected one.
        QCOMPARE(categories.selectedCategory()->label, QStringLiteral("Last"));
        QVERIFY(categories.categoryExists(categories.categories().first()));
        QVERIFY(links.addLink(QStringLiteral("Saved"), QStringLiteral("https://example.com"),
                              categories.categories().first()));
        QCOMPARE(links.links().first().category->label, QStringLiteral("First"));
        // The bad rows stay in the file: rows bad ones, plus First, the text-id row and Last.
        QCOMPARE(scalar(store.queue(), "SELECT count(*) FROM categoryItem"), rows + 3);
    }

    // With no readable category left, the read goes on as for an empty table: "Default" is
    // added, so that a link can still be saved; the unreadable row stays in the file.
    void onlyUnreadableCategoryRowsGiveDefault()
    {
        TestStore store;
        CapturedOutput out;
        // A NULL label makes this the only category row, and it is unreadable.
        execRaw(store.queue(), QStringLiteral("INSERT INTO categoryItem (id, label, color) VALUES (%1, NULL, "
                                              "'#FF0000')")
                                   .arg(blobLiteral(QUuid::createUuid())));
        // The model is made after the bad row is in place, so every read it does sees it.
        CategoryViewModel categories(store.queue(), store.settings());
        categories.fetchCategories();
        QCOMPARE(categories.categories().size(), 1);
        QCOMPARE(categories.categories().first().label, QStringLiteral("Default"));
        QCOMPARE(categories.selectedCategory()->label, QStringLiteral("Default"));
        // More than one read may print, but each line counts only the bad row; Default is never
        // counted.
        QVERIFY(!out.lines.isEmpty());
        for (const QString &line : std::as_const(out.lines))
            QCOMPARE(line, QStringLiteral("Categories left out because they could not be read: 1"));
        // The bad row stays and Default is added beside it.
        QCOMPARE(scalar(store.queue(), "SELECT count(*) FROM categoryItem"), 2);
    }

    // Ids bound as arguments are 16-byte blobs, so a row whose id is text is not found by them.
    void textIdIsNotFoundByBoundIds()
    {
        TestStore store;
        const CategoryItem category{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("#007AFF")};
        store.queue()->write([&](SQLite::Database &db) { RecordAccess::insert(db, category); });
        const QUuid id = QUuid::createUuid();
        // The id is written as text, which is readable but differs from the blob form bound ids
        // take.
        execRaw(store.queue(), QStringLiteral("INSERT INTO linkItem VALUES (%1, 'Text id', 'u', %2, '2024-01-01')")
                                   .arg(textLiteral(id.toString(QUuid::WithoutBraces)), blobLiteral(category.id)));
        CapturedOutput out;
        LinkViewModel links(store.queue());
        // Removing by that id deletes nothing and prints nothing; the model still lists the link.
        links.removeLink(id);
        QCOMPARE(out.lines, QStringList());
        QCOMPARE(links.links().size(), 1);
        QCOMPARE(links.links().first().id, id);
        QVERIFY(!store.queue()->read([&](SQLite::Database &db) {
            SQLite::Statement find(db, "SELECT count(*) FROM linkItem WHERE id = ?");
            // bindAll binds the id as a 16-byte blob. In SQLite a blob never equals text, so the
            // count is zero.
            StoredValue::bindAll(find, {id});
            find.executeStep();
            return find.getColumn(0).getInt();
        }));
    }

    void zeroIdIsAnId()
    {
        TestStore store;
        const CategoryItem category{QUuid(), QStringLiteral("Zero"), QStringLiteral("#007AFF")};
        CapturedOutput out;
        LinkViewModel links(store.queue());
        store.queue()->write([&](SQLite::Database &db) {
            RecordAccess::insert(db, category);
            RecordAccess::insert(db, LinkItem{QUuid(), QStringLiteral("Zero link"), QStringLiteral("u"), QUuid(),
                                              QDateTime::currentDateTimeUtc(), std::nullopt});
        });
        QCOMPARE(scalar(store.queue(), "SELECT hex(id) FROM linkItem"), QString(32, QLatin1Char('0')));
        QVERIFY(links.addLink(QStringLiteral("Second"), QStringLiteral("u"), category));
        QCOMPARE(out.lines, QStringList());
        QCOMPARE(links.links().size(), 2);
        QCOMPARE(links.links().at(0).id, QUuid());
        QCOMPARE(links.links().at(0).category, category);
        QCOMPARE(links.links().at(1).categoryId, QUuid());
        links.removeLink(QUuid());
        QCOMPARE(links.links().size(), 1);
        QCOMPARE(links.links().first().label, QStringLiteral("Second"));
    }

    void foreignKeysAreEnforcedAndCascade()
    {
        TestStore store;
        const CategoryItem work{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("#007AFF")};
        const CategoryItem home{QUuid::createUuid(), QStringLiteral("Home"), QStringLiteral("#007AFF")};
        // A link of the given category with a fresh id and the current time.
        const auto link = [](const QUuid &categoryId) {
            return LinkItem{QUuid::createUuid(), QStringLiteral("l"), QStringLiteral("u"), categoryId,
                            QDateTime::currentDateTimeUtc(), std::nullopt};
        };
        store.queue()->write([&](SQLite::Database &db) {
            RecordAccess::insert(db, work);
            RecordAccess::insert(db, home);
            RecordAccess::insert(db, link(work.id));
            RecordAccess::insert(db, link(work.id));
            RecordAccess::insert(db, link(home.id));
        });
        try {
            store.queue()->write([&](SQLite::Database &db) { RecordAccess::insert(db, link(QUuid::createUuid())); });
            QFAIL("a link of a missing category was stored");
        } catch (const SQLite::Exception &error) {
            // The exception carries SQLite's own message. QFAIL is reached only if the write
            // returned normally.
            QCOMPARE(error.what(), "FOREIGN KEY constraint failed");
        }
        // Deleting Work cascades to its two links, leaving only Home's link.
        store.queue()->write([&](SQLite::Database &db) { RecordAccess::deleteCategory(db, work.id); });
        // With one row left, min(categoryId) is that row's category.
        QCOMPARE(rows(store.queue(), "SELECT count(*), hex(min(categoryId)) FROM linkItem"),
                 (QList<QVariantList>{{1, hexOf(home.id)}}));
    }

    void readRunsQueryOnly()
    {
        TestStore store;
        DatabaseQueue *queue = store.queue();
        try {
            // A read sets the connection query-only, so an insert inside it fails with
            // SQLITE_READONLY.
            queue->read([](SQLite::Database &db) {
                RecordAccess::insert(db, CategoryItem{QUuid::createUuid(), QStringLiteral("x"), QStringLiteral("y")});
            });
            QFAIL("a read wrote");
        } catch (const SQLite::Exception &error) {
            QCOMPARE(error.getErrorCode(), SQLITE_READONLY);
        }
        QCOMPARE(scalar(queue, "SELECT count(*) FROM categoryItem"), 0);
        // The connection is writable again afterwards, and a read happens inside a transaction.
        QCOMPARE(scalar(queue, "PRAGMA query_only"), 0);
        // Inside a read autocommit is off, so the read runs in a transaction.
        QVERIFY(queue->read([](SQLite::Database &db) { return sqlite3_get_autocommit(db.getHandle()) == 0; }));
        queue->write([](SQLite::Database &db) {
            RecordAccess::insert(db, CategoryItem{QUuid::createUuid(), QStringLiteral("x"), QStringLiteral("y")});
        });
        // Writes work again after the failed read.
        QCOMPARE(queue->read([](SQLite::Database &db) { return RecordAccess::fetchAllCategories(db).size(); }), 1);
    }

    void writeRollsBackWhenTheStepThrows()
    {
        TestStore store;
        DatabaseQueue *queue = store.queue();
        const CategoryItem category{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("#007AFF")};
        // The step's own exception type reaches the caller unchanged, after the insert has been
        // undone.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, queue->write([&](SQLite::Database &db) {
            RecordAccess::insert(db, category);
            throw std::logic_error("step failed");
        }));
        QCOMPARE(scalar(queue, "SELECT count(*) FROM categoryItem"), 0);
        // Autocommit is back on, so no transaction was left open.
        QCOMPARE(sqlite3_get_autocommit(queue->unmanaged([](SQLite::Database &db) { return db.getHandle(); })), 1);
        // A failing statement inside the step takes back what the step wrote before it.
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, queue->write([&](SQLite::Database &db) {
            RecordAccess::insert(db, category);
            // Inserting the same id twice breaks the primary key. The resulting exception also
            // undoes the first insert of this step.
            RecordAccess::insert(db, category);
        }));
        QCOMPARE(scalar(queue, "SELECT count(*) FROM categoryItem"), 0);
        // write returns the step's value.
        QCOMPARE(queue->write([&](SQLite::Database &db) {
            RecordAccess::insert(db, category);
            return 7;
        }),
                 7);
        QCOMPARE(scalar(queue, "SELECT count(*) FROM categoryItem"), 1);
    }

    void setUpFailureThrows_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("folder below a regular file") << "file";
        QTest::newRow("db.sqlite is a folder") << "folder";
        QTest::newRow("db.sqlite is not a database") << "garbage";
    }

    void setUpFailureThrows()
    {
        QFETCH(QString, obstacle);
        QTemporaryDir dir;
        QString folder = dir.path();
        // The folder to open lies below a regular file, so it cannot be made.
        if (obstacle == QLatin1String("file")) {
            QFile file(dir.filePath(QStringLiteral("plain")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            folder = dir.filePath(QStringLiteral("plain/tovik"));
        } else if (obstacle == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("db.sqlite")));
        } else {
            QFile file(dir.filePath(QStringLiteral("db.sqlite")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A file of plain text, not an SQLite file, named db.sqlite.
            file.write(QByteArray("this is not a database file\n").repeated(100));
        }
        CapturedOutput out;
        // The constructor throws DatabaseSetupError, and nothing is printed, as it fails before
        // migrations report.
        QVERIFY_THROWS_EXCEPTION(DatabaseSetupError, DatabaseService service(folder));
        QCOMPARE(out.lines, QStringList());
    }

    void sharedServiceOpensTheDataFolder()
    {
        QTemporaryDir dir;
        // The data home is a folder inside dir that does not exist yet; the service must create it
        // along with the file below it.
        const ChildRun run = runSharedServiceChild(dir.filePath(QStringLiteral("data")));
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, cleanStart);
        QCOMPARE(run.err, QStringList());
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("data/tovik/db.sqlite"))).isFile());
    }

    void sharedServiceEndsTheProgramWhenTheFolderCannotBeMade()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("plain")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The data home lies below a regular file, so its folder cannot be made.
        const ChildRun run = runSharedServiceChild(dir.filePath(QStringLiteral("plain/data")));
        // The child ends normally with a non-zero code, not by a crash, and leaves one error line
        // naming DatabaseService.
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QVERIFY(run.exitCode != 0);
        QCOMPARE(run.out, QStringList());
        QCOMPARE(run.err.size(), 1);
        QVERIFY2(run.err.first().contains(QLatin1String("DatabaseService")), qPrintable(run.err.first()));
    }
};

int main(int argc, char *argv[])
{
    // The child branch runs before any QCoreApplication exists, and returns before the tests are
    // set up.
    if (qEnvironmentVariableIsSet(sharedServiceChild)) {
        DatabaseService &service = DatabaseService::shared();
        // shared() must return the same object on a second call and give a queue; otherwise the
        // child exits with 3.
        return &service == &DatabaseService::shared() && service.dbQueue() ? 0 : 3;
    }
    QCoreApplication app(argc, argv);
    DatabaseStoreTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_databasestore.moc"

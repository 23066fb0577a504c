// The store's journal: every committed write survives the program being killed, a copy of
// db.sqlite alone holds every commit once the event loop has turned, and a file kept in the
// older rollback-journal mode is converted on opening without losing a row. Kept statements
// serve repeated steps without mixing up their arguments.

#include "TestStore.h"
#include "ThisProgram.h"
#include "library/LinkViewModel.h"
#include "library/RecordAccess.h"

#include <QProcess>
#include <QtTest>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <csignal>

namespace {

// Set in a child run of this program: it stores links in the folder named by the variable,
// one write each, and kills itself without closing anything.
constexpr const char *killedWriterChild = "TOVIK_TEST_KILLED_WRITER_FOLDER";
constexpr int killedWriterLinks = 300;

QString linkLabel(int i)
{
    return QStringLiteral("Link %1").arg(i);
}

[[noreturn]] void runKilledWriter(const QString &folder)
{
    DatabaseService service(folder);
    LinkViewModel links(service.dbQueue());
    for (int i = 0; i < killedWriterLinks; ++i) {
        if (!links.addLink(linkLabel(i), QStringLiteral("https://example.com/%1").arg(i), std::nullopt))
            std::_Exit(3);
    }
    std::raise(SIGKILL);
    std::_Exit(4);
}

QString journalMode(DatabaseQueue *queue)
{
    return queue->unmanaged([](SQLite::Database &db) {
        return QString::fromStdString(db.execAndGet("PRAGMA journal_mode").getString());
    });
}

// Every row of both tables, in a form that compares whole.
QStringList allRows(SQLite::Database &db)
{
    QStringList rows;
    for (const char *sql : {"SELECT hex(id), label, color FROM categoryItem ORDER BY rowid",
                            "SELECT hex(id), label, url, hex(categoryId), createdAt FROM linkItem ORDER BY rowid"}) {
        SQLite::Statement statement(db, sql);
        while (statement.executeStep()) {
            QStringList columns;
            for (int i = 0; i < statement.getColumnCount(); ++i)
                columns << QString::fromUtf8(statement.getColumn(i).getText());
            rows << columns.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// What a backup of db.sqlite alone holds: copied on its own into a folder of its own, then
// opened there. The tables first, then the labels of the links; the copy's own check must pass.
QStringList copiedAlone(const QString &database)
{
    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("db.sqlite"));
    if (!QFile::copy(database, copy))
        return {QStringLiteral("no copy")};
    SQLite::Database db(copy.toStdString(), SQLite::OPEN_READWRITE);
    if (db.execAndGet("PRAGMA integrity_check").getString() != "ok")
        return {QStringLiteral("malformed")};
    QStringList held;
    SQLite::Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (tables.executeStep())
        held << QString::fromUtf8(tables.getColumn(0).getText());
    if (!held.contains(QLatin1String("linkItem")))
        return held;
    SQLite::Statement labels(db, "SELECT label FROM linkItem ORDER BY rowid");
    while (labels.executeStep())
        held << QString::fromUtf8(labels.getColumn(0).getText());
    return held;
}

} // namespace

class StoreDurabilityTest : public QObject
{
    Q_OBJECT

private slots:
    void committedLinksSurviveAKilledProcess()
    {
        QTemporaryDir dir;
        QProcess child;
        startThisProgram(child, {{QLatin1String(killedWriterChild), dir.path()}});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // The commits sit in the write-ahead log, which nobody merged into the file.
        const QString log = dir.filePath(QStringLiteral("db.sqlite-wal"));
        QVERIFY(QFileInfo(log).size() > 0);

        CapturedOutput out;
        DatabaseService service(dir.path());
        LinkViewModel links(service.dbQueue());
        links.fetchLinks();
        QCOMPARE(links.links().size(), killedWriterLinks);
        for (int i = 0; i < killedWriterLinks; ++i)
            QCOMPARE(links.links().at(i).label, linkLabel(i));
        QCOMPARE(service.dbQueue()->unmanaged([](SQLite::Database &db) {
            return db.execAndGet("PRAGMA integrity_check").getString();
        }),
                 std::string("ok"));
    }

    // Users back up and sync db.sqlite alone. A burst of one turn is longer than SQLite's own
    // checkpoint of a long log, which must not take the place of the one after the burst.
    void aCopyOfTheFileAloneHoldsEveryCommit_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("removed");
        QTest::addColumn<bool>("oneWriteEach");
        QTest::newRow("a new store") << 0 << 0 << false;
        QTest::newRow("links added") << 3 << 0 << false;
        QTest::newRow("links added and one removed") << 3 << 1 << false;
        QTest::newRow("an import past the long log") << 1500 << 0 << true;
    }

    void aCopyOfTheFileAloneHoldsEveryCommit()
    {
        QFETCH(int, added);
        QFETCH(int, removed);
        QFETCH(bool, oneWriteEach);

        TestStore store;
        LinkViewModel links(store.queue());
        RecordedEvents quiet;
        QStringList expected{QStringLiteral("categoryItem"), QStringLiteral("linkItem"),
                             QStringLiteral("schema_migrations"), QStringLiteral("version")};
        for (int i = 0; i < added; ++i) {
            const QString url = QStringLiteral("https://example.com/%1").arg(i);
            if (oneWriteEach)
                store.queue()->write([&](SQLite::Database &db) { LinkViewModel::insertLink(db, std::nullopt, linkLabel(i), url); });
            else
                QVERIFY(links.addLink(linkLabel(i), url, std::nullopt));
            if (i >= removed)
                expected << linkLabel(i);
        }
        links.fetchLinks();
        for (int i = 0; i < removed; ++i)
            links.removeLink(links.links().first().id);

        const QString database = QDir(store.folder()).filePath(QStringLiteral("db.sqlite"));
        QTRY_COMPARE(copiedAlone(database), expected);
    }

    void rollbackJournalFileIsConvertedWithoutLoss()
    {
        QTemporaryDir dir;
        QStringList before;
        {
            TestStore made;
            LinkViewModel links(made.queue());
            RecordedEvents quiet;
            for (int i = 0; i < 50; ++i)
                QVERIFY(links.addLink(linkLabel(i), QStringLiteral("https://example.com/%1").arg(i), std::nullopt));
            made.service.reset();
            // A file as stores were kept before: a rollback journal, written by another program.
            SQLite::Database db(QDir(made.folder()).filePath(QStringLiteral("db.sqlite")).toStdString(),
                                SQLite::OPEN_READWRITE);
            QCOMPARE(db.execAndGet("PRAGMA journal_mode = DELETE").getString(), std::string("delete"));
            db.exec("INSERT INTO categoryItem (id, label, color) VALUES (randomblob(16), 'Later', '#FF3B30')");
            before = allRows(db);
            QVERIFY(QFile::copy(QDir(made.folder()).filePath(QStringLiteral("db.sqlite")),
                                dir.filePath(QStringLiteral("db.sqlite"))));
        }
        QCOMPARE(before.size(), 52);

        CapturedOutput out;
        DatabaseService service(dir.path());
        QCOMPARE(journalMode(service.dbQueue()), QStringLiteral("wal"));
        QCOMPARE(service.dbQueue()->unmanaged([](SQLite::Database &db) { return allRows(db); }), before);
        QCOMPARE(service.dbQueue()->unmanaged([](SQLite::Database &db) {
            return db.execAndGet("PRAGMA synchronous").getInt();
        }),
                 1); // NORMAL
    }

    // The same insert, run again and again, each time with its own arguments; a failing run
    // leaves nothing behind that would spoil the next.
    void keptStatementsTakeFreshArguments()
    {
        TestStore store;
        const CategoryItem category{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("#007AFF")};
        store.queue()->write([&](SQLite::Database &db) { RecordAccess::insert(db, category); });
        QList<LinkItem> stored;
        for (int i = 0; i < 5; ++i) {
            const LinkItem link{QUuid::createUuid(), linkLabel(i), QStringLiteral("https://example.com/%1").arg(i),
                                category.id, QDateTime::currentDateTimeUtc(), std::nullopt};
            store.queue()->write([&](SQLite::Database &db) { RecordAccess::insert(db, link); });
            stored.append(link);
            // The same id again fails on the primary key, and is rolled back alone.
            QVERIFY_THROWS_EXCEPTION(SQLite::Exception, store.queue()->write([&](SQLite::Database &db) {
                RecordAccess::insert(db, link);
            }));
        }
        const QList<LinkItem> read = store.queue()->read([](SQLite::Database &db) { return RecordAccess::fetchAllLinks(db); });
        QCOMPARE(read.size(), stored.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            QCOMPARE(read[i].id, stored[i].id);
            QCOMPARE(read[i].label, stored[i].label);
            QCOMPARE(read[i].url, stored[i].url);
        }
        // Nothing stays active between accesses: the table can be dropped at once.
        store.queue()->unmanaged([](SQLite::Database &db) { db.exec("DROP TABLE linkItem"); });
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(killedWriterChild))
        runKilledWriter(qEnvironmentVariable(killedWriterChild));
    QCoreApplication app(argc, argv);
    StoreDurabilityTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storedurability.moc"

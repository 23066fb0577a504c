// The record types and how a record becomes a row and a row a record.

#include "TestStore.h"
#include "library/LinkType.h"
#include "library/RecordAccess.h"

#include <QSet>
#include <QtTest>

#include <SQLiteCpp/Exception.h>

#include <sqlite3.h>

#include <unordered_set>

// Lets QTest columns and QFETCH carry an optional LinkType. An empty optional marks text that must
// be refused.
Q_DECLARE_METATYPE(std::optional<LinkType>)

class RecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // Only the exact lower-case names file, url and unknown parse. Capitals, mixed case, a leading
    // blank, empty text or another word give no value.
    void linkTypeFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<LinkType>>("expected");
        QTest::newRow("file") << "file" << std::optional(LinkType::file);
        QTest::newRow("url") << "url" << std::optional(LinkType::url);
        QTest::newRow("unknown") << "unknown" << std::optional(LinkType::unknown);
        QTest::newRow("capitals") << "URL" << std::optional<LinkType>();
        QTest::newRow("mixed case") << "Url" << std::optional<LinkType>();
        QTest::newRow("empty") << "" << std::optional<LinkType>();
        QTest::newRow("blank around") << " url" << std::optional<LinkType>();
        QTest::newRow("other") << "web" << std::optional<LinkType>();
    }

    void linkTypeFromText()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<LinkType>, expected);
        QVERIFY(::linkTypeFromText(text) == expected);
        // Where parsing succeeds, linkTypeText must give back the very same text, so every
        // accepted name round-trips through both functions.
        if (expected)
            QCOMPARE(linkTypeText(*expected), text);
    }

    // Equality and both hashes take the id into account and treat label and color
    // case-sensitively. Changing any one of the three makes a different item, while an unchanged
    // copy hashes the same under qHash and std::hash.
    void categoryEqualityAndHash()
    {
        const CategoryItem a{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("#007AFF")};
        CategoryItem same = a;
        QVERIFY(a == same);
        QCOMPARE(qHash(a), qHash(same));
        QCOMPARE(std::hash<CategoryItem>()(a), std::hash<CategoryItem>()(same));

        CategoryItem lowerHex = a;
        lowerHex.color = QStringLiteral("#007aff");
        CategoryItem relabelled = a;
        relabelled.label = QStringLiteral("work");
        CategoryItem otherId = a;
        otherId.id = QUuid::createUuid();
        for (const CategoryItem &different : {lowerHex, relabelled, otherId})
            QVERIFY(!(a == different));

        // Five items where same equals a leave four in the QSet. The std set of a, same and
        // lowerHex keeps two.
        const QSet<CategoryItem> set{a, same, lowerHex, relabelled, otherId};
        QCOMPARE(set.size(), 4);
        const std::unordered_set<CategoryItem> stdSet{a, same, lowerHex};
        QCOMPARE(stdSet.size(), size_t(2));
    }

    // A link whose category member disagrees with the stored category is written and read back.
    // The read link has no category attached, and the category table holds only the original Work
    // item, so neither insert nor fetchAllLinks carries the category member.
    void linkRowHoldsTheFiveColumnsOnly()
    {
        TestStore store;
        const CategoryItem work{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("#007AFF")};
        // A category that differs from the stored one: were it written, it would show.
        const LinkItem link{QUuid::createUuid(), QStringLiteral("Docs"), QStringLiteral("https://docs.example"),
                            work.id, QDateTime::currentDateTimeUtc(),
                            CategoryItem{work.id, QStringLiteral("Elsewhere"), QStringLiteral("#FFFFFF")}};
        store.queue()->write([&](SQLite::Database &db) {
            RecordAccess::insert(db, work);
            RecordAccess::insert(db, link);
        });
        const QList<LinkItem> read =
            store.queue()->read([](SQLite::Database &db) { return RecordAccess::fetchAllLinks(db); });
        QCOMPARE(read.size(), 1);
        QVERIFY(!read.first().category);
        QCOMPARE(read.first().label, link.label);
        QCOMPARE(store.queue()->read([](SQLite::Database &db) { return RecordAccess::fetchAllCategories(db); }),
                 QList<CategoryItem>{work});
    }

    // An empty QString label and color must be stored as SQL text, not NULL. This is checked with
    // typeof through unmanaged access, and both read back as empty strings.
    void emptyTextsStayEmptyTexts()
    {
        TestStore store;
        const CategoryItem blank{QUuid::createUuid(), QString(), QString()};
        store.queue()->write([&](SQLite::Database &db) { RecordAccess::insert(db, blank); });
        QCOMPARE(store.queue()->unmanaged([](SQLite::Database &db) {
            return db.execAndGet("SELECT typeof(label) || ',' || typeof(color) FROM categoryItem").getString();
        }),
                 std::string("text,text"));
        const std::optional<CategoryItem> read =
            store.queue()->read([&](SQLite::Database &db) { return RecordAccess::fetchCategory(db, blank.id); });
        QVERIFY(read);
        QVERIFY(read->label.isEmpty());
        QVERIFY(read->color.isEmpty());
    }

    // Inserting a second category with the same id must throw SQLite::Exception with
    // SQLITE_CONSTRAINT; QFAIL is reached only if no exception occurs. The failed write must leave
    // the first row as the only one.
    void duplicateIdIsRefused()
    {
        TestStore store;
        const CategoryItem first{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("#007AFF")};
        store.queue()->write([&](SQLite::Database &db) { RecordAccess::insert(db, first); });
        try {
            store.queue()->write([&](SQLite::Database &db) {
                RecordAccess::insert(db, CategoryItem{first.id, QStringLiteral("Copy"), QStringLiteral("#FF3B30")});
            });
            QFAIL("a second row with the same id was stored");
        } catch (const SQLite::Exception &error) {
            QCOMPARE(error.getErrorCode(), SQLITE_CONSTRAINT);
        }
        QCOMPARE(store.queue()->read([](SQLite::Database &db) { return RecordAccess::fetchAllCategories(db); }),
                 QList<CategoryItem>{first});
    }

    // Update must rewrite every stored field of the row with the matching id and leave the other
    // link untouched. deleteLink must remove only that id.
    void updateAndDeleteAddressTheId()
    {
        TestStore store;
        const CategoryItem work{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("#007AFF")};
        const CategoryItem home{QUuid::createUuid(), QStringLiteral("Home"), QStringLiteral("#007AFF")};
        LinkItem link{QUuid::createUuid(), QStringLiteral("a"), QStringLiteral("u"), work.id,
                      QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5, 6), Qt::UTC), std::nullopt};
        const LinkItem other{QUuid::createUuid(), QStringLiteral("b"), QStringLiteral("v"), work.id,
                             QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5, 6), Qt::UTC), std::nullopt};
        store.queue()->write([&](SQLite::Database &db) {
            RecordAccess::insert(db, work);
            RecordAccess::insert(db, home);
            RecordAccess::insert(db, link);
            RecordAccess::insert(db, other);
        });
        link.label = QStringLiteral("A");
        link.url = QStringLiteral("U");
        link.categoryId = home.id;
        // Moving createdAt by one day checks that update writes the creation time too, not only
        // label, url and category.
        link.createdAt = link.createdAt.addDays(1);
        const CategoryItem renamed{work.id, QStringLiteral("Job"), QStringLiteral("#FF9500")};
        store.queue()->write([&](SQLite::Database &db) {
            RecordAccess::update(db, link);
            RecordAccess::update(db, renamed);
        });
        // The checks expect the edited link at index 0 and the other at index 1, so they depend on
        // the order fetchAllLinks returns.
        QList<LinkItem> read = store.queue()->read([](SQLite::Database &db) { return RecordAccess::fetchAllLinks(db); });
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(0).label, link.label);
        QCOMPARE(read.at(0).url, link.url);
        QCOMPARE(read.at(0).categoryId, home.id);
        QCOMPARE(read.at(0).createdAt, link.createdAt);
        QCOMPARE(read.at(1).label, other.label);
        QCOMPARE(read.at(1).createdAt, other.createdAt);
        QCOMPARE(store.queue()->read([&](SQLite::Database &db) { return RecordAccess::fetchCategory(db, work.id); }),
                 std::optional(renamed));

        store.queue()->write([&](SQLite::Database &db) { RecordAccess::deleteLink(db, link.id); });
        read = store.queue()->read([](SQLite::Database &db) { return RecordAccess::fetchAllLinks(db); });
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().id, other.id);
        // A freshly created id matches no row, so fetchCategory must return an empty optional.
        QVERIFY(!store.queue()->read(
            [](SQLite::Database &db) { return RecordAccess::fetchCategory(db, QUuid::createUuid()); }));
    }
};

QTEST_GUILESS_MAIN(RecordsTest)
#include "tst_records.moc"

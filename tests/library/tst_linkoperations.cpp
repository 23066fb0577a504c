// LinkViewModel's store operations: the joined read, adding with the automatic "Default"
// category, moving, relabelling, re-addressing and removing links, and the re-reads that the
// category notifications trigger.

#include "TestStore.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"
#include "library/RecordAccess.h"
#include "platform/NotificationCenter.h"

#include <QtTest>

#include <SQLiteCpp/Exception.h>

#include <sqlite3.h>

namespace {

int count(DatabaseQueue *queue, const char *table)
{
    return queue->unmanaged([&](SQLite::Database &db) {
        return db.execAndGet(std::string("SELECT count(*) FROM ") + table).getInt();
    });
}

CategoryItem category(const QString &label, const QString &color = QStringLiteral("#007AFF"))
{
    return {QUuid::createUuid(), label, color};
}

void insert(DatabaseQueue *queue, const QList<CategoryItem> &categories)
{
    queue->write([&](SQLite::Database &db) {
        for (const CategoryItem &item : categories)
            RecordAccess::insert(db, item);
    });
}

QList<QUuid> ids(const QList<LinkItem> &links)
{
    QList<QUuid> result;
    for (const LinkItem &link : links)
        result.append(link.id);
    return result;
}

// The links as a model that reads the store afresh lists them.
QList<LinkItem> freshRead(DatabaseQueue *queue)
{
    LinkViewModel reader(queue);
    reader.fetchLinks();
    return reader.links();
}

// Every field, the joined category included, in the same order.
void compareLinks(const QList<LinkItem> &actual, const QList<LinkItem> &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        const LinkItem &a = actual.at(i);
        const LinkItem &e = expected.at(i);
        QCOMPARE(a.id, e.id);
        QCOMPARE(a.label, e.label);
        QCOMPARE(a.url, e.url);
        QCOMPARE(a.categoryId, e.categoryId);
        QCOMPARE(a.createdAt, e.createdAt);
        QCOMPARE(a.category, e.category);
    }
}

const QStringList bothEvents{QStringLiteral("add_link_button_tapped"), QStringLiteral("link_created")};

// A store, its link model, and what the model prints and logs.
struct Fixture
{
    TestStore store;
    CapturedOutput out;
    RecordedEvents events;
    LinkViewModel links{store.queue()};
    QSignalSpy changed{&links, &LinkViewModel::linksChanged};

    DatabaseQueue *queue() const { return store.queue(); }
};

} // namespace

class LinkOperationsTest : public QObject
{
    Q_OBJECT

private slots:
    void joinedQueryText()
    {
        const QString query = QString::fromLatin1(LinkViewModel::joinedQuery);
        QCOMPARE(query.size(), 410);
        const QStringList lines = query.split(QLatin1Char('\n'));
        const QStringList expected{
            "    SELECT linkItem.id AS id, linkItem.label AS label, ",
            "            linkItem.url AS url,",
            "            linkItem.categoryId AS categoryId,",
            "            linkItem.createdAt AS createdAt,",
            "            categoryItem.id AS category_id, ",
            "            categoryItem.label AS category_label,",
            "            categoryItem.color as category_color",
            "    FROM linkItem",
            "    LEFT JOIN categoryItem ON linkItem.categoryId = categoryItem.id",
        };
        QCOMPARE(lines, expected);
    }

    void constructionReadsNothing()
    {
        Fixture f;
        QVERIFY(f.links.links().isEmpty());
        QVERIFY(f.links.selectedLabel().isEmpty());
        QVERIFY(f.links.selectedURL().isEmpty());
        QCOMPARE(f.links.dbQueue(), f.queue());
        f.links.fetchLinks();
        QCOMPARE(f.changed.size(), 1);
        QVERIFY(f.links.links().isEmpty());
        QCOMPARE(f.out.lines, QStringList());
    }

    // Which category a link added without one lands in, given the categories already stored.
    void addLinkFindsOrMakesDefault_data()
    {
        QTest::addColumn<QStringList>("labels");
        // Index into labels of the category that gets the link; -1: a new "Default".
        QTest::addColumn<int>("target");

        QTest::newRow("no category") << QStringList{} << -1;
        QTest::newRow("Default renamed") << QStringList{"Work"} << -1;
        QTest::newRow("one Default") << QStringList{"Work", "Default", "Home"} << 1;
        QTest::newRow("two Defaults: the first in table order") << QStringList{"Default", "Work", "Default"} << 0;
        QTest::newRow("lower-case default does not match") << QStringList{"default"} << -1;
        QTest::newRow("Default with a blank does not match") << QStringList{"Default "} << -1;
    }

    void addLinkFindsOrMakesDefault()
    {
        QFETCH(QStringList, labels);
        QFETCH(int, target);
        Fixture f;
        QList<CategoryItem> existing;
        for (int i = 0; i < labels.size(); ++i)
            // Ids that sort against table order, so that the lookup cannot lean on an index.
            existing.append({QUuid(0xffffffffu - uint(i), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), labels.at(i),
                             QStringLiteral("#34C759")});
        insert(f.queue(), existing);

        QVERIFY(f.links.addLink(QStringLiteral("Dropped"), QStringLiteral("https://example.com/a"), std::nullopt));
        QCOMPARE(f.out.lines, QStringList());
        QCOMPARE(f.events.names(), bothEvents);
        QCOMPARE(f.links.links().size(), 1);
        const LinkItem link = f.links.links().first();
        QCOMPARE(link.label, QStringLiteral("Dropped"));
        QCOMPARE(link.url, QStringLiteral("https://example.com/a"));

        const QList<CategoryItem> stored =
            f.queue()->read([](SQLite::Database &db) { return RecordAccess::fetchAllCategories(db); });
        if (target >= 0) {
            QCOMPARE(stored, existing);
            QCOMPARE(link.category, existing.at(target));
        } else {
            QCOMPARE(stored.size(), existing.size() + 1);
            QCOMPARE(stored.mid(0, existing.size()), existing);
            const CategoryItem made = stored.last();
            QCOMPARE(made.label, QStringLiteral("Default"));
            QCOMPARE(made.color, QStringLiteral("#007AFF"));
            QCOMPARE(link.categoryId, made.id);
            QCOMPARE(link.category, made);
        }

        // The next add finds the category that the first one made or chose.
        QVERIFY(f.links.addLink(QStringLiteral("Scanned"), QStringLiteral("b"), std::nullopt));
        QCOMPARE(count(f.queue(), "categoryItem"), existing.size() + (target >= 0 ? 0 : 1));
        QCOMPARE(f.links.links().at(1).categoryId, link.categoryId);
    }

    void addLinkWithCategoryUsesOnlyItsId()
    {
        Fixture f;
        const CategoryItem work = category(QStringLiteral("Work"), QStringLiteral("#FF3B30"));
        insert(f.queue(), {work});
        CategoryItem stale = work;
        stale.label = QStringLiteral("Old name");
        stale.color = QStringLiteral("#000000");
        QVERIFY(f.links.addLink(QStringLiteral(""), QStringLiteral(""), stale));
        QCOMPARE(f.out.lines, QStringList());
        QCOMPARE(count(f.queue(), "categoryItem"), 1);
        QCOMPARE(f.links.links().size(), 1);
        QCOMPARE(f.links.links().first().category, work);
        // Empty texts are stored as empty texts.
        QCOMPARE(f.links.links().first().label, QString(""));
        QCOMPARE(f.links.links().first().url, QString(""));
        QCOMPARE(f.queue()->unmanaged([](SQLite::Database &db) {
            return QString::fromStdString(db.execAndGet("SELECT typeof(label) || typeof(url) FROM linkItem").getString());
        }),
                 QStringLiteral("texttext"));
    }

    void linksKeepTableOrderAndTheirTimes()
    {
        Fixture f;
        const CategoryItem work = category(QStringLiteral("Work"));
        insert(f.queue(), {work});
        const QDateTime before = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 5; ++i)
            QVERIFY(f.links.addLink(QString::number(i), QStringLiteral("u"), i % 2 ? std::optional(work) : std::nullopt));
        const QDateTime after = QDateTime::currentDateTimeUtc();
        QCOMPARE(f.changed.size(), 5);
        QStringList labels;
        for (const LinkItem &link : f.links.links()) {
            labels.append(link.label);
            QVERIFY(link.createdAt >= before && link.createdAt <= after);
            QVERIFY(link.category);
        }
        QCOMPARE(labels, (QStringList{"0", "1", "2", "3", "4"}));
    }

    void addLinkToMissingCategoryChangesNothing()
    {
        Fixture f;
        QVERIFY(!f.links.addLink(QStringLiteral("Dropped"), QStringLiteral("u"), category(QStringLiteral("Gone"))));
        QCOMPARE(f.out.lines, QStringList{"Error adding link item: FOREIGN KEY constraint failed"});
        QCOMPARE(f.events.names(), QStringList{"add_link_button_tapped"});
        QCOMPARE(f.changed.size(), 0);
        QCOMPARE(count(f.queue(), "linkItem"), 0);
        QCOMPARE(count(f.queue(), "categoryItem"), 0);
    }

    // The "Default" made for a link goes with it when the link's own insert fails.
    void failedAddTakesBackTheDefaultItMade()
    {
        Fixture f;
        f.queue()->unmanaged([](SQLite::Database &db) {
            db.exec("CREATE TRIGGER refuse BEFORE INSERT ON linkItem BEGIN SELECT RAISE(ABORT, 'refused'); END");
        });
        QVERIFY(!f.links.addLink(QStringLiteral("Dropped"), QStringLiteral("u"), std::nullopt));
        QCOMPARE(f.out.lines, QStringList{"Error adding link item: refused"});
        QCOMPARE(f.events.names(), QStringList{"add_link_button_tapped"});
        QCOMPARE(count(f.queue(), "categoryItem"), 0);
        QCOMPARE(count(f.queue(), "linkItem"), 0);
    }

    // A read that cannot run at all keeps what was shown.
    void failedReadKeepsTheList()
    {
        Fixture f;
        QVERIFY(f.links.addLink(QString(1000, u'x'), QStringLiteral("u"), std::nullopt));
        const QList<QUuid> shown = ids(f.links.links());
        // The long label is now beyond what the connection hands out; short values still go in.
        f.queue()->unmanaged([](SQLite::Database &db) { sqlite3_limit(db.getHandle(), SQLITE_LIMIT_LENGTH, 500); });
        // Another program's write: the add cannot read only its own link, it reads them all.
        f.store.otherConnection()->exec("UPDATE linkItem SET url = 'v'");
        f.changed.clear();
        // Stored, though the re-read after it fails.
        QVERIFY(f.links.addLink(QStringLiteral("Second"), QStringLiteral("u"), std::nullopt));
        QCOMPARE(f.out.lines.size(), 1);
        QVERIFY2(f.out.lines.first().startsWith(QStringLiteral("Error fetching links with categories: ")),
                 qPrintable(f.out.lines.first()));
        QCOMPARE(f.changed.size(), 0);
        QCOMPARE(ids(f.links.links()), shown);
        QCOMPARE(count(f.queue(), "linkItem"), 2);
    }

    // Cannot come from the system's own writes; the link stays, without a category.
    void linkWhoseCategoryRowIsMissing()
    {
        Fixture f;
        const CategoryItem work = category(QStringLiteral("Work"));
        insert(f.queue(), {work});
        QVERIFY(f.links.addLink(QStringLiteral("Kept"), QStringLiteral("u"), work));
        const QUuid orphanCategory = QUuid::createUuid();
        f.queue()->unmanaged([&](SQLite::Database &db) {
            db.exec("PRAGMA foreign_keys = OFF");
            RecordAccess::insert(db, LinkItem{QUuid::createUuid(), QStringLiteral("Orphan"), QStringLiteral("u"),
                                              orphanCategory, QDateTime::currentDateTimeUtc(), std::nullopt});
            db.exec("PRAGMA foreign_keys = ON");
        });
        f.links.fetchLinks();
        QCOMPARE(f.out.lines, QStringList());
        QCOMPARE(f.links.links().size(), 2);
        QCOMPARE(f.links.links().at(0).category, work);
        QCOMPARE(f.links.links().at(1).label, QStringLiteral("Orphan"));
        QCOMPARE(f.links.links().at(1).categoryId, orphanCategory);
        QVERIFY(!f.links.links().at(1).category);
    }

    // Cannot come from the system's own writes: to the join, the 16-byte form of an id and its
    // text forms of either case are different values, though they read back as one UUID.
    void categoryIdsInTextFormJoinTheirOwnRows()
    {
        Fixture f;
        const QUuid id = QUuid::createUuid();
        const QString lower = id.toString(QUuid::WithoutBraces);
        f.queue()->unmanaged([&](SQLite::Database &db) {
            db.exec("PRAGMA foreign_keys = OFF");
            RecordAccess::insert(db, CategoryItem{id, QStringLiteral("Bytes"), QStringLiteral("#000001")});
            RecordAccess::execute(db, "INSERT INTO categoryItem (id, label, color) VALUES (?, 'Lower', '#000002')",
                                  {lower});
            const QList<StoredValue::Argument> categoryIds{id, lower, lower.toUpper(), id};
            for (const StoredValue::Argument &categoryId : categoryIds) {
                RecordAccess::execute(db,
                                      "INSERT INTO linkItem (id, label, url, categoryId, createdAt) "
                                      "VALUES (?, 'l', 'u', ?, '2024-01-01')",
                                      {QUuid::createUuid(), categoryId});
            }
            db.exec("PRAGMA foreign_keys = ON");
        });
        f.links.fetchLinks();
        QCOMPARE(f.out.lines, QStringList());
        const QList<LinkItem> &links = f.links.links();
        QCOMPARE(links.size(), 4);
        for (const LinkItem &link : links)
            QCOMPARE(link.categoryId, id);
        QCOMPARE(links.at(0).category, (CategoryItem{id, QStringLiteral("Bytes"), QStringLiteral("#000001")}));
        QCOMPARE(links.at(1).category, (CategoryItem{id, QStringLiteral("Lower"), QStringLiteral("#000002")}));
        QVERIFY(!links.at(2).category);
        QCOMPARE(links.at(3).category, links.at(0).category);
    }

    void categoryNotificationsReread()
    {
        Fixture f;
        const CategoryItem work = category(QStringLiteral("Work"));
        const CategoryItem home = category(QStringLiteral("Home"));
        insert(f.queue(), {work, home});
        QVERIFY(f.links.addLink(QStringLiteral("w1"), QStringLiteral("u"), work));
        QVERIFY(f.links.addLink(QStringLiteral("h1"), QStringLiteral("u"), home));
        QVERIFY(f.links.addLink(QStringLiteral("w2"), QStringLiteral("u"), work));

        f.queue()->write([&](SQLite::Database &db) {
            RecordAccess::update(db, CategoryItem{work.id, QStringLiteral("Job"), QStringLiteral("#FF9500")});
        });
        f.changed.clear();
        NotificationCenter::defaultCenter().post(QStringLiteral("CategoryUpdated"));
        QCOMPARE(f.changed.size(), 1);
        const CategoryItem renamed{work.id, QStringLiteral("Job"), QStringLiteral("#FF9500")};
        QCOMPARE(f.links.links().at(0).category, renamed);
        QCOMPARE(f.links.links().at(1).category, home);
        QCOMPARE(f.links.links().at(2).category, renamed);

        f.queue()->write([&](SQLite::Database &db) { RecordAccess::deleteCategory(db, work.id); });
        NotificationCenter::defaultCenter().post(QStringLiteral("CategoryDeleted"));
        QCOMPARE(f.changed.size(), 2);
        QCOMPARE(f.links.links().size(), 1);
        QCOMPARE(f.links.links().first().label, QStringLiteral("h1"));

        NotificationCenter::defaultCenter().post(QStringLiteral("SomethingElse"));
        QCOMPARE(f.changed.size(), 2);
        QCOMPARE(f.out.lines, QStringList());
    }

    // A screen shown again asks for the links; a store that nothing wrote since is not read,
    // and any write, by this connection or another program, is.
    void unchangedStoreIsNotReadAgain_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("byAnotherProgram");
        QTest::addColumn<bool>("changes");
        QTest::newRow("nothing written") << QString() << false << false;
        QTest::newRow("a read by another program") << QStringLiteral("SELECT count(*) FROM linkItem") << true << false;
        QTest::newRow("a label changed by another program") << QStringLiteral("UPDATE linkItem SET label = 'Other'")
                                                            << true << true;
        QTest::newRow("a link deleted by another program") << QStringLiteral("DELETE FROM linkItem") << true << true;
        QTest::newRow("a category renamed on this connection")
            << QStringLiteral("UPDATE categoryItem SET label = 'Renamed'") << false << true;
        QTest::newRow("a write that changed no row") << QStringLiteral("UPDATE linkItem SET label = 'x' WHERE 0")
                                                     << false << true;
    }

    void unchangedStoreIsNotReadAgain()
    {
        QFETCH(QString, sql);
        QFETCH(bool, byAnotherProgram);
        QFETCH(bool, changes);
        Fixture f;
        QVERIFY(f.links.addLink(QStringLiteral("First"), QStringLiteral("https://example.com/1"), std::nullopt));
        QVERIFY(f.links.addLink(QStringLiteral("Second"), QStringLiteral("https://example.com/2"), std::nullopt));
        f.links.fetchLinks();
        if (!sql.isEmpty()) {
            if (byAnotherProgram)
                f.store.otherConnection()->exec(sql.toStdString());
            else
                f.queue()->write([&](SQLite::Database &db) { db.exec(sql.toStdString()); });
        }
        f.changed.clear();
        f.links.fetchLinks();
        QCOMPARE(f.changed.size(), changes ? 1 : 0);
        compareLinks(f.links.links(), freshRead(f.queue()));
    }

    // After one add, move, relabel, re-address or removal the list is what a read of every link
    // gives (order, joined categories), also when another program wrote meanwhile, when a
    // "Default" had to be made and when a link's id is stored in text form.
    void oneChangeGivesWhatAFullReadGives_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("otherProgramWrites");
        const QStringList operations{"add", "add without category", "move", "relabel", "readdress", "remove",
                                     "remove missing", "move missing", "relabel missing"};
        const QStringList meanwhile{
            QString(),
            QStringLiteral("INSERT INTO linkItem (id, label, url, categoryId, createdAt) "
                           "SELECT randomblob(16), 'Theirs', 'https://theirs.example', categoryId, createdAt "
                           "FROM linkItem LIMIT 1"),
            QStringLiteral("UPDATE categoryItem SET color = '#FF3B30'"),
            QStringLiteral("DELETE FROM categoryItem WHERE label = 'Default'"),
            QStringLiteral("UPDATE linkItem SET id = upper(substr(hex(id), 1, 8) || '-' || substr(hex(id), 9, 4) "
                           "|| '-' || substr(hex(id), 13, 4) || '-' || substr(hex(id), 17, 4) || '-' "
                           "|| substr(hex(id), 21)) WHERE label = 'Third'"),
        };
        const QStringList names{"alone", "after another program added", "after another program recoloured",
                                "after another program deleted Default", "with a text id"};
        for (const QString &operation : operations) {
            for (qsizetype m = 0; m < meanwhile.size(); ++m)
                QTest::addRow("%s, %s", qPrintable(operation), qPrintable(names[m])) << operation << meanwhile[m];
        }
    }

    void oneChangeGivesWhatAFullReadGives()
    {
        QFETCH(QString, operation);
        QFETCH(QString, otherProgramWrites);
        Fixture f;
        const CategoryItem work = category(QStringLiteral("Work"), QStringLiteral("#34C759"));
        const CategoryItem home = category(QStringLiteral("Home"), QStringLiteral("#5856D6"));
        insert(f.queue(), {work, home});
        QVERIFY(f.links.addLink(QStringLiteral("First"), QStringLiteral("https://example.com/1"), work));
        QVERIFY(f.links.addLink(QStringLiteral("Second"), QStringLiteral("https://example.com/2"), std::nullopt));
        QVERIFY(f.links.addLink(QStringLiteral("Third"), QStringLiteral("https://example.com/3"), home));
        QVERIFY(f.links.addLink(QStringLiteral("Fourth"), QStringLiteral("https://example.com/4"), work));
        const QUuid second = f.links.links().at(1).id;
        if (!otherProgramWrites.isEmpty())
            f.store.otherConnection()->exec(otherProgramWrites.toStdString());
        f.changed.clear();
        const QList<LinkItem> before = f.links.links();
        const quint64 revision = f.links.linksRevision();

        const QUuid missing = QUuid::createUuid();
        const auto relabel = [](const QUuid &id) {
            return [id](SQLite::Database &db) { LinkViewModel::updateLinkLabel(db, QStringLiteral("Renamed"), id); };
        };
        if (operation == "add") {
            QVERIFY(f.links.addLink(QStringLiteral("New"), QStringLiteral("https://example.com/new"), home));
        } else if (operation == "add without category") {
            QVERIFY(f.links.addLink(QStringLiteral("New"), QStringLiteral("https://example.com/new"), std::nullopt));
        } else if (operation == "move") {
            f.links.updateLinkCategory(second, home.id);
        } else if (operation == "move missing") {
            f.links.updateLinkCategory(missing, home.id);
        } else if (operation == "relabel" || operation == "relabel missing") {
            const QUuid id = operation == "relabel" ? second : missing;
            QVERIFY(f.links.writeAndFetch("Failed to update label: ", relabel(id),
                                          LinkViewModel::LinkChange{LinkViewModel::LinkChange::updated, id}));
        } else if (operation == "readdress") {
            QVERIFY(f.links.writeAndFetch(
                "Failed to update url: ",
                [&](SQLite::Database &db) { LinkViewModel::updateLinkURL(db, QStringLiteral("https://moved"), second); },
                LinkViewModel::LinkChange{LinkViewModel::LinkChange::updated, second}));
        } else if (operation == "remove") {
            f.links.removeLink(second);
        } else {
            f.links.removeLink(missing);
        }
        QCOMPARE(f.out.lines, QStringList());
        QCOMPARE(f.changed.size(), 1);
        compareLinks(f.links.links(), freshRead(f.queue()));

        // A list that showed the previous links becomes the new ones by the change told with
        // them; after a full read there is none to tell.
        const std::optional<LinkViewModel::ListChange> change = f.links.changeSince(revision);
        QCOMPARE(change.has_value(), otherProgramWrites.isEmpty() && !operation.endsWith(QStringLiteral("missing")));
        QVERIFY(!f.links.changeSince(revision - 1));
        QVERIFY(!f.links.changeSince(std::nullopt));
        if (!change)
            return;
        const QList<LinkItem> &now = f.links.links();
        QList<LinkItem> patched = before;
        switch (change->kind) {
        case LinkViewModel::LinkChange::inserted:
            patched.insert(change->row, now.at(change->row));
            break;
        case LinkViewModel::LinkChange::removed:
            QCOMPARE(patched.at(change->row).id, second);
            patched.removeAt(change->row);
            break;
        case LinkViewModel::LinkChange::updated:
            QCOMPARE(patched.at(change->row).id, second);
            patched[change->row] = now.at(change->row);
            break;
        }
        compareLinks(patched, now);
    }

    void releasedModelHearsNoMore()
    {
        TestStore store;
        CapturedOutput out;
        {
            LinkViewModel gone(store.queue());
        }
        // The store is now broken for reads: a model still listening would print.
        store.queue()->unmanaged([](SQLite::Database &db) { db.exec("DROP TABLE linkItem"); });
        NotificationCenter::defaultCenter().post(QStringLiteral("CategoryUpdated"));
        NotificationCenter::defaultCenter().post(QStringLiteral("CategoryDeleted"));
        QCOMPARE(out.lines, QStringList());
    }

    void categoryViewModelChangesReachLinks()
    {
        Fixture f;
        CategoryViewModel categories(f.queue(), f.store.settings());
        QVERIFY(f.links.addLink(QStringLiteral("Dropped"), QStringLiteral("https://example.com"), std::nullopt));
        categories.fetchCategories();
        QCOMPARE(categories.categories().size(), 1);
        const QUuid id = categories.categories().first().id;
        categories.updateCategory(id, QStringLiteral("Work"));
        QCOMPARE(f.links.links().first().category->label, QStringLiteral("Work"));
        categories.updateCategoryColor(id, QStringLiteral("#34C759"));
        QCOMPARE(f.links.links().first().category->color, QStringLiteral("#34C759"));
        categories.removeCategory(id);
        QVERIFY(f.links.links().isEmpty());
        QCOMPARE(f.out.lines, QStringList());
    }

    void updateLinkCategory()
    {
        Fixture f;
        const CategoryItem work = category(QStringLiteral("Work"));
        const CategoryItem home = category(QStringLiteral("Home"));
        insert(f.queue(), {work, home});
        QVERIFY(f.links.addLink(QStringLiteral("a"), QStringLiteral("u"), work));
        QVERIFY(f.links.addLink(QStringLiteral("b"), QStringLiteral("u"), work));
        const QUuid first = f.links.links().first().id;
        f.changed.clear();

        f.links.updateLinkCategory(first, home.id);
        QCOMPARE(f.changed.size(), 1);
        QCOMPARE(f.links.links().at(0).category, home);
        QCOMPARE(f.links.links().at(1).category, work);

        // Moving to the category that it has writes the row unchanged and re-reads.
        f.links.updateLinkCategory(first, home.id);
        QCOMPARE(f.changed.size(), 2);
        QCOMPARE(f.links.links().at(0).category, home);

        // An unknown link is no failure.
        f.links.updateLinkCategory(QUuid::createUuid(), work.id);
        QCOMPARE(f.changed.size(), 3);
        QCOMPARE(f.out.lines, QStringList());

        f.links.updateLinkCategory(first, QUuid::createUuid());
        QCOMPARE(f.out.lines, QStringList{"Failed to update category: FOREIGN KEY constraint failed"});
        QCOMPARE(f.changed.size(), 3);
        const QList<LinkItem> stored =
            f.queue()->read([](SQLite::Database &db) { return RecordAccess::fetchAllLinks(db); });
        QCOMPARE(stored.first().categoryId, home.id);
    }

    void updateLinkLabelAndURL()
    {
        Fixture f;
        QVERIFY(f.links.addLink(QStringLiteral("a"), QStringLiteral("https://a.example"), std::nullopt));
        QVERIFY(f.links.addLink(QStringLiteral("b"), QStringLiteral("https://b.example"), std::nullopt));
        const LinkItem first = f.links.links().first();
        f.queue()->write([&](SQLite::Database &db) {
            LinkViewModel::updateLinkLabel(db, QStringLiteral("Renamed"), first.id);
            LinkViewModel::updateLinkURL(db, QStringLiteral("/home/user/notes.txt"), first.id);
            LinkViewModel::updateLinkLabel(db, QStringLiteral("nobody"), QUuid::createUuid());
        });
        f.links.fetchLinks();
        QCOMPARE(f.links.links().at(0).label, QStringLiteral("Renamed"));
        QCOMPARE(f.links.links().at(0).url, QStringLiteral("/home/user/notes.txt"));
        QCOMPARE(f.links.links().at(0).createdAt, first.createdAt);
        QCOMPARE(f.links.links().at(1).label, QStringLiteral("b"));
        QCOMPARE(f.links.links().at(1).url, QStringLiteral("https://b.example"));
        // The steps throw the database's error and leave the reporting to their caller.
        f.queue()->unmanaged([](SQLite::Database &db) {
            db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON linkItem BEGIN SELECT RAISE(ABORT, 'refused'); END");
        });
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, f.queue()->write([&](SQLite::Database &db) {
            LinkViewModel::updateLinkURL(db, QStringLiteral("x"), first.id);
        }));
        QCOMPARE(f.out.lines, QStringList());
    }

    void removeLinkTwice()
    {
        Fixture f;
        QVERIFY(f.links.addLink(QStringLiteral("a"), QStringLiteral("u"), std::nullopt));
        QVERIFY(f.links.addLink(QStringLiteral("b"), QStringLiteral("u"), std::nullopt));
        const QUuid first = f.links.links().first().id;
        f.changed.clear();
        f.links.removeLink(first);
        QCOMPARE(f.changed.size(), 1);
        QCOMPARE(f.links.links().size(), 1);
        QCOMPARE(f.links.links().first().label, QStringLiteral("b"));
        f.links.removeLink(first);
        QCOMPARE(f.changed.size(), 2);
        QCOMPARE(f.links.links().size(), 1);
        QCOMPARE(f.out.lines, QStringList());
        // The category stays when its last link goes.
        f.links.removeLink(f.links.links().first().id);
        QVERIFY(f.links.links().isEmpty());
        QCOMPARE(count(f.queue(), "categoryItem"), 1);
    }

    void removeLinkFailureIsPrinted()
    {
        Fixture f;
        QVERIFY(f.links.addLink(QStringLiteral("a"), QStringLiteral("u"), std::nullopt));
        const QList<QUuid> shown = ids(f.links.links());
        f.queue()->unmanaged([](SQLite::Database &db) {
            db.exec("CREATE TRIGGER refuse BEFORE DELETE ON linkItem BEGIN SELECT RAISE(ABORT, 'kept'); END");
        });
        f.changed.clear();
        f.links.removeLink(shown.first());
        QCOMPARE(f.out.lines, QStringList{"Error removing link item: kept"});
        QCOMPARE(f.changed.size(), 0);
        QCOMPARE(ids(f.links.links()), shown);
    }

    // The settings screen's import: several inserts, each its own write, then one re-read.
    void insertLinkAsAStep()
    {
        Fixture f;
        const CategoryItem work = category(QStringLiteral("Work"));
        insert(f.queue(), {work});
        f.queue()->write([&](SQLite::Database &db) { LinkViewModel::insertLink(db, work, "one", "https://one"); });
        f.queue()->write([&](SQLite::Database &db) { LinkViewModel::insertLink(db, std::nullopt, "two", "two.example"); });
        QCOMPARE(f.events.names(), (QStringList{"link_created", "link_created"}));
        QCOMPARE(f.changed.size(), 0);
        QCOMPARE(f.out.lines, QStringList());
        f.links.fetchLinks();
        QCOMPARE(f.links.links().size(), 2);
        QCOMPARE(f.links.links().at(0).category, work);
        QCOMPARE(f.links.links().at(1).category->label, QStringLiteral("Default"));
    }
};

QTEST_GUILESS_MAIN(LinkOperationsTest)
#include "tst_linkoperations.moc"

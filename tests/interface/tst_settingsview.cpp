// The settings screen: its layout at 350 wide, light and dark, at scale factors 1 and 2, the
// version line, the export, and the import with what it stores, logs, prints and shows.

#include "ScaledTestMain.h"
#include "ScriptedPicker.h"
#include "TestPalettes.h"
#include "TestStore.h"
#include "WidgetGrab.h"
#include "interface/Divider.h"
#include "interface/Environment.h"
#include "interface/LineLimitedLabel.h"
#include "interface/LinkImport.h"
#include "interface/SettingsView.h"
#include "interface/SystemColors.h"
#include "interface/ToastCenter.h"
#include "interface/ToastOverlay.h"
#include "library/CategoryViewModel.h"
#include "library/CsvExport.h"
#include "library/LinkViewModel.h"
#include "library/RecordAccess.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

namespace {

// The four-column header that the import expects, placed first by csv().
const QString header = QStringLiteral("Label,URL,Category,CreatedAt");
// The same text appears in the RAISE of refuseInsert's triggers, so refused writes print lines
// that end with it.
const QString refusal = QStringLiteral("refused by the test");

// Every row gets the date 01/02/2024, in the day/month/year form the import validates.
QString row(const QString &label, const QString &url, const QString &category)
{
    return QStringList{label, url, category, QStringLiteral("01/02/2024")}.join(QLatin1Char(','));
}

// The usage events for a number of created categories, in pairs, so categoryEvents(2) yields four
// names.
QStringList categoryEvents(int count)
{
    QStringList events;
    for (int i = 0; i < count; ++i)
        events << QStringLiteral("add_category_button_tapped") << QStringLiteral("category_created");
    return events;
}

// Likewise for links: each stored link logs a tap followed by a creation.
QStringList linkEvents(int count)
{
    QStringList events;
    for (int i = 0; i < count; ++i)
        events << QStringLiteral("add_link_button_tapped") << QStringLiteral("link_created");
    return events;
}

// SQLite commit hook. It counts each commit on the connection, and returning 0 lets the commit go
// ahead, where a non-zero return would turn it into a rollback.
int countCommit(void *commits)
{
    ++*static_cast<int *>(commits);
    return 0;
}

// The store refuses to read the link table, as a damaged or locked file would.
int refuseLinkReads(void *, int action, const char *table, const char *, const char *, const char *)
{
    // Denies only reads of the link table and allows every other action. The table name can be
    // null for some actions, hence the null check before comparing.
    return action == SQLITE_READ && table && qstrcmp(table, "linkItem") == 0 ? SQLITE_DENY : SQLITE_OK;
}

// A store with the categories "Default", "Work" and "Home", "Work" selected and no links; the
// shared objects on it; the screen; and what the import prints, logs and commits from then on.
class Fixture
{
public:
    // Setup order matters. Categories are added and "Work" selected before the view exists. The
    // commit hook is installed only afterwards, and the events and output are cleared, so every
    // counter starts from zero for the test's own action.
    explicit Fixture(const BundleInfo &bundleInfo = BundleInfo())
        : links(store.queue(), nullptr, &picker)
        , categories(store.queue(), store.settings())
        , environment{&links, &categories, nullptr, &toasts}
    {
        // Reads the store's existing categories before adding to them.
        categories.fetchCategories();
        categories.addCategory(QStringLiteral("Work"));
        categories.addCategory(QStringLiteral("Home"));
        categories.selectCategory(category(QStringLiteral("Work")));
        links.fetchLinks();
        view = std::make_unique<SettingsView>(environment, nullptr, bundleInfo);
        store.queue()->unmanaged(
            [this](SQLite::Database &db) { sqlite3_commit_hook(db.getHandle(), &countCommit, &commits); });
        events.sink.names.clear();
        output.lines.clear();
    }

    CategoryItem category(const QString &label) const
    {
        for (const CategoryItem &item : categories.categories()) {
            if (item.label == label)
                return item;
        }
        // qFatal aborts the run, so a missing label never comes back as an empty item.
        qFatal("no category %s", qPrintable(label));
    }

    QStringList categoryLabels() const
    {
        QStringList labels;
        for (const CategoryItem &item : categories.categories())
            labels << item.label;
        return labels;
    }

    QString writeFile(const QByteArray &content)
    {
        // Each call numbers its file (import-1.csv, import-2.csv and so on), so repeated imports
        // in one test never overwrite each other.
        const QString path = files.filePath(QStringLiteral("import-%1.csv").arg(++written));
        QFile file(path);
        // A short write counts as a failure, just like a failed open.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Presses "Import CSV", answers the dialog with the file and waits until the import is done
    // and its toast, if any, is set.
    bool importFile(const QByteArray &content)
    {
        // ScriptedPicker hands this path to the import dialog as the chosen file.
        picker.answer = writeFile(content);
        return pressImport();
    }

    bool pressImport()
    {
        // The current call count lets the wait below end on exactly one more dialog.
        const int calls = picker.importCalls;
        view->importButton()->click();
        // The dialog, the checks and the completion run in one later turn of the event loop.
        if (!QTest::qWaitFor([&] { return picker.importCalls == calls + 1; }))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

    // The store refuses a row with this label in the table, as a full disk would refuse any.
    void refuseInsert(const char *table, const char *label)
    {
        store.queue()->unmanaged([&](SQLite::Database &db) {
            // For example, refuseInsert("linkItem", "Refused") makes a TEMP trigger named
            // refuse_linkItem that aborts inserts whose label is 'Refused'. Being TEMP, it lives
            // on this connection only.
            db.exec(std::string("CREATE TEMP TRIGGER refuse_") + table + " BEFORE INSERT ON " + table
                    + " WHEN NEW.label = '" + label + "' BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
        });
        // Making the trigger was a commit of its own.
        commits = 0;
    }

    QString toast(ToastType type) const
    {
        // Returns the message only while a toast is shown with the asked type, and an empty string
        // otherwise. Asking for the wrong type therefore fails the comparison.
        return toasts.showToast() && toasts.toastType() == type ? toasts.toastMessage() : QString();
    }

    // Declaration order is construction order: links takes the picker's address and environment
    // takes the view models', so those come first.
    TestStore store;
    CapturedOutput output;
    RecordedEvents events;
    ScriptedPicker picker;
    LinkViewModel links;
    CategoryViewModel categories;
    ToastCenter toasts;
    Environment environment;
    std::unique_ptr<SettingsView> view;
    // QTemporaryDir removes the written files when the fixture is destroyed.
    QTemporaryDir files;
    int written = 0;
    // Incremented by countCommit from the hook installed at the end of the constructor.
    int commits = 0;
};

QByteArray csv(const QStringList &rows)
{
    // Joins the header and rows with newlines into UTF-8. csv({}) is the header line alone.
    return (QStringList{header} + rows).join(QLatin1Char('\n')).toUtf8();
}

} // namespace

class SettingsViewTest : public QObject
{
    Q_OBJECT

private slots:
    void importStoresWhatTheFileHolds_data()
    {
        QTest::addColumn<QStringList>("rows");
        // The categories expected to be appended after the existing ones, in the order the file
        // first names them.
        QTest::addColumn<QStringList>("newCategories");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("linkCategories");

        // A header with no rows changes nothing, and "Work" stays selected.
        QTest::newRow("header only") << QStringList() << QStringList() << "Work" << QStringList();
        QTest::newRow("existing categories")
            << QStringList{row("A", "https://a.example.com", "Home"), row("B", "b.example.com", "Work"),
                           row("C", "https://c.example.com/x?y=1", "Default")}
            << QStringList() << "Work" << QStringList{"Home", "Work", "Default"};
        // "Reading" appears twice but is added once, and both of its links share it.
        QTest::newRow("one new label twice")
            << QStringList{row("A", "https://a.example.com", "Reading"), row("B", "https://b.example.com", "Home"),
                           row("C", "https://c.example.com", "Reading")}
            << QStringList{"Reading"} << "Reading" << QStringList{"Reading", "Home", "Reading"};
        // "Music" is the last category added, so it becomes selected even though a later row names
        // "Reading" again.
        QTest::newRow("two new labels")
            << QStringList{row("A", "https://a.example.com", "Reading"), row("B", "https://b.example.com", "Music"),
                           row("C", "https://c.example.com", "Reading")}
            << QStringList{"Reading", "Music"} << "Music" << QStringList{"Reading", "Music", "Reading"};
        // Labels are matched by case: "work" is added as a new category beside "Work".
        QTest::newRow("label differing in case")
            << QStringList{row("A", "https://a.example.com", "work")} << QStringList{"work"} << "work"
            << QStringList{"work"};
    }

    // New categories are added once each and the last one selected; every link is stored in its
    // category, logged as a typed link is, the links committed together; the list is re-read once.
    void importStoresWhatTheFileHolds()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, newCategories);
        QFETCH(QString, selected);
        QFETCH(QStringList, linkCategories);
        Fixture fixture;
        const QStringList before = fixture.categoryLabels();
        QSignalSpy reread(&fixture.links, &LinkViewModel::linksChanged);

        QVERIFY(fixture.importFile(csv(rows)));

        // New labels are appended after the existing ones.
        QCOMPARE(fixture.categoryLabels(), before + newCategories);
        QVERIFY(fixture.categories.selectedCategory());
        QCOMPARE(fixture.categories.selectedCategory()->label, selected);
        QStringList stored;
        for (const LinkItem &link : fixture.links.links()) {
            QVERIFY(link.category);
            QCOMPARE(link.category->id, link.categoryId);
            stored << link.category->label;
        }
        QCOMPARE(stored, linkCategories);
        // Each new category is its own commit, plus one for all the links. "two new labels" gives
        // 2 + 1 = 3, and "header only" gives 0.
        QCOMPARE(fixture.commits, int(newCategories.size()) + (rows.isEmpty() ? 0 : 1));
        // All category events come before any link event.
        QCOMPARE(fixture.events.names(), categoryEvents(int(newCategories.size())) + linkEvents(int(rows.size())));
        // The links are re-read once, and not at all when the file had no rows.
        QCOMPARE(reread.count(), rows.isEmpty() ? 0 : 1);
        QCOMPARE(fixture.output.lines, QStringList());
        QCOMPARE(fixture.toast(ToastType::success), QLatin1String(LinkImport::successMessage));
    }

    // Each link is stored as a new one: its own id and the time of the import, not the file's.
    void storedLinksAreNewLinks()
    {
        Fixture fixture;
        const CategoryItem work = fixture.category(QStringLiteral("Work"));
        // A file date far from now, so keeping it would fail the window check below.
        const QDateTime fileDate = QDate(2001, 2, 3).startOfDay(Qt::UTC);
        QList<LinkItem> imported;
        for (int i = 0; i < 3; ++i) {
            // Each imported item carries a fresh id that the stored link must not reuse.
            imported.append(LinkItem{QUuid::createUuid(), QStringLiteral("Link %1").arg(i),
                                     QStringLiteral("https://example.com/%1").arg(i), work.id, fileDate, work});
        }
        // One millisecond of slack on either side of the call.
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        // Calls the completion directly, without the dialog or the parsing.
        LinkImport::complete(fixture.environment, CsvImportSuccess{imported, fixture.categories.categories()});
        const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);

        const QList<LinkItem> &stored = fixture.links.links();
        QCOMPARE(stored.size(), imported.size());
        QSet<QUuid> ids;
        for (qsizetype i = 0; i < stored.size(); ++i) {
            QCOMPARE(stored[i].label, imported[i].label);
            QCOMPARE(stored[i].url, imported[i].url);
            QCOMPARE(stored[i].categoryId, work.id);
            QVERIFY2(stored[i].createdAt >= before && stored[i].createdAt <= after,
                     qPrintable(stored[i].createdAt.toString(Qt::ISODateWithMs)));
            // No stored id equals any imported one.
            for (const LinkItem &link : imported)
                QVERIFY(stored[i].id != link.id);
            ids.insert(stored[i].id);
        }
        // The set is as large as the list, so every stored id is distinct.
        QCOMPARE(ids.size(), stored.size());
    }

    void failedImportStoresNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // A file holding only blank lines, with mixed line endings, counts as empty.
        QTest::newRow("empty file") << QByteArray("\r\n\n") << "CSV file is empty";
        // A three-column header is rejected as a whole, so the row after it is never checked.
        QTest::newRow("three-column header") << QByteArray("Label,URL,Category\nA,https://a.example.com,Work,01/02/2024")
                                             << "Invalid CSV format: expected 4 columns";
        QTest::newRow("rows that fail the checks")
            << csv({row("A", "https://a.example.com", "Reading"), row("", "https://b.example.com", "Work"),
                    "C,https://c.example.com,Work,2024-02-01", "D,https://d.example.com",
                    row("E", "https://e.example.com", "")})
            << "Validation errors:\n"
               "Line 3: Label cannot be empty\n"
               "Line 4: Invalid date format (expected dd/MM/yyyy)\n"
               "Line 5: Invalid number of columns (expected 4, got 2)\n"
               "Line 6: Category label cannot be empty";
    }

    // The whole description goes to the toast and, after "Error:" and two blanks, to the output.
    void failedImportStoresNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        Fixture fixture;
        const QStringList before = fixture.categoryLabels();

        QVERIFY(fixture.importFile(content));

        QCOMPARE(fixture.toast(ToastType::error), message);
        QCOMPARE(fixture.output.lines, QStringList{QStringLiteral("Error:  ") + message});
        // Zero commits shows that nothing from the valid row was written either.
        QCOMPARE(fixture.commits, 0);
        QCOMPARE(fixture.categoryLabels(), before);
        QCOMPARE(fixture.categories.selectedCategory()->label, QStringLiteral("Work"));
        QCOMPARE(fixture.events.names(), QStringList());
        fixture.links.fetchLinks();
        QCOMPARE(fixture.links.links().size(), 0);
    }

    void cancelledDialogDoesNothing()
    {
        Fixture fixture;
        // A nullopt answer stands for a cancelled dialog.
        fixture.picker.answer = std::nullopt;
        // Still true, since the picker was called once.
        QVERIFY(fixture.pressImport());
        QVERIFY(!fixture.toasts.showToast());
        QCOMPARE(fixture.output.lines, QStringList());
        QCOMPARE(fixture.events.names(), QStringList());
        QCOMPARE(fixture.commits, 0);
    }

    // A link the store refuses is printed and skipped; the others are stored, and the toast says
    // how many did not make it.
    void refusedLinkIsSkippedAlone()
    {
        Fixture fixture;
        // Only the label "Refused" is refused, so the other rows still insert.
        fixture.refuseInsert("linkItem", "Refused");

        QVERIFY(fixture.importFile(csv({row("A", "https://a.example.com", "Reading"),
                                        row("Refused", "https://b.example.com", "Home"),
                                        row("C", "https://c.example.com", "Reading")})));

        QStringList stored;
        for (const LinkItem &link : fixture.links.links())
            stored << link.label + QLatin1Char('/') + link.category->label;
        QCOMPARE(stored, (QStringList{"A/Reading", "C/Reading"}));
        QCOMPARE(fixture.output.lines, QStringList{QStringLiteral("Error adding link item: ") + refusal});
        QCOMPARE(fixture.toast(ToastType::error), QStringLiteral("Could not import 1 of 3 links"));
        // Two commits: one for the new "Reading" category and one for the links.
        QCOMPARE(fixture.commits, 2);
        // The refused link logs its tap but no creation, after Reading's category pair and the
        // first link's pair.
        QCOMPARE(fixture.events.names(), categoryEvents(1) + linkEvents(1)
                                             + QStringList{QStringLiteral("add_link_button_tapped")} + linkEvents(1));
    }

    // A new category the store refuses is printed; its links go to "Default", and the toast says so.
    void refusedCategoryFilesItsLinksUnderDefault()
    {
        Fixture fixture;
        // Refuses the new category "Broken", while "Home" already exists.
        fixture.refuseInsert("categoryItem", "Broken");
        const QStringList before = fixture.categoryLabels();

        QVERIFY(fixture.importFile(csv({row("A", "https://a.example.com", "Broken"),
                                        row("B", "https://b.example.com", "Home"),
                                        row("C", "https://c.example.com", "Broken")})));

        // Nothing is added, so the selection stays on "Work".
        QCOMPARE(fixture.categoryLabels(), before);
        QCOMPARE(fixture.categories.selectedCategory()->label, QStringLiteral("Work"));
        QStringList stored;
        for (const LinkItem &link : fixture.links.links())
            stored << link.label + QLatin1Char('/') + link.category->label;
        // Both of Broken's links fall back to "Default", and the toast counts those two.
        QCOMPARE(stored, (QStringList{"A/Default", "B/Home", "C/Default"}));
        QCOMPARE(fixture.output.lines, QStringList{QStringLiteral("Error adding category: ") + refusal});
        QCOMPARE(fixture.toast(ToastType::error),
                 QStringLiteral("Could not add 1 new category: 2 links were filed under Default"));
    }

    // A refused new category among others fails alone: the others are added, the last one added
    // is selected, the categories are re-read once, and only the refused one's links go to
    // "Default".
    void refusedCategoryAmongNewOnesFailsAlone_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("toast");

        // With "Music" refused, "Reading" and "Films" are added and "Films", added last, is
        // selected. Music's rows B and D go to "Default", which makes 2 links.
        QTest::newRow("in the middle") << "Music" << QStringList{"Reading", "Films"} << "Films"
                                       << QStringList{"A/Reading", "B/Default", "C/Films", "D/Default"}
                                       << "Could not add 1 new category: 2 links were filed under Default";
        // With "Films" refused, "Music" is the last one added and is selected, and only row C goes
        // to "Default".
        QTest::newRow("last") << "Films" << QStringList{"Reading", "Music"} << "Music"
                              << QStringList{"A/Reading", "B/Music", "C/Default", "D/Music"}
                              << "Could not add 1 new category: 1 link was filed under Default";
    }

    void refusedCategoryAmongNewOnesFailsAlone()
    {
        QFETCH(QString, refused);
        QFETCH(QStringList, added);
        QFETCH(QString, selected);
        QFETCH(QStringList, stored);
        QFETCH(QString, toast);
        Fixture fixture;
        // qPrintable's buffer lives until the end of this statement, which is long enough for the
        // call.
        fixture.refuseInsert("categoryItem", qPrintable(refused));
        const QStringList before = fixture.categoryLabels();
        // Created after setup, so it counts only the import's single re-read of the categories.
        QSignalSpy reread(&fixture.categories, &CategoryViewModel::categoriesChanged);

        QVERIFY(fixture.importFile(csv({row("A", "https://a.example.com", "Reading"),
                                        row("B", "https://b.example.com", "Music"),
                                        row("C", "https://c.example.com", "Films"),
                                        row("D", "https://d.example.com", "Music")})));

        QCOMPARE(fixture.categoryLabels(), before + added);
        QCOMPARE(reread.count(), 1);
        QCOMPARE(fixture.categories.selectedCategory()->label, selected);
        QCOMPARE(fixture.categories.curCategoryLabel(), selected);
        // The selection is saved under SELECTED_CATEGORY_KEY as the id in upper case, without
        // braces.
        QCOMPARE(fixture.store.settings()->value(QLatin1String(CategoryViewModel::SELECTED_CATEGORY_KEY)).toString(),
                 fixture.categories.selectedCategory()->id.toString(QUuid::WithoutBraces).toUpper());
        QStringList links;
        for (const LinkItem &link : fixture.links.links())
            links << link.label + QLatin1Char('/') + link.category->label;
        QCOMPARE(links, stored);
        QCOMPARE(fixture.output.lines, QStringList{QStringLiteral("Error adding category: ") + refusal});
        const QStringList refusedEvents{QStringLiteral("add_category_button_tapped")};
        // A refused "Music" gives Reading's pair, Music's lone tap, then Films's pair. A refused
        // "Films" gives two pairs, then its tap. The link events come after all of them.
        QCOMPARE(fixture.events.names(), refused == QLatin1String("Music")
                                             ? categoryEvents(1) + refusedEvents + categoryEvents(1) + linkEvents(4)
                                             : categoryEvents(2) + refusedEvents + linkEvents(4));
        QCOMPARE(fixture.toast(ToastType::error), toast);
    }

    // A large file is committed a few thousand links at a time; each link still has its own
    // outcome: a refused one is printed and skipped alone, wherever it falls in a batch, and the
    // others are stored in the file's order with their usage events.
    void largeImportCommitsInBatches_data()
    {
        QTest::addColumn<QList<int>>("refusedRows");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("linkCommits");
        // The counts fit batches of 2000 rows: 4500 rows make 3 link commits and 4000 rows make 2.
        QTest::newRow("none refused") << QList<int>{} << 4500 << 3;
        // Row 0 opens the first batch, 1999 closes it, and 2000 opens the second.
        QTest::newRow("first and last of a batch") << QList<int>{0, 1999, 2000} << 4500 << 3;
        // A refusal as the very last row still lets its batch commit, so there are still 2
        // commits.
        QTest::newRow("the last row") << QList<int>{3999} << 4000 << 2;
    }

    void largeImportCommitsInBatches()
    {
        QFETCH(QList<int>, refusedRows);
        QFETCH(int, rowCount);
        QFETCH(int, linkCommits);
        Fixture fixture;
        fixture.refuseInsert("linkItem", "Refused");
        QStringList rows;
        QStringList expectedLabels;
        QStringList expectedEvents;
        for (int i = 0; i < rowCount; ++i) {
            const bool refused = refusedRows.contains(i);
            // Refused positions get the label the trigger matches, and every other row gets a
            // unique one.
            const QString label = refused ? QStringLiteral("Refused") : QStringLiteral("Link %1").arg(i);
            rows << row(label, QStringLiteral("https://example.com/%1").arg(i), QStringLiteral("Home"));
            if (!refused)
                expectedLabels << label;
            // A refused row still logs its tap, but no creation.
            expectedEvents << (refused ? QStringList{QStringLiteral("add_link_button_tapped")} : linkEvents(1));
        }

        QVERIFY(fixture.importFile(csv(rows)));

        QStringList stored;
        for (const LinkItem &link : fixture.links.links())
            stored << link.label;
        QCOMPARE(stored, expectedLabels);
        QCOMPARE(fixture.commits, linkCommits);
        QCOMPARE(fixture.events.names(), expectedEvents);
        QCOMPARE(fixture.output.lines,
                 QStringList(refusedRows.size(), QStringLiteral("Error adding link item: ") + refusal));
        if (refusedRows.isEmpty())
            QCOMPARE(fixture.toast(ToastType::success), QLatin1String(LinkImport::successMessage));
        else
            QCOMPARE(fixture.toast(ToastType::error),
                     QStringLiteral("Could not import %1 of %2 links").arg(refusedRows.size()).arg(rowCount));
    }

    // Another program holds the store's write lock: the first write it refuses ends the import,
    // which stores nothing more, prints that one refusal and says how many links were not
    // imported, instead of waiting for the lock once per row.
    void busyStoreEndsTheImport_data()
    {
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("toast");
        QTest::newRow("known categories") << QStringList{"Home", "Work"} << "Error adding link item: "
                                          << "Could not import 20 of 20 links";
        QTest::newRow("new categories") << QStringList{"Reading", "Films", "Home"} << "Error adding category: "
                                        << "Could not import 20 of 20 links and 2 new categories";
    }

    void busyStoreEndsTheImport()
    {
        QFETCH(QStringList, categories);
        QFETCH(QString, printed);
        QFETCH(QString, toast);
        Fixture fixture;
        const QStringList before = fixture.categoryLabels();
        // A 20 ms busy timeout makes a write give up quickly while the lock is held.
        fixture.store.queue()->unmanaged([](SQLite::Database &db) { db.setBusyTimeout(20); });
        const std::unique_ptr<SQLite::Database> other = fixture.store.otherConnection();
        // BEGIN IMMEDIATE on the second connection takes the write lock until the ROLLBACK below.
        other->exec("BEGIN IMMEDIATE");
        QStringList rows;
        for (int i = 0; i < 20; ++i)
            rows << row(QStringLiteral("Link %1").arg(i), QStringLiteral("https://example.com/%1").arg(i),
                        categories[i % categories.size()]);

        QVERIFY(fixture.importFile(csv(rows)));
        // Releases the lock, so the checks and the fixture's teardown are not blocked.
        other->exec("ROLLBACK");

        // Exactly one line, because the first refused write ends the import.
        QCOMPARE(fixture.output.lines.size(), 1);
        // With new categories, the first refused write is a category insert, so the category
        // prefix is printed. Only the prefix is compared.
        QVERIFY2(fixture.output.lines.first().startsWith(printed), qPrintable(fixture.output.lines.first()));
        QCOMPARE(fixture.toast(ToastType::error), toast);
        // Nothing is committed, neither categories nor links.
        QCOMPARE(fixture.commits, 0);
        QCOMPARE(fixture.categoryLabels(), before);
        fixture.links.fetchLinks();
        QCOMPARE(fixture.links.links().size(), 0);
    }

    void failureMessages_data()
    {
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("failedLinks");
        QTest::addColumn<int>("failedCategories");
        QTest::addColumn<int>("underDefault");
        QTest::addColumn<QString>("message");
        // "link" is singular when the total is one.
        QTest::newRow("the only link") << 1 << 1 << 0 << 0 << "Could not import 1 of 1 link";
        // When links failed, the message counts them and adds the failed categories. The
        // under-Default count does not appear.
        QTest::newRow("links and a category")
            << 10 << 4 << 1 << 2 << "Could not import 4 of 10 links and 1 new category";
        QTest::newRow("links and categories")
            << 10 << 10 << 3 << 2 << "Could not import 10 of 10 links and 3 new categories";
        // With no failed links, the message names the failed categories and how many links went to
        // "Default", here in the singular.
        QTest::newRow("one category, one link")
            << 3 << 0 << 1 << 1 << "Could not add 1 new category: 1 link was filed under Default";
        QTest::newRow("categories")
            << 9 << 0 << 2 << 5 << "Could not add 2 new categories: 5 links were filed under Default";
    }

    void failureMessages()
    {
        QFETCH(int, links);
        QFETCH(int, failedLinks);
        QFETCH(int, failedCategories);
        QFETCH(int, underDefault);
        QFETCH(QString, message);
        // failureMessage depends only on its four counts, so no fixture is needed.
        QCOMPARE(LinkImport::failureMessage(links, failedLinks, failedCategories, underDefault), message);
    }

    // The links are stored even when the one re-read after them fails: the failure is printed and
    // the list stays as it was.
    void failedRereadIsPrinted()
    {
        Fixture fixture;
        // The authorizer denies only reads of the link table, so the inserts go through and only
        // the re-read fails.
        fixture.store.queue()->unmanaged(
            [](SQLite::Database &db) { sqlite3_set_authorizer(db.getHandle(), &refuseLinkReads, nullptr); });
        QSignalSpy reread(&fixture.links, &LinkViewModel::linksChanged);

        QVERIFY(fixture.importFile(
            csv({row("A", "https://a.example.com", "Home"), row("B", "https://b.example.com", "Work")})));

        QCOMPARE(fixture.output.lines.size(), 1);
        QVERIFY2(fixture.output.lines.first().startsWith(QLatin1String("Error fetching links with categories: ")),
                 qPrintable(fixture.output.lines.first()));
        // No linksChanged signal is emitted, because the failed read leaves the list as it was.
        QCOMPARE(reread.count(), 0);
        QCOMPARE(fixture.links.links().size(), 0);
        // One commit for the links; both of their categories already exist.
        QCOMPARE(fixture.commits, 1);
        // The import itself still reports success.
        QCOMPARE(fixture.toast(ToastType::success), QLatin1String(LinkImport::successMessage));
        // Removing the authorizer lets a new read show that both links were stored.
        fixture.store.queue()->unmanaged(
            [](SQLite::Database &db) { sqlite3_set_authorizer(db.getHandle(), nullptr, nullptr); });
        fixture.links.fetchLinks();
        QCOMPARE(fixture.links.links().size(), 2);
    }

    // A file that cannot be written is shown as an error toast with the printed line's text; a
    // written file and a cancelled dialog show nothing.
    void exportShowsOnlyAFailure_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("fails");
        QTest::newRow("written") << "tovik-links.csv" << false;
        // The target's folder does not exist, so the file cannot be created.
        QTest::newRow("folder missing") << "no-such-folder/tovik-links.csv" << true;
        // The path names the folder the test creates, so the file cannot be written there.
        QTest::newRow("a folder in its place") << "folder" << true;
        QTest::newRow("cancelled") << "" << false;
    }

    void exportShowsOnlyAFailure()
    {
        QFETCH(QString, target);
        QFETCH(bool, fails);
        Fixture fixture;
        // Makes the folder that the "a folder in its place" row points at.
        QVERIFY(QDir(fixture.files.path()).mkdir(QStringLiteral("folder")));
        if (!target.isEmpty())
            fixture.picker.answer = fixture.files.filePath(target);

        fixture.view->exportButton()->click();
        // Waits until the export dialog has been asked once.
        QTRY_COMPARE(fixture.picker.exportCalls, 1);
        // One more turn lets the write and any toast finish.
        QCoreApplication::processEvents();
        if (!fails) {
            QVERIFY(!fixture.toasts.showToast());
            return;
        }
        QCOMPARE(fixture.output.lines.size(), 1);
        QVERIFY(fixture.output.lines.first().startsWith(QLatin1String("Failed to write CSV: ")));
        // The toast shows exactly the printed line.
        QCOMPARE(fixture.toast(ToastType::error), fixture.output.lines.first());
    }

    // The file holds the links as they were when the button was pressed, and no toast is shown.
    void exportWritesTheLinksAsAtThePress()
    {
        Fixture fixture;
        const CategoryItem home = fixture.category(QStringLiteral("Home"));
        QVERIFY(fixture.links.addLink(QStringLiteral("First"), QStringLiteral("https://a.example.com"), home));
        // A label holding a comma and quotes, with no category, checks the file against
        // CsvExport's quoting.
        QVERIFY(fixture.links.addLink(QStringLiteral("Second, \"quoted\""), QStringLiteral("b.example.com"), std::nullopt));
        // The expected text is taken before the press.
        const QString expected = CsvExport::text(fixture.links.links());
        const QString path = fixture.files.filePath(QStringLiteral("tovik-links.csv"));
        fixture.picker.answer = path;

        fixture.view->exportButton()->click();
        // Added after the press but before the dialog is answered. Its absence from the file shows
        // that the links were taken at the press.
        QVERIFY(fixture.links.addLink(QStringLiteral("Later"), QStringLiteral("https://c.example.com"), home));
        QTRY_COMPARE(fixture.picker.exportCalls, 1);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), expected);
        QCoreApplication::processEvents();
        QVERIFY(!fixture.toasts.showToast());
    }

    // From the keyboard alone: the window opens with the focus on "Import CSV", its frame in the
    // focus colour already showing; Tab moves between the two buttons, Return, Enter and Space
    // press them, and Escape closes the window. In light and dark palettes.
    void keyboardAlone_data() { TestPalettes::addRows(); }

    void keyboardAlone()
    {
        QFETCH(QPalette, palette);
        TestPalettes::ApplicationPalette applied(palette);
        Fixture fixture;
        SettingsView *view = fixture.view.get();
        view->show();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view));
        QPushButton *import = view->importButton();
        QPushButton *exportButton = view->exportButton();
        // The focus frame is drawn in shades of the palette's Highlight colour.
        const QColor ring = view->palette().color(QPalette::Highlight);
        // Pixels of the button drawn in a shade of the focus colour (the style darkens it a little).
        const auto ringPixels = [&ring](QWidget *button) {
            const QImage shown = WidgetGrab::shown(button);
            int count = 0;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    const QColor pixel = shown.pixelColor(x, y);
                    // Saturation above 100 on the 0 to 255 scale excludes grays. The hue must then
                    // lie within 12 degrees of the frame's hue.
                    if (pixel.hsvSaturation() > 100 && std::abs(pixel.hsvHue() - ring.hsvHue()) <= 12)
                        ++count;
                }
            }
            return count;
        };

        QTRY_VERIFY(import->hasFocus());
        // Only the focused button shows the frame.
        QVERIFY(ringPixels(import) > 0);
        QCOMPARE(ringPixels(exportButton), 0);
        QTest::keyClick(import, Qt::Key_Tab);
        QVERIFY(exportButton->hasFocus());
        QCOMPARE(ringPixels(import), 0);
        QVERIFY(ringPixels(exportButton) > 0);

        QTest::keyClick(exportButton, Qt::Key_Return);
        QTRY_COMPARE(fixture.picker.exportCalls, 1);
        // The keypad's Enter key carries KeypadModifier.
        QTest::keyClick(exportButton, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(fixture.picker.exportCalls, 2);
        QTest::keyClick(exportButton, Qt::Key_Tab);
        QVERIFY(import->hasFocus());
        QTest::keyClick(import, Qt::Key_Space);
        QTRY_COMPARE(fixture.picker.importCalls, 1);
        QTest::keyClick(import, Qt::Key_Return);
        QTRY_COMPARE(fixture.picker.importCalls, 2);

        QTest::keyClick(import, Qt::Key_Escape);
        // Escape hides the window.
        QVERIFY(!view->isVisible());
    }

    void versionLine_data()
    {
        QTest::addColumn<QVariantMap>("dictionary");
        QTest::addColumn<QString>("line");
        // The values from this build's own dictionary.
        const QVariantMap own = BundleInfo().dictionary();
        QTest::newRow("this build") << own
                                    << QStringLiteral("Version %1 (%2)")
                                           .arg(own.value(BundleInfo::shortVersionKey).toString(),
                                                own.value(BundleInfo::buildNumberKey).toString());
        QTest::newRow("no dictionary") << QVariantMap() << "Version Unknown (Unknown)";
        QTest::newRow("neither key") << QVariantMap{{"SUFeedURL", "https://example.com/feed.xml"}}
                                     << "Version Unknown (Unknown)";
        QTest::newRow("only the version") << QVariantMap{{"CFBundleShortVersionString", "2.0"}}
                                          << "Version 2.0 (Unknown)";
        // Empty strings are shown as they are, not as "Unknown", which leaves two spaces and empty
        // brackets.
        QTest::newRow("empty texts") << QVariantMap{{"CFBundleShortVersionString", ""}, {"CFBundleVersion", ""}}
                                     << "Version  ()";
        // Numbers are not strings, so both values count as missing.
        QTest::newRow("numbers") << QVariantMap{{"CFBundleShortVersionString", 1.5}, {"CFBundleVersion", 42}}
                                 << "Version Unknown (Unknown)";
        // A list counts as missing, while the string "7" is kept.
        QTest::newRow("list") << QVariantMap{{"CFBundleShortVersionString", QStringList{"1.0"}}, {"CFBundleVersion", "7"}}
                              << "Version Unknown (7)";
        // Values containing %1 and %2 must appear in the line verbatim.
        QTest::newRow("placeholders in the text")
            << QVariantMap{{"CFBundleShortVersionString", "1.0 %2"}, {"CFBundleVersion", "%1"}}
            << "Version 1.0 %2 (%1)";
    }

    void versionLine()
    {
        QFETCH(QVariantMap, dictionary);
        QFETCH(QString, line);
        // The dictionary reaches the view through the BundleInfo passed to the fixture.
        Fixture fixture{BundleInfo(dictionary)};
        QCOMPARE(fixture.view->versionLabel()->text(), line);
    }

    // 350 wide and as high as its content; import, divider, export, divider, then the version
    // line at the bottom; the buttons centred at their own width; the padding around the column.
    void layoutAt350Wide()
    {
        Fixture fixture;
        SettingsView *view = fixture.view.get();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QCOMPARE(view->width(), 350);
        // The window grows, once the hints know their width, to show both of their lines.
        const QList<LineLimitedLabel *> hints = view->findChildren<LineLimitedLabel *>();
        // One hint for import and one for export.
        QCOMPARE(hints.size(), 2);
        for (LineLimitedLabel *hint : hints)
            QTRY_VERIFY(hint->height() >= hint->heightForWidth(hint->width()));

        const QList<Divider *> dividers = view->findChildren<Divider *>();
        QCOMPARE(dividers.size(), 2);
        QLabel *importHeading = nullptr;
        QLabel *exportHeading = nullptr;
        for (QLabel *label : view->findChildren<QLabel *>()) {
            if (label->text() == QLatin1String("Import your links in csv"))
                importHeading = label;
            else if (label->text() == QLatin1String("Export your links in csv"))
                exportHeading = label;
        }
        QVERIFY(importHeading && exportHeading);

        const auto top = [view](QWidget *widget) { return widget->mapTo(view, QPoint(0, 0)).y(); };
        // The heading sits 24 pixels from the left and 32 from the top.
        QCOMPARE(importHeading->mapTo(view, QPoint(0, 0)), QPoint(24, 32));
        QVERIFY(top(importHeading) < top(hints[0]));
        QVERIFY(top(hints[0]) < top(view->importButton()));
        QVERIFY(top(view->importButton()) < top(dividers[0]));
        QVERIFY(top(dividers[0]) < top(exportHeading));
        QVERIFY(top(exportHeading) < top(hints[1]));
        QVERIFY(top(hints[1]) < top(view->exportButton()));
        QVERIFY(top(view->exportButton()) < top(dividers[1]));
        // bottom() is inclusive, so adding 1 gives the first pixel below the label, 32 pixels
        // above the window's bottom.
        QCOMPARE(view->versionLabel()->geometry().bottom() + 1, view->height() - 32);
        for (Divider *divider : dividers)
            QCOMPARE(divider->geometry(), QRect(24, divider->y(), 302, 1));
        for (QWidget *centred : {static_cast<QWidget *>(view->importButton()),
                                 static_cast<QWidget *>(view->exportButton()),
                                 static_cast<QWidget *>(view->versionLabel())}) {
            // 350 / 2 = 175, within one pixel for rounding.
            QVERIFY(std::abs(centred->geometry().center().x() - 175) <= 1);
            QVERIFY(centred->width() < 302);
        }
        for (LineLimitedLabel *hint : hints) {
            QCOMPARE(hint->x(), 24);
            QCOMPARE(hint->width(), 302);
            // At a width of 294, the shown lines rejoined with spaces equal the whole text, so
            // nothing is cut off.
            QCOMPARE(hint->shownLines(302 - 8).join(QLatin1Char(' ')), hint->text());
        }
    }

    // The hint never takes more than two lines; text that does not fit ends in an ellipsis.
    void hintIsCutToTwoLines()
    {
        const QString text = QStringLiteral("CSV format: label, url, category label, created at date (day/month/year)");
        LineLimitedLabel label(text, 2, LineLimitedLabel::Style::secondary);
        // 90 pixels is too narrow for the text to fit in two lines.
        const QStringList narrow = label.shownLines(90);
        QCOMPARE(narrow.size(), 2);
        // U+2026 is the horizontal ellipsis.
        QVERIFY(narrow.last().endsWith(QChar(0x2026)));
        QVERIFY(text.startsWith(narrow.first()));
        // The height is two line spacings, rounded up.
        QCOMPARE(label.heightForWidth(90), qCeil(2 * QFontMetricsF(label.font()).lineSpacing()));
        // At 5000 pixels wide, the whole text fits on one line.
        QCOMPARE(label.shownLines(5000), QStringList{text});
    }

    // Text stands out from the window in light and dark palettes, also after the desktop
    // switches from one to the other while the screen is open.
    void readableInLightAndDark()
    {
        TestPalettes::ApplicationPalette palette(TestPalettes::light());
        Fixture fixture;
        SettingsView *view = fixture.view.get();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        // Going back to light also checks the switch in that direction.
        for (const QPalette &current : {TestPalettes::light(), TestPalettes::dark(), TestPalettes::light()}) {
            palette.switchTo(current);
            const QImage image = WidgetGrab::shown(view);
            // The pixel at (2, 2) is taken as the window colour.
            const QColor window = WidgetGrab::at(image, QPoint(2, 2));
            QCOMPARE(window, current.color(QPalette::Window));
            for (QWidget *text : view->findChildren<QWidget *>()) {
                // Only label widgets are checked.
                if (!qobject_cast<QLabel *>(text) && !qobject_cast<LineLimitedLabel *>(text))
                    continue;
                const auto [lightest, darkest] =
                    WidgetGrab::extremes(image, QRect(text->mapTo(view, QPoint(0, 0)), text->size()));
                const qreal contrast =
                    std::max(SystemColors::contrastRatio(lightest, window), SystemColors::contrastRatio(darkest, window));
                // The quietest is the version line, in the fixed gray of the design (2.8:1 on the
                // light window); text in the wrong palette's colour would fall far below.
                QVERIFY2(contrast >= 2.5, qPrintable(QStringLiteral("%1: %2").arg(text->accessibleName()).arg(contrast)));
            }
            for (Divider *divider : view->findChildren<Divider *>()) {
                const QPoint at = divider->geometry().center();
                // Each divider's centre pixel must differ from the window colour.
                QVERIFY(WidgetGrab::at(image, at) != window);
            }
        }
    }

    // Every rejected row in one toast: it fits the 350-wide screen, and its message stands out
    // from the capsule, light and dark.
    void longValidationToastFitsTheScreen_data()
    {
        TestPalettes::addRows();
    }

    void longValidationToastFitsTheScreen()
    {
        QFETCH(QPalette, palette);
        TestPalettes::ApplicationPalette applied(palette);
        Fixture fixture;
        SettingsView *view = fixture.view.get();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QStringList rows;
        for (int i = 0; i < 40; ++i)
            rows << QStringLiteral("Row %1,https://example.com/%1").arg(i);

        QVERIFY(fixture.importFile(csv(rows)));
        QVERIFY(fixture.toast(ToastType::error).startsWith(QLatin1String("Validation errors:\nLine 2: ")));
        ToastOverlay *overlay = fixture.view->toastOverlay();
        // Waits for the overlay's animation to finish before measuring the capsule.
        QTRY_COMPARE(overlay->progress(), 1.0);
        const QRect capsule = overlay->toastRect();
        QVERIFY2(view->rect().contains(capsule), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                 .arg(capsule.x())
                                                                 .arg(capsule.y())
                                                                 .arg(capsule.width())
                                                                 .arg(capsule.height())));
        const auto [lightest, darkest] = WidgetGrab::extremes(WidgetGrab::shown(view), capsule);
        // 4.5:1 between the lightest and darkest pixels inside the capsule, so the message stands
        // out from it.
        QVERIFY2(SystemColors::contrastRatio(lightest, darkest) >= 4.5, qPrintable(lightest.name() + darkest.name()));
    }
};

TOVIK_TEST_MAIN_AT_SCALES(SettingsViewTest)
#include "tst_settingsview.moc"

/*
 * Tests a link model that filters links by label search and category id, sorts them stably by
 * creation time, and updates its rows without ever resetting. Helpers build links whose ids come
 * from their labels and whose times count from one fixed start, then read rows back through
 * LinkRole. Each test sets links, search text, category and order in some sequence. A
 * QAbstractItemModelTester checks the model's invariants on every signal, and signal spies count
 * what each update reports. The one-change test compares an incrementally updated model, and a
 * plain LinkListModel, with fresh ones given the same final list.
 */
#include "LinkLabels.h"
#include "interface/FilteredLinkModel.h"
#include "interface/LinkListModel.h"
#include "library/LinkViewModel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

// Fixed UTC start, so every creation time and ISO string in the tests is the same on every run and
// machine.
const QDateTime start(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);

QUuid idOf(const QString &name)
{
    // Name-based version 5 UUID under the null namespace: one string always gives one id. So a
    // link rebuilt by linkNamed with the same label keeps its id even when its time changes, as in
    // rereadSortsAgain.
    return QUuid::createUuidV5(QUuid(), name);
}

// A link told apart by its label; created the given minutes after the start.
LinkItem linkNamed(const QString &label, int minutes = 0, const QUuid &categoryId = QUuid(),
                   const QString &url = QStringLiteral("https://example.com/"))
{
    // Minutes become seconds for addSecs, so linkNamed("x", 3) is created at 09:03 UTC.
    return LinkItem{idOf(label), label, url, categoryId, start.addSecs(minutes * 60), std::nullopt};
}

QStringList modelLabels(const QAbstractItemModel &model)
{
    // Reads what the rows expose through LinkRole, row by row at column 0. Tests compare it with
    // labelsOf(filteredLinks()) so both the model's list and its rows are checked.
    QStringList labels;
    for (int row = 0; row < model.rowCount(); ++row)
        labels.append(model.index(row, 0).data(LinkListModel::LinkRole).value<LinkItem>().label);
    return labels;
}

// Category ids come from the same function as link ids, so they are fixed and differ from every
// link id used here.
const QUuid categoryA = idOf(QStringLiteral("category A"));
const QUuid categoryB = idOf(QStringLiteral("category B"));

// Published in this order; some creation times are equal, and the order is not the sorted one.
QList<LinkItem> publishedLinks()
{
    // Sorted oldest first with ties kept in published order, this gives apple, plum (0), banana,
    // apricot, grape (1), cherry (2), avocado (3). Category A holds apple, apricot and avocado;
    // category B holds the other four.
    return {linkNamed(QStringLiteral("apple"), 0, categoryA), linkNamed(QStringLiteral("banana"), 1, categoryB),
            linkNamed(QStringLiteral("apricot"), 1, categoryA), linkNamed(QStringLiteral("cherry"), 2, categoryB),
            linkNamed(QStringLiteral("grape"), 1, categoryB),   linkNamed(QStringLiteral("avocado"), 3, categoryA),
            linkNamed(QStringLiteral("plum"), 0, categoryB)};
}

// What the rows of a model show, one entry per row.
QStringList shownRows(const QAbstractItemModel &model)
{
    // Every field goes into the row string, with times to the millisecond. Two models compared
    // this way must agree on order, ids, addresses and categories, not only labels.
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const LinkItem link = model.index(row, 0).data(LinkListModel::LinkRole).value<LinkItem>();
        rows.append(QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(link.id.toString(), link.label, link.url, link.categoryId.toString(),
                             link.createdAt.toString(Qt::ISODateWithMs)));
    }
    return rows;
}

// Spies on five model signals from the moment it is built. It is created after the first setLinks,
// so only the later update gets counted.
struct ModelSignals
{
    explicit ModelSignals(QAbstractItemModel *model)
        : inserted(model, &QAbstractItemModel::rowsInserted)
        , removed(model, &QAbstractItemModel::rowsRemoved)
        , changed(model, &QAbstractItemModel::dataChanged)
        , layouts(model, &QAbstractItemModel::layoutChanged)
        , resets(model, &QAbstractItemModel::modelReset)
    {
    }

    // The rows reported inserted, removed or changed, counted together.
    int rowsTouched() const
    {
        // Layout changes and resets are not counted here; tests check them on their own spies.
        int rows = 0;
        // rowsInserted and rowsRemoved carry (parent, first, last), so a report of row 7 alone
        // adds 7 - 7 + 1 = 1.
        for (const QSignalSpy *spy : {&inserted, &removed}) {
            for (const QList<QVariant> &report : *spy)
                rows += report.at(2).toInt() - report.at(1).toInt() + 1;
        }
        // dataChanged carries (topLeft, bottomRight, roles); the rows span from the first index's
        // row to the second's.
        for (const QList<QVariant> &report : changed)
            rows += report.at(1).value<QModelIndex>().row() - report.at(0).value<QModelIndex>().row() + 1;
        return rows;
    }

    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy changed;
    QSignalSpy layouts;
    QSignalSpy resets;
};

using Change = LinkViewModel::LinkChange;

} // namespace

// Lets these types be stored as QVariant test data, which QTest::addColumn and QFETCH need.
Q_DECLARE_METATYPE(LinkViewModel::ListChange)
Q_DECLARE_METATYPE(std::optional<QUuid>)

class TestFilteredLinkModel : public QObject
{
    Q_OBJECT

private slots:
    void searchesLabels_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");

        const QStringList mixed{QStringLiteral("GitHub issues"), QStringLiteral("my git notes"),
                                QStringLiteral("Recipes")};
        // An empty search filters nothing.
        QTest::newRow("empty keeps every link") << mixed << QString() << mixed;
        // Matching ignores case in both directions, so "GIT" finds both git labels.
        QTest::newRow("capitals match lower case")
            << mixed << QStringLiteral("GIT") << QStringList{QStringLiteral("GitHub issues"), QStringLiteral("my git notes")};
        QTest::newRow("lower case matches capitals") << mixed << QStringLiteral("hub") << QStringList{QStringLiteral("GitHub issues")};
        QTest::newRow("no match") << mixed << QStringLiteral("gitlab") << QStringList{};

        // The same visible word in two encodings: é as one character, and e followed by a
        // combining acute.
        const QString precomposed = QStringLiteral("Caf\u00e9 menu");
        const QString decomposed = QStringLiteral("Cafe\u0301 menu");
        // Finds the label only if search and label are brought to one normal form after
        // lower-casing.
        QTest::newRow("combining mark finds precomposed")
            << QStringList{precomposed} << QStringLiteral("cafe\u0301") << QStringList{precomposed};
        QTest::newRow("precomposed finds combining mark")
            << QStringList{decomposed} << QStringLiteral("CAF\u00c9") << QStringList{decomposed};
        // After composition neither label has a plain e followed by a space, so "cafe " finds
        // nothing.
        QTest::newRow("a letter does not match its accented form")
            << QStringList{precomposed, decomposed} << QStringLiteral("cafe ") << QStringList{};
        // No single character composes q with an acute, so the pair stays two characters in both
        // keys and still matches.
        QTest::newRow("a letter with a mark no character composes")
            << QStringList{QStringLiteral("q\u0301 and q")} << QStringLiteral("q\u0301") << QStringList{QStringLiteral("q\u0301 and q")};
        // The q in the label carries a mark, and "q" is expected to miss it. A match may not split
        // a letter from its combining mark.
        QTest::newRow("bare letter skips the one with a mark")
            << QStringList{QStringLiteral("q\u0301x")} << QStringLiteral("q") << QStringList{};
        // The second q stands alone, so the label is found.
        QTest::newRow("bare letter found after one with a mark")
            << QStringList{QStringLiteral("q\u0301 q")} << QStringLiteral("q") << QStringList{QStringLiteral("q\u0301 q")};
        // Full lower-casing: the dotted capital I becomes i and a combining dot above.
        QTest::newRow("a dotted capital does not match a plain i")
            << QStringList{QStringLiteral("\u0130zmir trip")} << QStringLiteral("\u0130ZM\u0130R") << QStringList{};
        // The search is exactly the full lower-case form of the label's first letter, i plus a
        // combining dot, so it matches.
        QTest::newRow("dotted capital I matches its lower-case form")
            << QStringList{QStringLiteral("\u0130zmir trip")} << QStringLiteral("i\u0307zmir")
            << QStringList{QStringLiteral("\u0130zmir trip")};
        // Greek capitals lower-case to the small letters of the search, which matches the start of
        // the label.
        QTest::newRow("Greek capitals") << QStringList{QStringLiteral("\u03a3\u039f\u03a6\u0399\u0391")}
                                        << QStringLiteral("\u03c3\u03bf\u03c6") << QStringList{QStringLiteral("\u03a3\u039f\u03a6\u0399\u0391")};

        const QStringList blanks{QStringLiteral("my git"), QStringLiteral("git"), QStringLiteral("git hub")};
        // Blanks count as characters. Only "my git" has a space before git.
        QTest::newRow("leading blank is not trimmed")
            << blanks << QStringLiteral(" git") << QStringList{QStringLiteral("my git")};
        // Only "git hub" has a space after git.
        QTest::newRow("trailing blank is not trimmed")
            << blanks << QStringLiteral("git ") << QStringList{QStringLiteral("git hub")};
        // A lone space finds each label that has a space in it.
        QTest::newRow("a blank alone") << blanks << QStringLiteral(" ")
                                       << QStringList{QStringLiteral("my git"), QStringLiteral("git hub")};
    }

    void searchesLabels()
    {
        QFETCH(QStringList, labels);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);

        QList<LinkItem> links;
        // Each link is created one minute after the one before, so the sorted order is the input
        // order and expected lists are written in it.
        for (const QString &label : labels)
            links.append(linkNamed(label, int(links.size())));
        FilteredLinkModel model;
        // Attached before any data, so every signal the model emits is checked.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLinks(links);
        model.setSearchText(search);
        QCOMPARE(labelsOf(model.filteredLinks()), expected);
        QCOMPARE(modelLabels(model), expected);
    }

    // The dotted capital I lower-cases to two characters, so it matches itself in either case
    // but not a plain i.
    // Plain ASCII labels take a shorter way to their search key; it must be the same key.
    void asciiKeysAreFullKeys_data()
    {
        // Every code unit from 0 to 0x7F, control characters included.
        QTest::addColumn<QString>("text");
        QString everyAscii;
        for (char16_t c = 0; c < 0x80; ++c)
            everyAscii.append(QChar(c));
        QTest::newRow("every ASCII character") << everyAscii;
        QTest::newRow("lower case only") << QStringLiteral("saved link number 7");
        QTest::newRow("capitals") << QStringLiteral("GitHub Issues @ZZ[`]");
        QTest::newRow("empty") << QString();
        // É is outside ASCII, so this text must take the full path and still give the same key.
        QTest::newRow("one letter past ASCII") << QStringLiteral("Caf\u00C9 AND MORE");
        // ASCII letters with a combining mark must still compose to É as in the full key.
        QTest::newRow("decomposed") << QStringLiteral("CAFE\u0301");
    }

    void asciiKeysAreFullKeys()
    {
        QFETCH(QString, text);
        // The reference key is the text lower-cased, then in Normalization Form C.
        QCOMPARE(FilteredLinkModel::searchKey(text), text.toLower().normalized(QString::NormalizationForm_C));
    }

    // The label's key holds i plus a combining dot. "İzmir" gives the same pair, but plain "izmir"
    // lacks the dot and finds nothing.
    void dottedCapitalMatchesItself()
    {
        FilteredLinkModel model;
        model.setLinks({linkNamed(QStringLiteral("\u0130zmir trip"))});
        model.setSearchText(QStringLiteral("\u0130zmir"));
        QCOMPARE(model.rowCount(), 1);
        model.setSearchText(QStringLiteral("izmir"));
        QCOMPARE(model.rowCount(), 0);
    }

    // "Notes" has github only in its address and is not shown, so only labels are searched.
    void addressIsNotSearched()
    {
        FilteredLinkModel model;
        model.setLinks({linkNamed(QStringLiteral("Notes"), 0, QUuid(), QStringLiteral("https://github.com/notes")),
                        linkNamed(QStringLiteral("github"), 1, QUuid(), QStringLiteral("https://example.com"))});
        model.setSearchText(QStringLiteral("github"));
        QCOMPARE(labelsOf(model.filteredLinks()), QStringList{QStringLiteral("github")});
    }

    void filtersCategoryById()
    {
        const QUuid work = idOf(QStringLiteral("work"));
        const QUuid home = idOf(QStringLiteral("home"));
        // Stored under work but joined to a home category.
        LinkItem joinedElsewhere = linkNamed(QStringLiteral("joined to home"), 2, work);
        // Only the stored id counts, not the joined category.
        joinedElsewhere.category = CategoryItem{home, QStringLiteral("Home"), QStringLiteral("#FF3333")};
        FilteredLinkModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLinks({linkNamed(QStringLiteral("w1"), 0, work), linkNamed(QStringLiteral("h1"), 1, home),
                        joinedElsewhere, linkNamed(QStringLiteral("w2"), 3, work)});

        model.setCategoryId(work);
        QCOMPARE(modelLabels(model), (QStringList{"w1", "joined to home", "w2"}));
        // The search applies inside the category: only "w2" has a 2 in its label.
        model.setSearchText(QStringLiteral("2"));
        QCOMPARE(modelLabels(model), (QStringList{"w2"}));
        // An id with no links gives no rows rather than all of them.
        model.setCategoryId(idOf(QStringLiteral("empty")));
        QCOMPARE(model.rowCount(), 0);
        // Clearing the category keeps the search, so the two filters are independent.
        model.setCategoryId(std::nullopt);
        QCOMPARE(modelLabels(model), (QStringList{"w2"}));
        model.setSearchText(QString());
        // With both filters cleared, all four rows come back in creation order 0 to 3.
        QCOMPARE(modelLabels(model), (QStringList{"w1", "h1", "joined to home", "w2"}));
    }

    void sortsStablyByCreation_data()
    {
        QTest::addColumn<QStringList>("labels");
        // Minutes after the start, one per label.
        QTest::addColumn<QList<int>>("minutes");
        QTest::addColumn<QStringList>("oldestFirst");
        QTest::addColumn<QStringList>("newestFirst");

        QTest::newRow("none") << QStringList{} << QList<int>{} << QStringList{} << QStringList{};
        QTest::newRow("one") << QStringList{"a"} << QList<int>{5} << QStringList{"a"} << QStringList{"a"};
        // Ties keep published order in both directions, so newest first is not the reverse of
        // oldest first.
        QTest::newRow("two at the same time keep their order")
            << QStringList{"A", "B"} << QList<int>{7, 7} << QStringList{"A", "B"} << QStringList{"A", "B"};
        QTest::newRow("published out of order")
            << QStringList{"c", "a", "b"} << QList<int>{3, 1, 2} << QStringList{"a", "b", "c"} << QStringList{"c", "b", "a"};
        // Times x 9, A 5, y 1, B 5, z 9, C 5. Oldest first gives y, A, B, C, x, z; newest first
        // gives x, z, A, B, C, y, with each tie run still in published order.
        QTest::newRow("runs of equal times among others")
            << QStringList{"x", "A", "y", "B", "z", "C"} << QList<int>{9, 5, 1, 5, 9, 5}
            << QStringList{"y", "A", "B", "C", "x", "z"} << QStringList{"x", "z", "A", "B", "C", "y"};
    }

    void sortsStablyByCreation()
    {
        QFETCH(QStringList, labels);
        QFETCH(QList<int>, minutes);
        QFETCH(QStringList, oldestFirst);
        QFETCH(QStringList, newestFirst);

        QList<LinkItem> links;
        for (qsizetype i = 0; i < labels.size(); ++i)
            links.append(linkNamed(labels.at(i), minutes.at(i)));
        FilteredLinkModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLinks(links);
        QCOMPARE(labelsOf(model.filteredLinks()), oldestFirst);
        model.setAscending(false);
        QCOMPARE(labelsOf(model.filteredLinks()), newestFirst);
        // Switching back gives the first order exactly, so the sort does not depend on the order
        // before.
        model.setAscending(true);
        QCOMPARE(labelsOf(model.filteredLinks()), oldestFirst);
    }

    // Equal times are compared to the millisecond: a millisecond apart is not a tie.
    void comparesTimesStrictly()
    {
        LinkItem later = linkNamed(QStringLiteral("later"));
        // One millisecond later, and published first, yet it still sorts after "earlier".
        later.createdAt = later.createdAt.addMSecs(1);
        FilteredLinkModel model;
        model.setLinks({later, linkNamed(QStringLiteral("earlier"))});
        QCOMPARE(labelsOf(model.filteredLinks()), (QStringList{"earlier", "later"}));
        model.setAscending(false);
        QCOMPARE(labelsOf(model.filteredLinks()), (QStringList{"later", "earlier"}));
    }

    // Filter changes move the rows in one layout change; persistent indexes follow their link,
    // and those of links that left become invalid. Nothing is ever reset.
    void persistentIndexesFollowTheirLinks()
    {
        FilteredLinkModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Times 0 to 3, so oldest first puts apricot at row 3 and banana at row 1.
        model.setLinks({linkNamed(QStringLiteral("apple"), 0), linkNamed(QStringLiteral("banana"), 1),
                        linkNamed(QStringLiteral("cherry"), 2), linkNamed(QStringLiteral("apricot"), 3)});
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        const QPersistentModelIndex apricot(model.index(3));
        const QPersistentModelIndex banana(model.index(1));

        // Newest first: apricot, cherry, banana, apple.
        model.setAscending(false);
        QCOMPARE(apricot.row(), 0);
        QCOMPARE(banana.row(), 2);
        // "ap" keeps apricot and apple. Apricot stays at row 0 and banana's index goes invalid.
        model.setSearchText(QStringLiteral("ap"));
        QCOMPARE(apricot.row(), 0);
        QVERIFY(!banana.isValid());
        // The default display role gives the label.
        QCOMPARE(apricot.data().toString(), QStringLiteral("apricot"));
        QCOMPARE(resets.count(), 0);
    }

    // A re-read matches links by id: a relabel is reported as a change of that row alone, links
    // that stay keep their persistent indexes, and the rows follow the search on the new labels.
    void rereadReportsChangedRowsOnly()
    {
        FilteredLinkModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<LinkItem> links;
        for (int i = 0; i < 6; ++i)
            links.append(linkNamed(QStringLiteral("link %1").arg(i), i));
        model.setLinks(links);
        // Spies start after the first fill, so only the re-reads are counted.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // Holds link 5, which sits at row 5 before the re-reads.
        const QPersistentModelIndex fifth(model.index(5));

        QList<LinkItem> reread = links;
        // Only the address of link 2 changes, so one dataChanged for row 2 is expected and no
        // layout change.
        reread[2].url = QStringLiteral("https://example.org/moved");
        model.setLinks(reread);
        QCOMPARE(layouts.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 2);
        QCOMPARE(changed.at(0).at(1).value<QModelIndex>().row(), 2);
        QCOMPARE(model.link(2).url, QStringLiteral("https://example.org/moved"));

        // A removal in the middle and a new link at the end: one layout change, by id.
        changed.clear();
        // Removing link 1 shifts link 5 from row 5 to row 4. Link 6 at minute 6 sorts last.
        reread.removeAt(1);
        reread.append(linkNamed(QStringLiteral("link 6"), 6));
        model.setLinks(reread);
        QCOMPARE(layouts.count(), 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(fifth.row(), 4);
        QCOMPARE(modelLabels(model), (QStringList{"link 0", "link 2", "link 3", "link 4", "link 5", "link 6"}));

        // A relabel under a search: the search follows the new label.
        model.setSearchText(QStringLiteral("renamed"));
        // No label contains "renamed" in any case.
        QCOMPARE(model.rowCount(), 0);
        // After the removal, index 3 is link 4. Its id stays while its label changes.
        reread[3].label = QStringLiteral("Renamed four");
        model.setLinks(reread);
        QCOMPARE(modelLabels(model), QStringList{QStringLiteral("Renamed four")});
        QCOMPARE(resets.count(), 0);
    }

    // A new read given with the one change that makes it from the previous one shows exactly
    // what a model given that read afresh shows, reporting no more than the changed row; a
    // change that does not make the new read, or moves the link in the order, is merged whole.
    void oneChangeGivesWhatAFreshModelGives_data()
    {
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<std::optional<QUuid>>("categoryId");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QList<LinkItem>>("changed");
        QTest::addColumn<LinkViewModel::ListChange>("change");
        QTest::addColumn<bool>("byRow");

        const QList<LinkItem> links = publishedLinks();
        // byRow marks cases where the update must also be reported row by row. Otherwise only the
        // final rows are compared.
        struct Case
        {
            const char *name;
            QList<LinkItem> changed;
            LinkViewModel::ListChange change;
            bool byRow;
        };
        // Copies the published list and applies one edit to it.
        const auto with = [&](const std::function<void(QList<LinkItem> &)> &edit) {
            QList<LinkItem> changed = links;
            edit(changed);
            return changed;
        };
        const std::vector<Case> cases{
            {"add tying", with([](QList<LinkItem> &l) { l.append(linkNamed(QStringLiteral("apex"), 1, categoryB)); }),
             {Change::inserted, 7}, true},
            {"add newest", with([](QList<LinkItem> &l) { l.append(linkNamed(QStringLiteral("kiwi"), 5, categoryA)); }),
             {Change::inserted, 7}, true},
            {"add in the middle",
             with([](QList<LinkItem> &l) { l.insert(2, linkNamed(QStringLiteral("apogee"), 1, categoryA)); }),
             {Change::inserted, 2}, true},
            {"delete", with([](QList<LinkItem> &l) { l.removeAt(2); }), {Change::removed, 2}, true},
            {"delete another", with([](QList<LinkItem> &l) { l.removeAt(3); }), {Change::removed, 3}, true},
            {"delete the last", with([](QList<LinkItem> &l) { l.removeLast(); }), {Change::removed, 6}, true},
            {"rename into the search", with([](QList<LinkItem> &l) { l[1].label = QStringLiteral("Grape APE"); }),
             {Change::updated, 1}, true},
            {"rename out of the search", with([](QList<LinkItem> &l) { l[0].label = QStringLiteral("pear"); }),
             {Change::updated, 0}, true},
            {"rename within the search", with([](QList<LinkItem> &l) { l[2].label = QStringLiteral("apricots"); }),
             {Change::updated, 2}, true},
            {"move into the category", with([](QList<LinkItem> &l) { l[0].categoryId = categoryB; }),
             {Change::updated, 0}, true},
            {"move out of the category", with([](QList<LinkItem> &l) { l[3].categoryId = categoryA; }),
             {Change::updated, 3}, true},
            {"new address", with([](QList<LinkItem> &l) { l[5].url = QStringLiteral("https://example.org/"); }),
             {Change::updated, 5}, true},
            {"new creation time", with([](QList<LinkItem> &l) { l[1].createdAt = start.addSecs(4 * 60); }),
             {Change::updated, 1}, false},
            {"another link at the row", with([](QList<LinkItem> &l) { l[1] = linkNamed(QStringLiteral("fig"), 1); }),
             {Change::updated, 1}, false},
            {"more than one add",
             with([](QList<LinkItem> &l) {
                 // Two links are added, but the change names only the insert at index 7.
                 l.append(linkNamed(QStringLiteral("apex"), 1, categoryB));
                 l.append(linkNamed(QStringLiteral("kiwi"), 5, categoryA));
             }),
             {Change::inserted, 7}, false},
            {"row past the end", with([](QList<LinkItem> &l) { l.removeLast(); }), {Change::removed, 7}, false},
        };
        // Search, category and order settings under which each case runs.
        struct View
        {
            const char *name;
            QString searchText;
            std::optional<QUuid> categoryId;
            bool ascending;
        };
        // In category A, "ap" keeps apricot and apple, shown newest first as apricot (1), apple
        // (0).
        const std::vector<View> views{{"all", QString(), std::nullopt, true},
                                      {"search", QStringLiteral("AP"), std::nullopt, true},
                                      {"category, newest first", QString(), categoryB, false},
                                      {"search in a category, newest first", QStringLiteral("ap"), categoryA, false}};
        // Four views times sixteen cases make 64 rows.
        for (const View &view : views) {
            for (const Case &c : cases) {
                QTest::addRow("%s: %s", view.name, c.name)
                    << view.searchText << view.categoryId << view.ascending << c.changed << c.change << c.byRow;
            }
        }
    }

    void oneChangeGivesWhatAFreshModelGives()
    {
        QFETCH(QString, searchText);
        QFETCH(std::optional<QUuid>, categoryId);
        QFETCH(bool, ascending);
        QFETCH(QList<LinkItem>, changed);
        QFETCH(LinkViewModel::ListChange, change);
        QFETCH(bool, byRow);

        FilteredLinkModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Settings go in before the links, so the first fill is already filtered and sorted.
        model.setSearchText(searchText);
        model.setCategoryId(categoryId);
        model.setAscending(ascending);
        model.setLinks(publishedLinks());
        // A plain list given the same links, with no search, category or order set.
        LinkListModel list;
        QAbstractItemModelTester listTester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setLinks(publishedLinks());

        ModelSignals reported(&model);
        ModelSignals listReported(&list);
        // Both get the new list with the change hint. The published list has seven links, rows 0
        // to 6, so "removed 7" names no existing row.
        model.setLinks(changed, change);
        list.setLinks(changed, change);

        // Built only from the final list, this is the reference that the incremental model must
        // equal.
        FilteredLinkModel fresh;
        fresh.setSearchText(searchText);
        fresh.setCategoryId(categoryId);
        fresh.setAscending(ascending);
        fresh.setLinks(changed);
        QCOMPARE(shownRows(model), shownRows(fresh));
        LinkListModel freshList;
        freshList.setLinks(changed);
        QCOMPARE(shownRows(list), shownRows(freshList));
        QCOMPARE(reported.resets.count(), 0);
        QCOMPARE(listReported.resets.count(), 0);
        if (byRow) {
            QCOMPARE(reported.layouts.count(), 0);
            // The filtered model may report no row at all when the changed link is outside its
            // view, but never more than one. The plain list always shows the row, so it must
            // report exactly one.
            QVERIFY(reported.rowsTouched() <= 1);
            QCOMPARE(listReported.layouts.count(), 0);
            QCOMPARE(listReported.rowsTouched(), 1);
        }
    }

    // The same links in a new order with new times: the sort is worked out again.
    void rereadSortsAgain()
    {
        FilteredLinkModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Times 1 and 2; after the next line the order is b, a.
        model.setLinks({linkNamed(QStringLiteral("a"), 1), linkNamed(QStringLiteral("b"), 2)});
        model.setAscending(false);
        LinkItem a = linkNamed(QStringLiteral("a"), 3);
        // Same ids as before, but a is now at minute 3 and published second. Newest first must put
        // a before b.
        model.setLinks({linkNamed(QStringLiteral("b"), 2), a});
        QCOMPARE(modelLabels(model), (QStringList{"a", "b"}));
        QCOMPARE(model.index(0).data().toString(), QStringLiteral("a"));
    }
};

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(TestFilteredLinkModel)
#include "tst_filteredlinkmodel.moc"

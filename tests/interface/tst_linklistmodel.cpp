/*
 * Tests that LinkListModel::setLinks merges a new array into its rows by link id, with insertions,
 * removals, layout changes and data changes but no reset. Links are built from single characters,
 * so a string such as "abc" names a whole array. A Mirror rebuilds its own copy of the rows from
 * the model's signals alone. Each test compares that copy and the model's labels with the expected
 * array and counts resets, layout changes and dataChanged signals, while QAbstractItemModelTester
 * checks the model's consistency after every signal.
 */
#include "LinkLabels.h"
#include "interface/LinkListModel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QtTest>

namespace {

QUuid idOf(QChar name)
{
    // Only the first field holds the character's code, so equal names give equal ids: "aab" has
    // two links with one id.
    return QUuid(name.unicode(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

LinkItem linkNamed(QChar name, const QString &label = {})
{
    // Category id, date and category are fixed rather than fresh, so two links built from the same
    // name are equal in every field, and only a field a test edits shows as a change.
    return LinkItem{idOf(name), label.isEmpty() ? QString(name) : label, QStringLiteral("https://example.com/") + name,
                    QUuid(), QDateTime(QDate(2024, 5, 1), QTime(9, 15), Qt::UTC), std::nullopt};
}

// "abc" is three links named a, b and c, each labelled with its name.
QList<LinkItem> linksNamed(const QString &names)
{
    QList<LinkItem> links;
    for (const QChar name : names)
        links.append(linkNamed(name));
    return links;
}

// Replays the model's signals onto a plain copy of its rows, as a view that keeps its own
// per-row state would, so that a change the signals do not describe shows as a difference.
class Mirror
{
public:
    explicit Mirror(LinkListModel &model)
        : m_model(model)
    {
        for (int row = 0; row < model.rowCount(); ++row)
            rows.append(model.link(row));
        // The inserted rows are read from the model after the insertion, so they land at the
        // positions the signal names.
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model, [this](const QModelIndex &, int first, int last) {
            for (int row = first; row <= last; ++row)
                rows.insert(row, m_model.link(row));
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model, [this](const QModelIndex &, int first, int last) {
            rows.remove(first, last - first + 1);
        });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                         [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                             // Counts signals, not rows: one signal over rows 1 to 2 adds one.
                             for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                                 rows[row] = m_model.link(row);
                             ++changes;
                         });
        // A persistent index per row is taken before the reorder, so that afterwards each old
        // row's new position can be read from it.
        QObject::connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, &model, [this] {
            m_persistent.clear();
            for (int row = 0; row < m_model.rowCount(); ++row)
                m_persistent.append(QPersistentModelIndex(m_model.index(row)));
        });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &model, [this] {
            // For "abc" reversed, the index taken at old row 0 (a) now reports row 2, so moved[2]
            // becomes a.
            QList<LinkItem> moved(rows.size());
            for (int old = 0; old < m_persistent.size(); ++old)
                moved[m_persistent.at(old).row()] = rows.at(old);
            rows = moved;
            m_persistent.clear();
            ++layouts;
        });
        // Rows are not rebuilt on a reset, so a reset also leaves the mirror's labels out of step.
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] { ++resets; });
    }

    QStringList labels() const { return labelsOf(rows); }

    QList<LinkItem> rows;
    int changes = 0;
    int layouts = 0;
    int resets = 0;

private:
    LinkListModel &m_model;
    QList<QPersistentModelIndex> m_persistent;
};

// Reads each row through data() with the display role, as a view would, rather than through the
// link list.
QStringList modelLabels(const LinkListModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result.append(model.index(row).data().toString());
    return result;
}

} // namespace

class LinkListModelTest : public QObject
{
    Q_OBJECT

private slots:
    void mergesByIdWithoutReset_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // Layout changes expected (a new order of rows that stay).
        QTest::addColumn<int>("layouts");

        // From "" only insertions happen, so there is nothing to reorder.
        QTest::newRow("first array") << "" << "abc" << 0;
        QTest::newRow("all gone") << "abc" << "" << 0;
        QTest::newRow("same") << "abcd" << "abcd" << 0;
        QTest::newRow("scattered removals") << "abcdefg" << "bdf" << 0;
        QTest::newRow("scattered insertions") << "bdf" << "abcdefg" << 0;
        QTest::newRow("append and prepend") << "cd" << "abcdef" << 0;
        QTest::newRow("reversed") << "abcde" << "edcba" << 1;
        QTest::newRow("one moved") << "abcde" << "bcdea" << 1;
        // a, c and e go and x and y come; the rows that stay, b, d and f, now run f, b, d, which
        // takes one layout change.
        QTest::newRow("removed, moved and inserted") << "abcdef" << "xfbyd" << 1;
        QTest::newRow("nothing in common") << "abc" << "xyz" << 0;
        // How duplicates pair up is free, as long as the rows come out right.
        QTest::newRow("duplicate ids") << "aab" << "baab" << -1;
    }

    void mergesByIdWithoutReset()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, layouts);

        LinkListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLinks(linksNamed(before));
        // The mirror starts from the before rows, so it sees only the second merge's signals.
        Mirror mirror(model);
        model.setLinks(linksNamed(after));

        QCOMPARE(modelLabels(model), labelsOf(linksNamed(after)));
        QCOMPARE(mirror.labels(), labelsOf(linksNamed(after)));
        QCOMPARE(mirror.resets, 0);
        // A count of -1 skips the layout check.
        if (layouts >= 0)
            QCOMPARE(mirror.layouts, layouts);
        // Rows with the same name are equal, so no dataChanged is expected.
        QCOMPARE(mirror.changes, 0);
    }

    void reportsChangedRowsOnly()
    {
        LinkListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLinks(linksNamed(QStringLiteral("abcdef")));
        Mirror mirror(model);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        // A re-read builds every value anew; only b and c (one range) and e differ.
        QList<LinkItem> reread = linksNamed(QStringLiteral("abcdef"));
        reread[1].label = QStringLiteral("b renamed");
        reread[2].url = QStringLiteral("https://example.org");
        reread[4].category = CategoryItem{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("#34C759")};
        model.setLinks(reread);

        // b and c are adjacent and share one signal over rows 1 to 2; e gets its own over row 4.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 2);
        QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 4);
        QCOMPARE(changed.at(1).at(1).toModelIndex().row(), 4);
        QCOMPARE(model.index(4).data(LinkListModel::LinkRole).value<LinkItem>().category->label, QStringLiteral("Work"));
        QCOMPARE(mirror.labels(), labelsOf(reread));

        // Merging an equal array again sends no dataChanged, so the count stays at 2.
        model.setLinks(reread);
        QCOMPARE(changed.size(), 2);
    }

    void persistentIndexFollowsItsLink()
    {
        LinkListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLinks(linksNamed(QStringLiteral("abcdef")));
        const QPersistentModelIndex d(model.index(3));
        const QPersistentModelIndex e(model.index(4));

        model.setLinks(linksNamed(QStringLiteral("xfedyb")));
        // In "xfedyb" d is still at row 3 and e moved to row 2.
        QCOMPARE(d.row(), 3);
        QCOMPARE(e.row(), 2);
        model.setLinks(linksNamed(QStringLiteral("fb")));
        // Neither d nor e is in "fb", so both indexes become invalid.
        QVERIFY(!d.isValid());
        QVERIFY(!e.isValid());
    }

    // Random arrays drawn from a small set of names, so that rows stay, leave, come back, move
    // and change labels in every mix; the mirror must end equal to each array.
    void randomMerges()
    {
        LinkListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Mirror mirror(model);
        // A fixed seed makes every run draw the same arrays.
        QRandomGenerator random(20240501);
        const QString names = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        for (int round = 0; round < 300; ++round) {
            QString picked;
            for (const QChar name : names) {
                // Each name is kept two times out of three.
                if (random.bounded(3) != 0)
                    picked.append(name);
            }
            QList<LinkItem> links = linksNamed(picked);
            if (random.bounded(2) == 0)
                std::shuffle(links.begin(), links.end(), random);
            for (LinkItem &link : links) {
                if (random.bounded(5) == 0)
                    link.label += QStringLiteral(" v%1").arg(round);
            }
            // In about a quarter of the rounds a copy of one link, with its id and a changed
            // label, is inserted, so duplicate ids mix with every other change.
            if (!links.isEmpty() && random.bounded(4) == 0) {
                LinkItem twin = links.at(random.bounded(links.size()));
                twin.label += QStringLiteral(" twin");
                links.insert(random.bounded(links.size() + 1), twin);
            }
            model.setLinks(links);
            QCOMPARE(modelLabels(model), labelsOf(links));
            QCOMPARE(mirror.labels(), labelsOf(links));
            // The tester reports its failures from inside signal handlers, which do not return
            // from this method, so the loop stops here after any failure.
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(mirror.resets, 0);
    }
};

// GUILESS runs the tests on a QCoreApplication, which the model and its signals are enough for.
QTEST_GUILESS_MAIN(LinkListModelTest)
#include "tst_linklistmodel.moc"

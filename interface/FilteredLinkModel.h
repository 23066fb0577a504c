#pragma once

#include "library/LinkItem.h"
#include "library/LinkViewModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <vector>

// The links of the main window's list: the published links whose label contains the search
// text, then those of one category (by id), then sorted by creation time, oldest or newest
// first, links created at the same moment keeping their published order in both directions.
//
// Built for libraries of 100,000 links. Each label's search form (lower-cased, then composed)
// and each creation time is worked out once per re-read and kept here; the published links
// are sorted once per re-read, so a keystroke, a category or a new direction is one pass over
// them with no sort. A change of the rows shown is one layout change (persistent indexes follow
// their link, by id across a re-read), and a re-read reports the rows whose link changed, so a
// view keeps whatever it holds for the rows that stay. The model is never reset. A re-read that
// differs by one link, as the change given with it says, inserts, removes or reports that one
// row, or nothing when the link is not shown either way.
class FilteredLinkModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit FilteredLinkModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Qt::DisplayRole: the label; LinkListModel::LinkRole: the whole LinkItem.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const LinkItem &link(int row) const;
    // The rows in order, as one array.
    QList<LinkItem> filteredLinks() const;

    // A new read of the published links, in their published order; change, when given, tells
    // how it differs from the previous one.
    void setLinks(const QList<LinkItem> &links, const std::optional<LinkViewModel::ListChange> &change = std::nullopt);
    // Matched against labels as typed: not trimmed; empty keeps every link.
    void setSearchText(const QString &text);
    // None keeps every category.
    void setCategoryId(const std::optional<QUuid> &categoryId);
    void setAscending(bool ascending);

    QString searchText() const { return m_searchText; }
    std::optional<QUuid> categoryId() const { return m_categoryId; }
    bool isAscending() const { return m_ascending; }

    // The form labels and search texts are compared in: full Unicode lower-casing, then
    // canonical composition, so that canonically equivalent texts compare equal.
    static QString searchKey(const QString &text);
    // Whether key contains needle (both search keys) as whole characters: a match that would
    // split a letter from a combining mark that follows it does not count.
    static bool keyContains(QStringView key, QStringView needle);

private:
    // The published links and what is kept with them.
    struct Published
    {
        QList<LinkItem> links;
        // The labels' search keys, one after another in one text (half the memory of a text
        // each, and a search sweeps through memory in order); link i's key runs from
        // keyStart[i] to keyStart[i + 1].
        QString keys;
        std::vector<qsizetype> keyStart;
        // Per link: the creation time in ms since 1970.
        std::vector<qint64> createdMs;
        // The links, oldest first; equal times in published order.
        std::vector<int> oldestFirst;
    };

    // Appends text's search key to keys.
    static void appendSearchKey(QString &keys, const QString &text);
    Published publish(const QList<LinkItem> &links, const std::vector<int> &previousRow) const;
    static QStringView keyOf(const Published &published, int number);
    // Takes links by the one link change names; false, changing nothing, when the new read does
    // not differ that way or the link's place in the order moved.
    bool changeLink(const QList<LinkItem> &links, const LinkViewModel::ListChange &change);
    void insertLink(const QList<LinkItem> &links, int number);
    void removeLink(const QList<LinkItem> &links, int number);
    void updateLink(const QList<LinkItem> &links, int number);
    // Whether link number a of the current links is shown before link number b.
    bool comesBefore(int a, int b) const;
    bool keeps(const Published &published, int number) const;
    // The row that shows link number, or where it would be shown.
    std::size_t rowPlace(int number) const;
    void replaceKey(int number, const QString &key, qsizetype replacedLength);
    // The rows to show of published, as its link numbers in order.
    std::vector<int> rowsFor(const Published &published) const;
    // Shows rows of the current links, or of next after a re-read; previousRow then gives for
    // each of next's links the number it had before, or -1.
    void show(std::vector<int> rows, Published *next = nullptr, const std::vector<int> *previousRow = nullptr);
    void movePersistentIndexes(const std::vector<int> &previousRows, const std::vector<int> *previousRow,
                               qsizetype previousCount);
    void reportChangedRows(const QList<LinkItem> &previousLinks, const std::vector<int> &previousRow);

    Published m_published;
    // The rows shown, as link numbers of m_published.
    std::vector<int> m_rows;

    QString m_searchText;
    QString m_needle;
    std::optional<QUuid> m_categoryId;
    bool m_ascending = true;
};

#pragma once

#include "library/LinkItem.h"
#include "library/LinkViewModel.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>
#include <vector>

// The links a list shows, in the order it was given them. A new array is merged in by id:
// changed rows are reported, rows that left are removed, a new order is applied as a layout
// change and new rows are inserted. The model is never reset, so whatever a view keeps for a
// row that stays (typed text, focus) survives a re-read. A merge costs time linear in the
// number of links plus the number of changed ranges, also with 100,000 links. A new array that
// differs from the shown one by a single link, as the change given with it says, costs only
// that row.
class LinkListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        // The whole LinkItem.
        LinkRole = Qt::UserRole + 1,
    };

    explicit LinkListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const LinkItem &link(int row) const;
    // change, when given, tells how links differs from the array shown.
    void setLinks(QList<LinkItem> links, const std::optional<LinkViewModel::ListChange> &change = std::nullopt);

    // What a list of links gives for a row showing link: the label, or the whole LinkItem.
    static QVariant linkData(const LinkItem &link, int role);
    // Whether two reads of a link (same id) show the same; a re-read reports the rows where not.
    static bool sameContent(const LinkItem &a, const LinkItem &b);

private:
    // Takes links by the one row change names; false, changing nothing, when the arrays do not
    // differ that way.
    bool changeRow(const QList<LinkItem> &links, const LinkViewModel::ListChange &change);
    void reportChanges(const QList<LinkItem> &links, const std::vector<qsizetype> &incomingRowOf);
    void removeLeftRows(const std::vector<qsizetype> &incomingRowOf);
    void applyOrder(const std::vector<qsizetype> &incomingRowOf, const std::vector<char> &matched);
    void insertNewRows(const QList<LinkItem> &links, const std::vector<char> &matched);
    void settle(const QList<LinkItem> &links);
    const LinkItem &previousRow(qsizetype row) const;

    // The rows on show are the first m_headLength entries of *m_head followed by the entries of
    // *m_tail at m_tailRows, read from the back. Settled, that is all of m_links. While a merge
    // runs, it lets each step touch only the rows it changes instead of shifting or copying the
    // whole list: head and tail then refer to the previous rows (m_links, of which the kept ones
    // show their new value once it has been reported), to the kept rows in their new order
    // (m_kept) or to the new array.
    QList<LinkItem> m_links;
    QList<LinkItem> m_kept;
    const QList<LinkItem> *m_head;
    qsizetype m_headLength = 0;
    const QList<LinkItem> *m_tail;
    std::vector<qsizetype> m_tailRows;
    // While a merge runs: the new array, and for each previous row its entry there or -1.
    const QList<LinkItem> *m_incoming = nullptr;
    const std::vector<qsizetype> *m_incomingRowOf = nullptr;
    // The previous rows before this one show their new value.
    qsizetype m_reportedRows = 0;
};

/*
 * Merges each new array of links into the rows on show without ever resetting the model. setLinks
 * first tries the single-row change it was given. Failing that, it pairs old rows with new entries
 * by id. It then runs the steps that are needed in a fixed order: reportChanges on the old row
 * numbers, removeLeftRows, applyOrder and insertNewRows. Last, settle adopts the array. Between
 * signals, link() serves the rows through the head and tail pointers, so a slot that reads the
 * model sees exactly the rows announced so far.
 */
#include "interface/LinkListModel.h"

#include <QHash>

#include <algorithm>

namespace {

// Whether the rows that stay are already in the order the new array gives them.
bool keptInOrder(const std::vector<qsizetype> &incomingRowOf)
{
    // Example: [2, -1, 0] gives false, because 0 follows 2; the -1 of a row that leaves is
    // skipped.
    qsizetype previous = -1;
    for (const qsizetype incoming : incomingRowOf) {
        if (incoming < 0)
            continue;
        if (incoming < previous)
            return false;
        previous = incoming;
    }
    return true;
}

} // namespace

// Settled and empty: head and tail both read m_links.
LinkListModel::LinkListModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_head(&m_links)
    , m_tail(&m_links)
{
}

int LinkListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_headLength + qsizetype(m_tailRows.size()));
}

QVariant LinkListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return linkData(link(index.row()), role);
}

QVariant LinkListModel::linkData(const LinkItem &link, int role)
{
    switch (role) {
    case Qt::DisplayRole:
        return link.label;
    case LinkRole:
        return QVariant::fromValue(link);
    default:
        return {};
    }
}

bool LinkListModel::sameContent(const LinkItem &a, const LinkItem &b)
{
    return a.label == b.label && a.url == b.url && a.categoryId == b.categoryId && a.createdAt == b.createdAt
        && a.category == b.category;
}

const LinkItem &LinkListModel::link(int row) const
{
    Q_ASSERT(row >= 0 && row < rowCount());
    // While head or tail is m_links, previousRow lets an already reported row show its new value.
    if (row < m_headLength)
        return m_head == &m_links ? previousRow(row) : m_head->at(row);
    // The tail is read from the back: the first row after the head is the last entry of
    // m_tailRows.
    const qsizetype tailRow = m_tailRows[m_tailRows.size() - 1 - std::size_t(row - m_headLength)];
    return m_tail == &m_links ? previousRow(tailRow) : m_tail->at(tailRow);
}

const LinkItem &LinkListModel::previousRow(qsizetype row) const
{
    // Only rows whose dataChanged has gone out show their new entry; an unpaired row (-1) keeps
    // its old value until it is removed.
    if (row < m_reportedRows) {
        const qsizetype incoming = (*m_incomingRowOf)[std::size_t(row)];
        if (incoming >= 0)
            return m_incoming->at(incoming);
    }
    return m_links.at(row);
}

bool LinkListModel::changeRow(const QList<LinkItem> &links, const LinkViewModel::ListChange &change)
{
    // On false, setLinks falls back to the full merge by id.
    if (!change.fits(m_links, links))
        return false;
    const int row = int(change.row);
    switch (change.kind) {
    case LinkViewModel::LinkChange::inserted:
        beginInsertRows(QModelIndex(), row, row);
        // The arrays are swapped between begin and end, as the view's notifications require.
        settle(links);
        endInsertRows();
        break;
    case LinkViewModel::LinkChange::removed:
        beginRemoveRows(QModelIndex(), row, row);
        settle(links);
        endRemoveRows();
        break;
    case LinkViewModel::LinkChange::updated: {
        // Compared before settle overwrites m_links.
        const bool changed = !sameContent(m_links.at(row), links.at(row));
        settle(links);
        if (changed)
            emit dataChanged(index(row), index(row));
        break;
    }
    }
    return true;
}

void LinkListModel::setLinks(QList<LinkItem> links, const std::optional<LinkViewModel::ListChange> &change)
{
    if (change && changeRow(links, *change))
        return;
    const qsizetype oldCount = m_links.size();
    const qsizetype newCount = links.size();

    // Pair each row with at most one entry of the new array that has its id; rows left unpaired
    // are removed, entries left unpaired inserted (so a duplicated id is still shown twice). A
    // re-read mostly keeps every id in place: the ids that match at both ends pair up without
    // being hashed.
    std::vector<qsizetype> incomingRowOf(std::size_t(oldCount), -1);
    std::vector<char> matched(std::size_t(newCount), 0);
    const qsizetype common = std::min(oldCount, newCount);
    // Example: old [A,B,C], new [A,C]: front pairs A, and back pairs C. Back is bounded by common
    // - front, so the two ends never overlap. With no new entry left in the middle, the hash is
    // skipped and B is removed.
    qsizetype front = 0;
    for (; front < common && m_links.at(front).id == links.at(front).id; ++front) {
        incomingRowOf[std::size_t(front)] = front;
        matched[std::size_t(front)] = 1;
    }
    qsizetype back = 0;
    for (; back < common - front && m_links.at(oldCount - 1 - back).id == links.at(newCount - 1 - back).id; ++back) {
        incomingRowOf[std::size_t(oldCount - 1 - back)] = newCount - 1 - back;
        matched[std::size_t(newCount - 1 - back)] = 1;
    }
    // Hashing is needed only when both arrays still have unpaired rows in the middle.
    if (front + back < oldCount && front + back < newCount) {
        QHash<QUuid, qsizetype> rowOf;
        rowOf.reserve(newCount - front - back);
        // Backwards, so that of entries sharing an id the first one stays in the hash.
        for (qsizetype i = newCount - back - 1; i >= front; --i)
            rowOf.insert(links.at(i).id, i);
        for (qsizetype j = front; j < oldCount - back; ++j) {
            const auto found = rowOf.constFind(m_links.at(j).id);
            // The matched check stops two old rows with one id from taking the same entry. The
            // hash holds only the first entry for an id, so a second old row with that id is
            // removed and the second new entry is inserted.
            if (found != rowOf.cend() && !matched[std::size_t(*found)]) {
                incomingRowOf[std::size_t(j)] = *found;
                matched[std::size_t(*found)] = 1;
            }
        }
    }
    const bool anyNew = std::find(matched.cbegin(), matched.cend(), 0) != matched.cend();
    const bool inOrder = keptInOrder(incomingRowOf);

    // These point at locals of this call; settle clears them before it returns.
    m_incoming = &links;
    m_incomingRowOf = &incomingRowOf;
    reportChanges(links, incomingRowOf);
    // Changes are reported first, while rows still carry the old numbers that incomingRowOf
    // indexes.
    removeLeftRows(incomingRowOf);
    // m_kept holds the paired entries in their new order: the head for applyOrder and the tail for
    // insertNewRows.
    if (anyNew || !inOrder) {
        m_kept.clear();
        m_kept.reserve(links.size());
        for (qsizetype i = 0; i < newCount; ++i) {
            if (matched[std::size_t(i)])
                m_kept.append(links.at(i));
        }
    }
    if (!inOrder)
        applyOrder(incomingRowOf, matched);
    if (anyNew)
        insertNewRows(links, matched);
    settle(links);
}

void LinkListModel::reportChanges(const QList<LinkItem> &links, const std::vector<qsizetype> &incomingRowOf)
{
    const qsizetype count = m_links.size();
    for (qsizetype j = 0; j < count;) {
        const qsizetype first = j;
        for (; j < count; ++j) {
            const qsizetype incoming = incomingRowOf[std::size_t(j)];
            if (incoming < 0 || sameContent(m_links.at(j), links.at(incoming)))
                break;
        }
        if (j > first) {
            // Set before the emit, so a slot reading these rows already gets their new values.
            m_reportedRows = j;
            emit dataChanged(index(int(first)), index(int(j - 1)));
        } else {
            ++j;
        }
    }
    // From here on every paired row shows its new entry.
    m_reportedRows = count;
}

void LinkListModel::removeLeftRows(const std::vector<qsizetype> &incomingRowOf)
{
    // From the back, so that the rows before each removed range keep their numbers; the kept
    // rows behind it go onto the tail instead of being shifted.
    for (qsizetype j = m_links.size() - 1; j >= 0;) {
        if (incomingRowOf[std::size_t(j)] >= 0) {
            --j;
            continue;
        }
        const qsizetype last = j;
        while (j >= 0 && incomingRowOf[std::size_t(j)] < 0)
            --j;
        const qsizetype first = j + 1;
        // Kept rows behind the range move onto the tail, pushed from the back, so the last entry
        // of m_tailRows is last + 1. Example: five rows with row 2 leaving: the tail gets 4, then
        // 3. The head ends at 3 for beginRemoveRows, then at 2, showing rows 0, 1, 3, 4.
        for (qsizetype kept = m_headLength - 1; kept > last; --kept)
            m_tailRows.push_back(kept);
        m_headLength = last + 1;
        beginRemoveRows(QModelIndex(), int(first), int(last));
        m_headLength = first;
        endRemoveRows();
    }
}

void LinkListModel::applyOrder(const std::vector<qsizetype> &incomingRowOf, const std::vector<char> &matched)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // A kept row's new number is its rank among the paired entries of the new array.
    std::vector<qsizetype> newRowOf(matched.size(), -1);
    qsizetype rank = 0;
    for (std::size_t i = 0; i < matched.size(); ++i) {
        if (matched[i])
            newRowOf[i] = rank++;
    }
    std::vector<qsizetype> oldRowOfKept;
    oldRowOfKept.reserve(std::size_t(rank));
    for (std::size_t j = 0; j < incomingRowOf.size(); ++j) {
        if (incomingRowOf[j] >= 0)
            oldRowOfKept.push_back(qsizetype(j));
    }
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &persistent : from) {
        // After removal, a persistent row is a rank among the kept rows in their old order. It
        // maps to its old row, then to its new entry, then to that entry's rank among the paired
        // entries.
        const qsizetype oldRow = oldRowOfKept[std::size_t(persistent.row())];
        to.append(createIndex(int(newRowOf[std::size_t(incomingRowOf[std::size_t(oldRow)])]), 0));
    }
    // The kept rows in their new order are now the whole list.
    m_head = &m_kept;
    m_headLength = m_kept.size();
    m_tailRows.clear();
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void LinkListModel::insertNewRows(const QList<LinkItem> &links, const std::vector<char> &matched)
{
    // From the front: the head grows along the new array, and the kept rows still to come wait
    // on the tail in their new order.
    m_head = &links;
    m_headLength = 0;
    m_tail = &m_kept;
    m_tailRows.clear();
    m_tailRows.reserve(std::size_t(m_kept.size()));
    // Reversed, so the last entry of the tail is the first kept row.
    for (qsizetype kept = m_kept.size() - 1; kept >= 0; --kept)
        m_tailRows.push_back(kept);
    const qsizetype count = links.size();
    for (qsizetype i = 0; i < count;) {
        if (matched[std::size_t(i)]) {
            ++i;
            continue;
        }
        const qsizetype first = i;
        while (i < count && !matched[std::size_t(i)])
            ++i;
        // Each head row gained before the range is a kept entry already in place, so the tail
        // gives one up.
        for (; m_headLength < first; ++m_headLength)
            m_tailRows.pop_back();
        // The head still ends at first during beginInsertRows; the new range shows only after the
        // head grows past it.
        beginInsertRows(QModelIndex(), int(first), int(i - 1));
        m_headLength = i;
        endInsertRows();
    }
}

void LinkListModel::settle(const QList<LinkItem> &links)
{
    // The merge is done: the list reads m_links alone, and the state of the merge is cleared.
    m_links = links;
    m_head = &m_links;
    m_headLength = m_links.size();
    m_tail = &m_links;
    m_tailRows.clear();
    m_kept.clear();
    m_incoming = nullptr;
    m_incomingRowOf = nullptr;
    m_reportedRows = 0;
}

/*
 * Keeps a filtered, sorted list model over a published list of links. m_published packs each
 * label's search key into one string and holds each link's creation time and the link numbers
 * oldest first; m_rows holds the link numbers shown, ordered by comesBefore. setLinks either
 * applies one insert, removal or update in place through changeLink, with row signals, or
 * publishes the whole list again and lets show swap the rows in with one layout change. The search
 * text, category and order setters recompute the rows from the same publication. Every path keeps
 * m_rows sorted under comesBefore, which rowPlace's binary search relies on.
 */
#include "interface/FilteredLinkModel.h"

#include "interface/LinkListModel.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// A link without a valid creation time sorts as the oldest possible, before every dated link.
qint64 createdMs(const LinkItem &link)
{
    return link.createdAt.isValid() ? link.createdAt.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

// Whether the character at position is a combining mark, which belongs to the letter before it.
bool continuesCharacter(QStringView text, qsizetype position)
{
    // The first position has no letter before it and the end has no character, so neither can
    // continue one.
    if (position <= 0 || position >= text.size())
        return false;
    char32_t codePoint = text[position].unicode();
    // A high surrogate followed by a low one is read as one code point, so marks outside the basic
    // plane are recognised too.
    if (QChar::isHighSurrogate(codePoint) && position + 1 < text.size() && text[position + 1].isLowSurrogate())
        codePoint = QChar::surrogateToUcs4(text[position], text[position + 1]);
    return QChar::isMark(codePoint);
}

// For each link of links, the row of previous with the same id, or -1. A re-read mostly keeps
// every id in place: the ids that match at both ends pair up without being hashed.
std::vector<int> previousRowsById(const QList<LinkItem> &previous, const QList<LinkItem> &links)
{
    const qsizetype oldCount = previous.size();
    const qsizetype newCount = links.size();
    std::vector<int> previousRow(std::size_t(newCount), -1);
    const qsizetype common = std::min(oldCount, newCount);
    qsizetype front = 0;
    // Example: previous [a, b, c] and links [a, x, b, c] pair a at the front, then c and b from
    // the back; front + back is 3, no middle of previous is left, and x stays at -1.
    for (; front < common && previous.at(front).id == links.at(front).id; ++front)
        previousRow[std::size_t(front)] = int(front);
    qsizetype back = 0;
    // Capped at common - front, so the front and back runs never claim the same link.
    for (; back < common - front && previous.at(oldCount - 1 - back).id == links.at(newCount - 1 - back).id; ++back)
        previousRow[std::size_t(newCount - 1 - back)] = int(oldCount - 1 - back);
    // Hashing is needed only when both lists still have a middle between the matched runs.
    if (front + back < oldCount && front + back < newCount) {
        QHash<QUuid, int> rowOf;
        rowOf.reserve(oldCount - front - back);
        // Backwards, so that of links sharing an id the first one is kept.
        for (qsizetype j = oldCount - back - 1; j >= front; --j)
            rowOf.insert(previous.at(j).id, int(j));
        for (qsizetype i = front; i < newCount - back; ++i)
            previousRow[std::size_t(i)] = rowOf.value(links.at(i).id, -1);
    }
    return previousRow;
}

} // namespace

FilteredLinkModel::FilteredLinkModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int FilteredLinkModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FilteredLinkModel::data(const QModelIndex &index, int role) const
{
    // Indexes out of range or from another model give an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return LinkListModel::linkData(link(index.row()), role);
}

const LinkItem &FilteredLinkModel::link(int row) const
{
    Q_ASSERT(row >= 0 && std::size_t(row) < m_rows.size());
    // A row holds a link number, an index into the published links.
    return m_published.links.at(m_rows[std::size_t(row)]);
}

QList<LinkItem> FilteredLinkModel::filteredLinks() const
{
    QList<LinkItem> links;
    links.reserve(qsizetype(m_rows.size()));
    for (const int number : m_rows)
        links.append(m_published.links.at(number));
    return links;
}

QString FilteredLinkModel::searchKey(const QString &text)
{
    QString key;
    appendSearchKey(key, text);
    return key;
}

void FilteredLinkModel::appendSearchKey(QString &keys, const QString &text)
{
    // Most labels are plain ASCII: there only A to Z change, and nothing needs composing.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        const qsizetype start = keys.size();
        keys.append(text);
        // Only the appended part is lower-cased; keys may already hold earlier labels, as they do
        // in publish.
        for (auto c = keys.begin() + start; c != keys.end(); ++c) {
            if (*c >= u'A' && *c <= u'Z')
                *c = QChar(c->unicode() + (u'a' - u'A'));
        }
        return;
    }
    // Lower-casing can leave a letter and a combining mark apart (İ becomes i and a dot above),
    // so the composition comes after it.
    keys.append(text.toLower().normalized(QString::NormalizationForm_C));
}

bool FilteredLinkModel::keyContains(QStringView key, QStringView needle)
{
    for (qsizetype from = 0;;) {
        const qsizetype at = key.indexOf(needle, from);
        if (at < 0)
            return false;
        // A match counts only when it neither starts on a combining mark nor is followed by one,
        // so a needle never splits a letter from its marks; otherwise the search goes on from the
        // next position.
        if (!continuesCharacter(key, at) && !continuesCharacter(key, at + needle.size()))
            return true;
        from = at + 1;
    }
}

void FilteredLinkModel::setLinks(const QList<LinkItem> &links,
                                 const std::optional<LinkViewModel::ListChange> &change)
{
    // An incremental change that changeLink accepts is applied row by row; otherwise the whole
    // list is published again and merged.
    if (change && changeLink(links, *change))
        return;
    const std::vector<int> previousRow = previousRowsById(m_published.links, links);
    Published next = publish(links, previousRow);
    show(rowsFor(next), &next, &previousRow);
}

void FilteredLinkModel::setSearchText(const QString &text)
{
    // The raw text is compared, so a text that differs only in case still recomputes the rows,
    // with the same result.
    if (text == m_searchText)
        return;
    m_searchText = text;
    m_needle = searchKey(text);
    show(rowsFor(m_published));
}

void FilteredLinkModel::setCategoryId(const std::optional<QUuid> &categoryId)
{
    if (categoryId == m_categoryId)
        return;
    m_categoryId = categoryId;
    show(rowsFor(m_published));
}

void FilteredLinkModel::setAscending(bool ascending)
{
    if (ascending == m_ascending)
        return;
    m_ascending = ascending;
    show(rowsFor(m_published));
}

bool FilteredLinkModel::changeLink(const QList<LinkItem> &links, const LinkViewModel::ListChange &change)
{
    // A change that fits returns true once applied; false leaves the work to the full merge in
    // setLinks.
    if (!change.fits(m_published.links, links))
        return false;
    const int row = int(change.row);
    switch (change.kind) {
    case LinkViewModel::LinkChange::inserted:
        insertLink(links, row);
        break;
    case LinkViewModel::LinkChange::removed:
        removeLink(links, row);
        break;
    case LinkViewModel::LinkChange::updated:
        // A new creation time moves the link in the order: that takes the whole merge.
        if (createdMs(links.at(row)) != m_published.createdMs[std::size_t(row)])
            return false;
        updateLink(links, row);
        break;
    }
    return true;
}

bool FilteredLinkModel::comesBefore(int a, int b) const
{
    // Equal times fall back to the lower link number first in both directions, which matches
    // rowsFor and the stable sort in publish.
    const qint64 timeA = m_published.createdMs[std::size_t(a)];
    const qint64 timeB = m_published.createdMs[std::size_t(b)];
    if (timeA != timeB)
        return m_ascending ? timeA < timeB : timeA > timeB;
    return a < b;
}

bool FilteredLinkModel::keeps(const Published &published, int number) const
{
    if (m_categoryId && published.links.at(number).categoryId != *m_categoryId)
        return false;
    return m_needle.isEmpty() || keyContains(keyOf(published, number), m_needle);
}

std::size_t FilteredLinkModel::rowPlace(int number) const
{
    // m_rows is sorted by comesBefore, so this finds the number's row when it is shown, or the row
    // it would take; createdMs must already hold the number's time.
    const auto at = std::lower_bound(m_rows.cbegin(), m_rows.cend(), number,
                                     [this](int a, int b) { return comesBefore(a, b); });
    return std::size_t(at - m_rows.cbegin());
}

void FilteredLinkModel::replaceKey(int number, const QString &key, qsizetype replacedLength)
{
    std::vector<qsizetype> &starts = m_published.keyStart;
    // Later keys slide by the length difference: replacing a 3-character key with 5 characters
    // adds 2 to every later start.
    m_published.keys.replace(starts[std::size_t(number)], replacedLength, key);
    const qsizetype shift = key.size() - replacedLength;
    if (shift != 0) {
        for (std::size_t i = std::size_t(number) + 1; i < starts.size(); ++i)
            starts[i] += shift;
    }
}

void FilteredLinkModel::insertLink(const QList<LinkItem> &links, int number)
{
    // The links from number on move up by one; the rows shown keep showing the same links.
    if (number < m_published.links.size()) {
        // Skipped for an append at the end, where no number moves.
        for (int &n : m_published.oldestFirst)
            n += n >= number ? 1 : 0;
        for (int &n : m_rows)
            n += n >= number ? 1 : 0;
    }
    std::vector<qsizetype> &starts = m_published.keyStart;
    // keyStart has one entry per link plus the end, so starts[number] exists even for an append;
    // the copy gives the new link an empty key that replaceKey then fills, shifting the later
    // starts.
    starts.insert(starts.begin() + number, starts[std::size_t(number)]);
    m_published.createdMs.insert(m_published.createdMs.begin() + number, createdMs(links.at(number)));
    m_published.links = links;
    replaceKey(number, searchKey(links.at(number).label), 0);
    std::vector<int> &oldestFirst = m_published.oldestFirst;
    const std::vector<qint64> &times = m_published.createdMs;
    // Keeps oldestFirst sorted by time with ties by number, the order publish builds.
    const auto place = std::lower_bound(oldestFirst.cbegin(), oldestFirst.cend(), number, [&](int a, int b) {
        return times[std::size_t(a)] != times[std::size_t(b)] ? times[std::size_t(a)] < times[std::size_t(b)] : a < b;
    });
    oldestFirst.insert(place, number);
    if (!keeps(m_published, number))
        return;
    // Every structure is renumbered and updated first, since rowPlace compares through createdMs
    // by link number.
    const std::size_t row = rowPlace(number);
    beginInsertRows(QModelIndex(), int(row), int(row));
    m_rows.insert(m_rows.begin() + qsizetype(row), number);
    endInsertRows();
}

void FilteredLinkModel::removeLink(const QList<LinkItem> &links, int number)
{
    // Found with the old numbering, before createdMs loses the link's entry.
    const std::size_t row = rowPlace(number);
    const bool shown = row < m_rows.size() && m_rows[row] == number;
    if (shown) {
        // The row is announced before anything changes; endRemoveRows waits until every structure
        // agrees again.
        beginRemoveRows(QModelIndex(), int(row), int(row));
        m_rows.erase(m_rows.begin() + qsizetype(row));
    }
    std::vector<int> &oldestFirst = m_published.oldestFirst;
    oldestFirst.erase(std::find(oldestFirst.begin(), oldestFirst.end(), number));
    for (int &n : oldestFirst)
        n -= n > number ? 1 : 0;
    for (int &n : m_rows)
        n -= n > number ? 1 : 0;
    std::vector<qsizetype> &starts = m_published.keyStart;
    // Example: starts [0, 3, 7, 9] and number 1 remove 4 characters, giving [0, 3, 3, 5] after the
    // shift and [0, 3, 5] after the erase.
    replaceKey(number, QString(), starts[std::size_t(number) + 1] - starts[std::size_t(number)]);
    starts.erase(starts.begin() + number);
    m_published.createdMs.erase(m_published.createdMs.begin() + number);
    m_published.links = links;
    if (shown)
        endRemoveRows();
}

void FilteredLinkModel::updateLink(const QList<LinkItem> &links, int number)
{
    // The creation time is the same, so the link's place in the order is too.
    const std::size_t row = rowPlace(number);
    const bool wasShown = row < m_rows.size() && m_rows[row] == number;
    // A copy, because the published list is replaced below and the old content is still compared.
    const LinkItem previous = m_published.links.at(number);
    const LinkItem &link = links.at(number);
    if (link.label != previous.label) {
        const std::vector<qsizetype> &starts = m_published.keyStart;
        replaceKey(number, searchKey(link.label), starts[std::size_t(number) + 1] - starts[std::size_t(number)]);
    }
    m_published.links = links;
    const bool shown = keeps(m_published, number);
    // The new label or category may move the link into or out of the filter; the same row serves
    // for removal and insertion because its place in the order is unchanged.
    if (wasShown && shown) {
        if (!LinkListModel::sameContent(previous, link))
            emit dataChanged(index(int(row)), index(int(row)));
    } else if (wasShown) {
        beginRemoveRows(QModelIndex(), int(row), int(row));
        m_rows.erase(m_rows.begin() + qsizetype(row));
        endRemoveRows();
    } else if (shown) {
        beginInsertRows(QModelIndex(), int(row), int(row));
        m_rows.insert(m_rows.begin() + qsizetype(row), number);
        endInsertRows();
    }
}

FilteredLinkModel::Published FilteredLinkModel::publish(const QList<LinkItem> &links,
                                                        const std::vector<int> &previousRow) const
{
    const qsizetype count = links.size();
    // keyStart holds one more start than there are links: the end of the last key.
    Published next{links, QString(), std::vector<qsizetype>(std::size_t(count) + 1),
                   std::vector<qint64>(std::size_t(count)), std::vector<int>(std::size_t(count))};
    qsizetype length = 0;
    for (const LinkItem &link : links)
        length += link.label.size();
    // The reserve counts raw label lengths; keys that come out longer after normalisation just
    // grow the string.
    next.keys.reserve(length);
    for (qsizetype i = 0; i < count; ++i) {
        const LinkItem &link = links.at(i);
        const int before = previousRow[std::size_t(i)];
        next.keyStart[std::size_t(i)] = next.keys.size();
        // A label read again unchanged keeps the key worked out for it before.
        if (before >= 0 && m_published.links.at(before).label == link.label)
            next.keys.append(keyOf(m_published, before));
        else
            appendSearchKey(next.keys, link.label);
        next.createdMs[std::size_t(i)] = createdMs(link);
    }
    next.keyStart[std::size_t(count)] = next.keys.size();
    std::iota(next.oldestFirst.begin(), next.oldestFirst.end(), 0);
    // Links are mostly published in the order they were added, which is already sorted.
    if (!std::is_sorted(next.createdMs.cbegin(), next.createdMs.cend())) {
        // The stable sort keeps equal times in link-number order, the tie rule of comesBefore.
        std::stable_sort(next.oldestFirst.begin(), next.oldestFirst.end(), [&](int a, int b) {
            return next.createdMs[std::size_t(a)] < next.createdMs[std::size_t(b)];
        });
    }
    return next;
}

QStringView FilteredLinkModel::keyOf(const Published &published, int number)
{
    // A view into the packed keys, valid only until they change.
    const qsizetype begin = published.keyStart[std::size_t(number)];
    return QStringView(published.keys).mid(begin, published.keyStart[std::size_t(number) + 1] - begin);
}

std::vector<int> FilteredLinkModel::rowsFor(const Published &published) const
{
    const auto keep = [&](int number) { return keeps(published, number); };
    const std::vector<int> &oldestFirst = published.oldestFirst;
    std::vector<int> rows;
    if (m_ascending) {
        for (const int number : oldestFirst) {
            if (keep(number))
                rows.push_back(number);
        }
        return rows;
    }
    // Newest first: the runs of equal times from the back, each run in its own order.
    for (std::size_t end = oldestFirst.size(); end > 0;) {
        // Example: times [5, 3, 5, 1] by link number give oldestFirst [3, 1, 0, 2]; newest first
        // yields the run [0, 2] as it stands, then 1, then 3, the order comesBefore gives.
        const qint64 time = published.createdMs[std::size_t(oldestFirst[end - 1])];
        std::size_t begin = end - 1;
        while (begin > 0 && published.createdMs[std::size_t(oldestFirst[begin - 1])] == time)
            --begin;
        for (std::size_t i = begin; i < end; ++i) {
            if (keep(oldestFirst[i]))
                rows.push_back(oldestFirst[i]);
        }
        end = begin;
    }
    return rows;
}

void FilteredLinkModel::show(std::vector<int> rows, Published *next, const std::vector<int> *previousRow)
{
    const QList<LinkItem> &nextLinks = next ? next->links : m_published.links;
    // The same links in the same order need no layout change, only a report of changed content.
    bool sameSequence = rows.size() == m_rows.size();
    for (std::size_t r = 0; sameSequence && r < rows.size(); ++r) {
        // Across a new publication link numbers can shift, so rows are compared by id; within one
        // publication they are compared by number.
        sameSequence = next ? nextLinks.at(rows[r]).id == m_published.links.at(m_rows[r]).id
                            : rows[r] == m_rows[r];
    }
    // Same rows and no new publication: nothing to signal.
    if (sameSequence && !next)
        return;

    // Copied because m_published may be replaced below and reportChangedRows still needs the old
    // content.
    const QList<LinkItem> previousLinks = m_published.links;
    if (!sameSequence)
        emit layoutAboutToBeChanged({}, QAbstractItemModel::NoLayoutChangeHint);
    // Rows and publication are swapped in before the persistent indexes move, since
    // movePersistentIndexes reads the new m_rows and links.
    const std::vector<int> previousRows = std::exchange(m_rows, std::move(rows));
    if (next)
        m_published = std::move(*next);
    if (!sameSequence) {
        movePersistentIndexes(previousRows, previousRow, previousLinks.size());
        emit layoutChanged({}, QAbstractItemModel::NoLayoutChangeHint);
    }
    // Only a re-read compares content: links that kept their place but changed get dataChanged.
    if (previousRow)
        reportChangedRows(previousLinks, *previousRow);
}

void FilteredLinkModel::movePersistentIndexes(const std::vector<int> &previousRows,
                                              const std::vector<int> *previousRow, qsizetype previousCount)
{
    const QModelIndexList from = persistentIndexList();
    if (from.isEmpty())
        return;
    // Each previous link number: its number now, then the row that shows it now.
    std::vector<int> numberNow(std::size_t(previousCount), -1);
    // Inverts previousRow, which maps each new number to its old one; without a re-read the
    // numbers are unchanged.
    if (previousRow) {
        for (std::size_t number = 0; number < previousRow->size(); ++number) {
            if ((*previousRow)[number] >= 0)
                numberNow[std::size_t((*previousRow)[number])] = int(number);
        }
    } else {
        std::iota(numberNow.begin(), numberNow.end(), 0);
    }
    std::vector<int> rowOf(std::size_t(m_published.links.size()), -1);
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        rowOf[std::size_t(m_rows[row])] = int(row);
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &persistent : from) {
        const int number = numberNow[std::size_t(previousRows[std::size_t(persistent.row())])];
        const int row = number >= 0 ? rowOf[std::size_t(number)] : -1;
        // A link that is gone or now filtered out leaves an invalid index.
        to.append(row >= 0 ? index(row) : QModelIndex());
    }
    changePersistentIndexList(from, to);
}

void FilteredLinkModel::reportChangedRows(const QList<LinkItem> &previousLinks, const std::vector<int> &previousRow)
{
    const int count = int(m_rows.size());
    // New links, with no previous row, are not reported; they arrived through the layout change.
    const auto changed = [&](int row) {
        const int number = m_rows[std::size_t(row)];
        const int before = previousRow[std::size_t(number)];
        return before >= 0 && !LinkListModel::sameContent(previousLinks.at(before), m_published.links.at(number));
    };
    for (int row = 0; row < count; ++row) {
        if (!changed(row))
            continue;
        const int first = row;
        // Adjacent changed rows go out as one signal: changes on rows 2, 3, 4 and 7 emit 2 to 4,
        // then 7.
        while (row + 1 < count && changed(row + 1))
            ++row;
        emit dataChanged(index(first), index(row));
    }
}

/*
 * Keeps the list of links, each with its category, for the interface, and keeps that list in step
 * with the store. A full read runs the joined query through readJoined. Each write goes through
 * writeAndFetch: when the list was current before the write, only the changed row is read back and
 * patched in with applyChange, and otherwise everything is read again. The store's data version
 * decides whether the list is current. The revision counter, raised at every publication, lets
 * changeSince give a view the single change since its last revision. Address checks, opening and
 * the CSV work are passed on to helpers.
 */
#include "library/LinkViewModel.h"

#include "library/CsvExport.h"
#include "library/CsvFilePicker.h"
#include "library/RecordAccess.h"
#include "library/StoredValue.h"
#include "platform/Console.h"
#include "platform/LinkOpener.h"
#include "platform/NotificationCenter.h"
#include "platform/UsageEvents.h"

#include <QHash>

// Category columns carry a category_ prefix so readJoined can tell them from the link's own, and
// the LEFT JOIN keeps links whose category row is gone, with null category columns.
const char *const LinkViewModel::joinedQuery =
    "    SELECT linkItem.id AS id, linkItem.label AS label, \n"
    "            linkItem.url AS url,\n"
    "            linkItem.categoryId AS categoryId,\n"
    "            linkItem.createdAt AS createdAt,\n"
    "            categoryItem.id AS category_id, \n"
    "            categoryItem.label AS category_label,\n"
    "            categoryItem.color as category_color\n"
    "    FROM linkItem\n"
    "    LEFT JOIN categoryItem ON linkItem.categoryId = categoryItem.id";

LinkViewModel::LinkViewModel(DatabaseQueue *dbQueue, LinkOpener *opener, CsvFilePicker *filePicker,
                             QObject *parent)
    : QObject(parent)
    , m_dbQueue(dbQueue)
    , m_opener(opener)
    , m_filePicker(filePicker)
{
    // Every read and write goes through the queue; the opener and the picker are asserted only
    // where they are used.
    Q_ASSERT(m_dbQueue);
    auto &center = NotificationCenter::defaultCenter();
    // A category change can rename, recolour or delete the category of any listed link, so the
    // list is read again rather than patched.
    center.observe(QStringLiteral("CategoryDeleted"), this, [this] { refreshLinks(); });
    center.observe(QStringLiteral("CategoryUpdated"), this, [this] { refreshLinks(); });
}

LinkViewModel::~LinkViewModel()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void LinkViewModel::setSelectedLabel(const QString &label)
{
    // An unchanged value emits no signal.
    if (m_selectedLabel == label)
        return;
    m_selectedLabel = label;
    emit selectedLabelChanged();
}

void LinkViewModel::setSelectedURL(const QString &url)
{
    if (m_selectedURL == url)
        return;
    m_selectedURL = url;
    emit selectedURLChanged();
}

// The outcome of one pass of readJoined: the readable links, how many rows were skipped, whether
// every link id was stored as a blob, and the store's data version taken in the same read.
struct LinkViewModel::Read
{
    QList<LinkItem> links;
    int leftOut = 0;
    bool idsFindable = true;
    quint32 version = 0;
};

LinkViewModel::Read LinkViewModel::readJoined(SQLite::Database &db, SQLite::Statement &row)
{
    Read result;
    // Column positions are looked up once, before the loop, and reused for every row.
    const RecordAccess::LinkColumns linkColumns = RecordAccess::linkColumns(row);
    const int labelColumn = row.getColumnIndex("category_label");
    const int colorColumn = row.getColumnIndex("category_color");
    // A link whose category row is missing keeps no category (shown as "Default").
    const auto joinedCategory = [&](const QUuid &id) -> std::optional<CategoryItem> {
        if (row.getColumn(labelColumn).isNull() || row.getColumn(colorColumn).isNull())
            return std::nullopt;
        return CategoryItem{id, StoredValue::readText(row.getColumn(labelColumn)),
                            StoredValue::readText(row.getColumn(colorColumn))};
    };
    // The links of one category share its texts instead of each reading its own copies,
    // which saves a sixth of the time over a large library. Only ids in the stored 16-byte
    // form are shared: text ids that differ in case give one UUID but join different rows.
    QHash<QUuid, std::optional<CategoryItem>> shared;
    while (row.executeStep()) {
        // Tovik never writes such a row. Leaving it out keeps every other link on screen,
        // where failing the whole read would show an empty library.
        std::optional<LinkItem> link = RecordAccess::readableLink(row, linkColumns);
        if (!link) {
            ++result.leftOut;
            continue;
        }
        // One text id is enough to stop patching, because an update or removal bound by UUID might
        // not match that row; writeAndFetch then reads the whole list again.
        if (!row.getColumn(linkColumns.id).isBlob())
            result.idsFindable = false;
        if (row.getColumn(linkColumns.categoryId).isBlob()) {
            auto known = shared.constFind(link->categoryId);
            if (known == shared.cend())
                known = shared.insert(link->categoryId, joinedCategory(link->categoryId));
            // A missing category is cached as well, as none, so each blob id is joined only once.
            link->category = *known;
        } else {
            link->category = joinedCategory(link->categoryId);
        }
        result.links.append(std::move(*link));
    }
    result.version = DatabaseQueue::dataVersion(db);
    return result;
}

void LinkViewModel::fetchLinks()
{
    // Nothing was written since the list was read: a read would give the same list.
    if (m_linksVersion) {
        try {
            if (m_dbQueue->currentDataVersion() == *m_linksVersion)
                return;
        } catch (const std::exception &) {
            // The read below meets the same trouble and reports it.
        }
    }
    Read read;
    try {
        read = m_dbQueue->read([](SQLite::Database &db) {
            SQLite::Statement row(db, joinedQuery);
            return readJoined(db, row);
        });
    } catch (const std::exception &error) {
        // On failure the old list, its version and the revision all stay as they were.
        Console::printFailure("Error fetching links with categories: ", error);
        return;
    }
    if (read.leftOut > 0)
        Console::printLine(QStringLiteral("Links left out because they could not be read: %1").arg(read.leftOut));
    m_links = std::move(read.links);
    m_linksVersion = read.version;
    m_idsFindable = read.idsFindable;
    // A full read is not a single change, so changeSince answers none and views take the whole
    // list.
    m_lastChange.reset();
    publishLinks();
}

std::optional<LinkViewModel::ListChange> LinkViewModel::changeSince(std::optional<quint64> revision) const
{
    // Only a caller exactly one revision behind gets the change: from revision 4 with the list at
    // 5 it gets the last change, while from 3, or with no revision, it gets none.
    if (!revision || *revision + 1 != m_linksRevision)
        return std::nullopt;
    return m_lastChange;
}

void LinkViewModel::publishLinks()
{
    ++m_linksRevision;
    emit linksChanged();
}

void LinkViewModel::refreshLinks()
{
    // fetchLinks skips the read when the data version is unchanged, so a notification that changed
    // nothing leaves the list as it is.
    fetchLinks();
}

struct LinkViewModel::ChangedLink
{
    LinkChange::Kind kind;
    QUuid id;
    // The link as now listed; none when no row has the id (an update or removal of a link
    // that is not there).
    std::optional<LinkItem> link;
};

// Reads back the one row a write touched, inside that write, and gives none whenever patching the
// list could differ from reading it in full.
std::optional<LinkViewModel::ChangedLink> LinkViewModel::readChange(SQLite::Database &db, const LinkChange &change)
{
    if (change.kind == LinkChange::removed)
        return ChangedLink{change.kind, change.id, std::nullopt};
    const std::string joined(joinedQuery);
    std::optional<SQLite::Statement> row;
    if (change.kind == LinkChange::inserted) {
        // A read of every link lists them in the table's order, where a new row comes last
        // unless its number had to be picked elsewhere.
        const int64_t inserted = db.getLastInsertRowid();
        // If the new rowid is not the largest, appending it would put it in the wrong place, so
        // the list is read in full instead.
        if (db.execAndGet("SELECT max(rowid) FROM linkItem").getInt64() != inserted)
            return std::nullopt;
        row.emplace(db, joined + "\n    WHERE linkItem.rowid = ?");
        row->bind(1, inserted);
    } else {
        row.emplace(db, joined + "\n    WHERE linkItem.id = ?");
        StoredValue::bindAll(*row, {change.id});
    }
    Read read = readJoined(db, *row);
    // An unreadable row, a text id or more than one row for the id each mean a patch might not
    // match a full read.
    if (read.leftOut > 0 || !read.idsFindable || read.links.size() > 1)
        return std::nullopt;
    // An update or removal may find no row and still be returned without a link, but an insert
    // must find its row.
    if (change.kind == LinkChange::inserted && read.links.isEmpty())
        return std::nullopt;
    ChangedLink changed{change.kind, change.id, std::nullopt};
    if (!read.links.isEmpty())
        changed.link = std::move(read.links.first());
    return changed;
}

// Patches the list with one change and records where it happened; false means the list cannot be
// patched and must be read again.
bool LinkViewModel::applyChange(const ChangedLink &changed)
{
    m_lastChange.reset();
    if (changed.kind == LinkChange::inserted) {
        // The new link is recorded at the old size: with three links listed it is at index 3.
        m_lastChange = ListChange{changed.kind, m_links.size()};
        m_links.append(*changed.link);
        return true;
    }
    qsizetype at = -1;
    // A linear search by id that stops at the first match.
    for (qsizetype i = 0; i < m_links.size() && at < 0; ++i) {
        if (m_links.at(i).id == changed.id)
            at = i;
    }
    // Every listed id is findable, so a link missing from the list was missing from the table.
    if (at < 0)
        return !changed.link;
    if (changed.kind == LinkChange::removed)
        m_links.removeAt(at);
    else if (changed.link)
        m_links[at] = *changed.link;
    else
        return false;
    m_lastChange = ListChange{changed.kind, at};
    return true;
}

// Returns false only when the write itself failed; a failed read-back costs only a full read.
bool LinkViewModel::writeAndFetch(const char *failurePrefix, const std::function<void(SQLite::Database &)> &step,
                                  const std::optional<LinkChange> &change)
{
    std::optional<ChangedLink> changed;
    const bool written = m_dbQueue->tryWrite(failurePrefix, [&](SQLite::Database &db) {
        // The list shows the store as this write found it: no one else wrote since it was read.
        const bool current = change && m_linksVersion && m_idsFindable
            && DatabaseQueue::dataVersion(db) == *m_linksVersion;
        step(db);
        if (!current)
            return;
        try {
            changed = readChange(db, *change);
        } catch (const std::exception &) {
            // The read of every link below tells what happened.
        }
    });
    if (!written)
        return false;
    if (changed && applyChange(*changed)) {
        // The patched list now matches the store after this write, so it takes the queue's seen
        // data version.
        m_linksVersion = m_dbQueue->seenDataVersion();
        publishLinks();
        return true;
    }
    // Dropping the version makes fetchLinks skip its unchanged-version shortcut and read again.
    m_linksVersion.reset();
    fetchLinks();
    return true;
}

bool LinkViewModel::addLink(QString label, QString url, std::optional<CategoryItem> category)
{
    UsageEvents::log(QStringLiteral("add_link_button_tapped"));
    // The insert carries no id; readChange finds the new row by its rowid.
    return writeAndFetch("Error adding link item: ",
                         [&](SQLite::Database &db) { insertLink(db, category, label, url); },
                         LinkChange{LinkChange::inserted, {}});
}

void LinkViewModel::insertLink(SQLite::Database &db, const std::optional<CategoryItem> &category,
                               const QString &label, const QString &url)
{
    // With no category given, the link goes to the first category that has the default label, and
    // one is created when none exists.
    QUuid categoryId;
    if (category) {
        categoryId = category->id;
    } else {
        SQLite::Statement lookup(db, "SELECT * FROM categoryItem WHERE label = ? LIMIT 1");
        StoredValue::bindAll(lookup, {QString::fromLatin1(CategoryItem::defaultLabel)});
        if (lookup.executeStep()) {
            categoryId = RecordAccess::readCategory(lookup).id;
        } else {
            const CategoryItem created{QUuid::createUuid(), QString::fromLatin1(CategoryItem::defaultLabel),
                                       QString::fromLatin1(CategoryItem::newColor)};
            RecordAccess::insert(db, created);
            categoryId = created.id;
        }
    }
    // The creation time is stored in UTC.
    RecordAccess::insert(db, LinkItem{QUuid::createUuid(), label, url, categoryId, QDateTime::currentDateTimeUtc(),
                                      std::nullopt});
    UsageEvents::log(QStringLiteral("link_created"));
}

void LinkViewModel::updateLinkCategory(QUuid linkId, QUuid categoryId)
{
    writeAndFetch("Failed to update category: ", [&](SQLite::Database &db) {
        RecordAccess::execute(db, "UPDATE linkItem SET categoryId = ? WHERE id = ?", {categoryId, linkId});
    }, LinkChange{LinkChange::updated, linkId});
}

// Runs inside a write the caller already holds; it neither reads the list again nor records a
// change.
void LinkViewModel::updateLinkLabel(SQLite::Database &db, const QString &label, const QUuid &linkId)
{
    RecordAccess::execute(db, "UPDATE linkItem SET label = ? WHERE id = ?", {label, linkId});
}

void LinkViewModel::updateLinkURL(SQLite::Database &db, const QString &url, const QUuid &linkId)
{
    RecordAccess::execute(db, "UPDATE linkItem SET url = ? WHERE id = ?", {url, linkId});
}

void LinkViewModel::removeLink(QUuid linkId)
{
    // A removal needs no read-back: readChange returns it without querying.
    writeAndFetch("Error removing link item: ", [&](SQLite::Database &db) { RecordAccess::deleteLink(db, linkId); },
                  LinkChange{LinkChange::removed, linkId});
}

bool LinkViewModel::isValidURL(const QString &text) const
{
    return LinkAddress::isValidURL(text);
}

ResolvedLink LinkViewModel::resolveLink(const QString &text) const
{
    return LinkAddress::resolveLink(text);
}

void LinkViewModel::openLink(const QString &text)
{
    // Invalid text is dropped without a message; only valid text is logged and resolved.
    if (!isValidURL(text))
        return;
    Console::printLine(QStringLiteral("URL: ") + text);
    const ResolvedLink resolved = resolveLink(text);
    Console::printLine(QStringLiteral("Enriched: ")
                       + (resolved.url ? QStringLiteral("Optional(%1)").arg(resolved.url->absoluteString())
                                       : QStringLiteral("nil"))
                       + QLatin1Char(' ') + linkTypeText(resolved.type));
    if (!resolved.url)
        return;
    Q_ASSERT(m_opener);
    // A file is revealed by its path, and a web address is opened by its full text.
    if (resolved.type == LinkType::file)
        m_opener->revealFile(resolved.url->path());
    else if (resolved.type == LinkType::url)
        m_opener->openUrl(resolved.url->absoluteString());
}

void LinkViewModel::exportCSV(const QList<LinkItem> &links,
                              std::function<void(const std::optional<QString> &failure)> completion)
{
    Q_ASSERT(m_filePicker);
    // Queued to run on a later turn of the event loop. The links are captured by value, the text
    // is built before the dialog, and a cancelled dialog skips the completion entirely.
    QMetaObject::invokeMethod(
        this,
        [this, links, completion = std::move(completion)] {
            const QString text = CsvExport::text(links);
            const std::optional<QString> path = m_filePicker->exportPath();
            if (!path)
                return;
            const std::optional<QString> failure = CsvExport::save(*path, text);
            if (completion)
                completion(failure);
        },
        Qt::QueuedConnection);
}

QString LinkViewModel::csvRow(const LinkItem &link)
{
    return CsvExport::row(link);
}

QStringList LinkViewModel::parseCSVLine(const QString &line)
{
    return CsvImport::parseLine(line);
}

void LinkViewModel::importCSV(const QList<CategoryItem> &categories,
                              std::function<void(const CsvImportResult &)> completion)
{
    Q_ASSERT(m_filePicker);
    // Queued in the same way as the export; a cancelled dialog calls no completion.
    QMetaObject::invokeMethod(
        this,
        [this, categories, completion = std::move(completion)] {
            const std::optional<QString> path = m_filePicker->importPath();
            if (!path)
                return;
            const CsvImportResult result = CsvImport::importFile(*path, categories);
            if (completion)
                completion(result);
        },
        Qt::QueuedConnection);
}

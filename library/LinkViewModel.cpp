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
    Q_ASSERT(m_dbQueue);
    auto &center = NotificationCenter::defaultCenter();
    center.observe(QStringLiteral("CategoryDeleted"), this, [this] { refreshLinks(); });
    center.observe(QStringLiteral("CategoryUpdated"), this, [this] { refreshLinks(); });
}

LinkViewModel::~LinkViewModel()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void LinkViewModel::setSelectedLabel(const QString &label)
{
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

void LinkViewModel::fetchLinks()
{
    struct Read
    {
        QList<LinkItem> links;
        int leftOut = 0;
    };
    Read read;
    try {
        read = m_dbQueue->read([](SQLite::Database &db) {
            SQLite::Statement row(db, joinedQuery);
            Read result;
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
                if (row.getColumn(linkColumns.categoryId).isBlob()) {
                    auto known = shared.constFind(link->categoryId);
                    if (known == shared.cend())
                        known = shared.insert(link->categoryId, joinedCategory(link->categoryId));
                    link->category = *known;
                } else {
                    link->category = joinedCategory(link->categoryId);
                }
                result.links.append(std::move(*link));
            }
            return result;
        });
    } catch (const std::exception &error) {
        Console::printFailure("Error fetching links with categories: ", error);
        return;
    }
    if (read.leftOut > 0)
        Console::printLine(QStringLiteral("Links left out because they could not be read: %1").arg(read.leftOut));
    m_links = std::move(read.links);
    emit linksChanged();
}

void LinkViewModel::refreshLinks()
{
    fetchLinks();
}

bool LinkViewModel::writeAndFetch(const char *failurePrefix, const std::function<void(SQLite::Database &)> &step)
{
    if (!m_dbQueue->tryWrite(failurePrefix, step))
        return false;
    fetchLinks();
    return true;
}

bool LinkViewModel::addLink(QString label, QString url, std::optional<CategoryItem> category)
{
    UsageEvents::log(QStringLiteral("add_link_button_tapped"));
    return writeAndFetch("Error adding link item: ",
                         [&](SQLite::Database &db) { insertLink(db, category, label, url); });
}

void LinkViewModel::insertLink(SQLite::Database &db, const std::optional<CategoryItem> &category,
                               const QString &label, const QString &url)
{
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
    RecordAccess::insert(db, LinkItem{QUuid::createUuid(), label, url, categoryId, QDateTime::currentDateTimeUtc(),
                                      std::nullopt});
    UsageEvents::log(QStringLiteral("link_created"));
}

void LinkViewModel::updateLinkCategory(QUuid linkId, QUuid categoryId)
{
    writeAndFetch("Failed to update category: ", [&](SQLite::Database &db) {
        RecordAccess::execute(db, "UPDATE linkItem SET categoryId = ? WHERE id = ?", {categoryId, linkId});
    });
}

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
    writeAndFetch("Error removing link item: ",
                  [&](SQLite::Database &db) { RecordAccess::deleteLink(db, linkId); });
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
    if (resolved.type == LinkType::file)
        m_opener->revealFile(resolved.url->path());
    else if (resolved.type == LinkType::url)
        m_opener->openUrl(resolved.url->absoluteString());
}

void LinkViewModel::exportCSV(const QList<LinkItem> &links,
                              std::function<void(const std::optional<QString> &failure)> completion)
{
    Q_ASSERT(m_filePicker);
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

#include "interface/LinkImport.h"

#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"
#include "platform/Console.h"
#include "platform/UsageEvents.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>

namespace {

QString counted(qsizetype count, const char *singular, const char *plural)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? singular : plural);
}

} // namespace

void LinkImport::start(const Environment &environment)
{
    environment.linkViewModel->importCSV(environment.categoryViewModel->categories(),
                                         [environment](const CsvImportResult &result) { complete(environment, result); });
}

void LinkImport::complete(const Environment &environment, const CsvImportResult &result)
{
    Q_ASSERT(environment.linkViewModel && environment.categoryViewModel && environment.toastCenter);
    if (const auto *error = std::get_if<CsvImportError>(&result)) {
        Console::printLine(QStringLiteral("Error:  ") + error->description);
        environment.toastCenter->showErrorToast(error->description);
        return;
    }
    store(environment, std::get<CsvImportSuccess>(result));
}

void LinkImport::store(const Environment &environment, const CsvImportSuccess &imported)
{
    LinkViewModel *links = environment.linkViewModel;
    CategoryViewModel *categories = environment.categoryViewModel;

    // The categories that the import created: those not listed when the import came back.
    QSet<QUuid> listed;
    for (const CategoryItem &category : categories->categories())
        listed.insert(category.id);
    QList<CategoryItem> created;
    for (const CategoryItem &category : imported.categories) {
        if (!listed.contains(category.id))
            created.append(category);
    }
    const CategoryViewModel::Added added = categories->addCategories(created);

    // Each link's category as the list now holds it (the first entry with its id); a link whose
    // category is missing, because its add failed, is filed under "Default".
    QHash<QUuid, CategoryItem> byId;
    for (const CategoryItem &category : categories->categories()) {
        if (!byId.contains(category.id))
            byId.insert(category.id, category);
    }
    QList<std::optional<CategoryItem>> linkCategories;
    linkCategories.reserve(imported.links.size());
    qsizetype linksUnderDefault = 0;
    for (const LinkItem &link : imported.links) {
        const auto found = byId.constFind(link.categoryId);
        linkCategories.append(found == byId.cend() ? std::nullopt : std::optional<CategoryItem>(*found));
        if (!linkCategories.last())
            ++linksUnderDefault;
    }

    // Another program holding the write lock refused the categories: the links would each
    // wait for it in vain.
    const Stored stored = added.storeBusy ? Stored{imported.links.size(), false}
                                          : storeLinks(links->dbQueue(), imported.links, linkCategories);
    if (stored.any)
        links->fetchLinks();

    if (stored.failed == 0 && added.failed == 0)
        environment.toastCenter->showSuccessToast(QLatin1String(successMessage));
    else
        environment.toastCenter->showErrorToast(
            failureMessage(imported.links.size(), stored.failed, added.failed, linksUnderDefault));
}

LinkImport::Stored LinkImport::storeLinks(DatabaseQueue *queue, const QList<LinkItem> &links,
                                          const QList<std::optional<CategoryItem>> &linkCategories)
{
    // Each link is stored on its own, under a savepoint that takes back only its own insert when
    // the store refuses it, but the links are committed together, a batch at a time: a commit
    // per link would cost most of an import's time. A program killed in between leaves the
    // batches committed before, the file's first links.
    constexpr qsizetype batchSize = 2000;
    Stored stored;
    const auto logTap = [] { UsageEvents::log(QStringLiteral("add_link_button_tapped")); };
    qsizetype next = 0;
    while (next < links.size()) {
        const qsizetype end = std::min(next + batchSize, links.size());
        // The links of this batch stored so far, uncommitted.
        QList<qsizetype> inBatch;
        qsizetype reached = next;
        logTap();
        try {
            queue->write([&](SQLite::Database &db) {
                for (; reached < end; ++reached) {
                    if (reached > next)
                        logTap();
                    const LinkItem &link = links[reached];
                    db.exec("SAVEPOINT link");
                    try {
                        LinkViewModel::insertLink(db, linkCategories[reached], link.label, link.url);
                    } catch (const std::exception &error) {
                        // SQLite took back the whole transaction: the batch fails as one.
                        if (sqlite3_get_autocommit(db.getHandle()))
                            throw;
                        db.exec("ROLLBACK TO link");
                        db.exec("RELEASE link");
                        Console::printFailure("Error adding link item: ", error);
                        ++stored.failed;
                        continue;
                    }
                    db.exec("RELEASE link");
                    inBatch.append(reached);
                }
            });
        } catch (const std::exception &error) {
            // Nothing of the batch was kept: each link stored in it, and the link that met the
            // failure when there was one (not when the commit failed), did not make it.
            const qsizetype tried = std::min(reached + 1, end);
            const qsizetype lost = inBatch.size() + (reached < end ? 1 : 0);
            for (qsizetype i = 0; i < lost; ++i)
                Console::printFailure("Error adding link item: ", error);
            stored.failed += lost;
            if (DatabaseQueue::isBusy(error)) {
                // Another program holds the write lock: every further write would wait for it in
                // vain. The links not tried count as not imported.
                stored.failed += links.size() - tried;
                return stored;
            }
            next = tried;
            continue;
        }
        if (!inBatch.isEmpty())
            stored.any = true;
        next = end;
    }
    return stored;
}

QString LinkImport::failureMessage(qsizetype linkCount, qsizetype failedLinks, qsizetype failedCategories,
                                  qsizetype linksUnderDefault)
{
    Q_ASSERT(failedLinks > 0 || failedCategories > 0);
    if (failedLinks > 0) {
        const QString links = QStringLiteral("Could not import %1 of %2")
                                  .arg(QString::number(failedLinks), counted(linkCount, "link", "links"));
        if (failedCategories == 0)
            return links;
        return links + QStringLiteral(" and %1").arg(counted(failedCategories, "new category", "new categories"));
    }
    const QString filed =
        linksUnderDefault == 1 ? QStringLiteral("1 link was") : QStringLiteral("%1 links were").arg(linksUnderDefault);
    return QStringLiteral("Could not add %1: %2 filed under Default")
        .arg(counted(failedCategories, "new category", "new categories"), filed);
}

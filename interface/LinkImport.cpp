#include "interface/LinkImport.h"

#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"
#include "platform/Console.h"
#include "platform/UsageEvents.h"

#include <QHash>
#include <QSet>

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
    const qsizetype failedCategories = categories->addCategories(created);

    // Each link's category as the list now holds it (the first entry with its id); a link whose
    // category is missing, because its add failed, is filed under "Default".
    QHash<QUuid, CategoryItem> byId;
    for (const CategoryItem &category : categories->categories()) {
        if (!byId.contains(category.id))
            byId.insert(category.id, category);
    }
    DatabaseQueue *queue = links->dbQueue();
    qsizetype failedLinks = 0;
    qsizetype linksUnderDefault = 0;
    bool stored = false;
    for (const LinkItem &link : imported.links) {
        const auto found = byId.constFind(link.categoryId);
        const std::optional<CategoryItem> category =
            found == byId.cend() ? std::nullopt : std::optional<CategoryItem>(*found);
        if (!category)
            ++linksUnderDefault;
        UsageEvents::log(QStringLiteral("add_link_button_tapped"));
        const bool written = queue->tryWrite("Error adding link item: ", [&](SQLite::Database &db) {
            LinkViewModel::insertLink(db, category, link.label, link.url);
        });
        if (written)
            stored = true;
        else
            ++failedLinks;
    }
    if (stored)
        links->fetchLinks();

    if (failedLinks == 0 && failedCategories == 0)
        environment.toastCenter->showSuccessToast(QLatin1String(successMessage));
    else
        environment.toastCenter->showErrorToast(
            failureMessage(imported.links.size(), failedLinks, failedCategories, linksUnderDefault));
}

QString LinkImport::failureMessage(qsizetype linkCount, qsizetype failedLinks, qsizetype failedCategories,
                                  qsizetype linksUnderDefault)
{
    Q_ASSERT(failedLinks > 0 || failedCategories > 0);
    if (failedLinks > 0) {
        return QStringLiteral("Could not import %1 of %2")
            .arg(QString::number(failedLinks), counted(linkCount, "link", "links"));
    }
    const QString filed =
        linksUnderDefault == 1 ? QStringLiteral("1 link was") : QStringLiteral("%1 links were").arg(linksUnderDefault);
    return QStringLiteral("Could not add %1: %2 filed under Default")
        .arg(counted(failedCategories, "new category", "new categories"), filed);
}

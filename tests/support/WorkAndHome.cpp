/*
 * Builds the keyboard tests' library: the categories go through the view model, the links straight
 * into the store in one write, then the selected-category setting.
 */
#include "WorkAndHome.h"

#include "TestStore.h"
#include "library/CategoryViewModel.h"
#include "library/LinkItem.h"
#include "library/RecordAccess.h"

WorkAndHome WorkAndHome::write(TestStore &store, CategoryViewModel &categories, int perCategory)
{
    WorkAndHome library;
    categories.fetchCategories();
    categories.addCategory(QStringLiteral("Work"));
    // Read right after each add, relying on the add leaving the new category selected.
    library.work = *categories.selectedCategory();
    categories.addCategory(QStringLiteral("Home"));
    library.home = *categories.selectedCategory();
    const QDateTime start(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);
    store.queue()->write([&](SQLite::Database &db) {
        for (int i = 0; i < perCategory; ++i) {
            // Links alternate, Work 0, Home 0, Work 1..., and a pair shares its time: Work 2 and
            // Home 2 are both at 09:02.
            for (const CategoryItem &category : {library.work, library.home}) {
                RecordAccess::insert(db, LinkItem{QUuid::createUuid(), QStringLiteral("%1 %2").arg(category.label).arg(i),
                                                  QStringLiteral("https://example.com/%1/%2").arg(category.label).arg(i),
                                                  category.id, start.addSecs(i * 60), std::nullopt});
            }
        }
    });
    // The id is stored without braces and in upper case.
    store.settings()->setValue(QLatin1String(CategoryViewModel::SELECTED_CATEGORY_KEY),
                               library.work.id.toString(QUuid::WithoutBraces).toUpper());
    return library;
}

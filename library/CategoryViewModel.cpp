/*
 * Keeps the in-memory category list, the selection and the header's label and colour in step with
 * the store. Every write goes through the DatabaseQueue, and a successful one is followed by
 * fetchCategories. That call replaces the list, emits categoriesChanged and then selects the
 * remembered category; otherwise it falls back to the first category, or creates the default one
 * when the list is empty. selectCategory is the only path that writes the selection to QSettings.
 * Updates and removals also post a named notification.
 */
#include "library/CategoryViewModel.h"

#include "library/RecordAccess.h"
#include "library/StoredValue.h"
#include "platform/Console.h"
#include "platform/NotificationCenter.h"
#include "platform/UsageEvents.h"

#include <QSettings>

CategoryViewModel::CategoryViewModel(DatabaseQueue *dbQueue, QSettings *settings, QObject *parent)
    : QObject(parent)
    , m_dbQueue(dbQueue)
    , m_settings(settings)
    , m_curCategoryColor(QColor(QStringLiteral("#007AFF")))
{
    Q_ASSERT(m_dbQueue);
    // Without given settings, the model creates and owns its own QSettings, kept alive by
    // m_ownSettings.
    if (!m_settings) {
        m_ownSettings = std::make_unique<QSettings>(QStringLiteral("tovik"), QStringLiteral("tovik"));
        m_settings = m_ownSettings.get();
    }
}

CategoryViewModel::~CategoryViewModel() = default;

void CategoryViewModel::setSelectedCategory(const std::optional<CategoryItem> &category)
{
    // Optionals compare equal only when both are empty or both hold items equal in id, label and
    // colour.
    if (m_selectedCategory == category)
        return;
    m_selectedCategory = category;
    emit selectedCategoryChanged();
}

void CategoryViewModel::setCurCategoryLabel(const QString &label)
{
    if (m_curCategoryLabel == label)
        return;
    m_curCategoryLabel = label;
    emit curCategoryLabelChanged();
}

void CategoryViewModel::setCurCategoryColor(const QColor &color)
{
    if (m_curCategoryColor == color)
        return;
    m_curCategoryColor = color;
    emit curCategoryColorChanged();
}

std::optional<CategoryItem> CategoryViewModel::findCategory(const QUuid &id) const
{
    for (const CategoryItem &category : m_categories) {
        if (category.id == id)
            return category;
    }
    return std::nullopt;
}

void CategoryViewModel::fallBackTo(const std::optional<CategoryItem> &category)
{
    setSelectedCategory(category);
    if (category)
        setCurCategoryLabel(category->label);
}

void CategoryViewModel::selectCategory(std::optional<CategoryItem> category)
{
    // An empty argument, such as a failed findCategory, leaves the selection, the label and the
    // stored id untouched.
    if (!category)
        return;
    setSelectedCategory(category);
    setCurCategoryLabel(category->label);
    const QString key = QLatin1String(SELECTED_CATEGORY_KEY);
    // The id is stored upper-case without braces; fetchCategories reads it back with parseUuid.
    const QString text = category->id.toString(QUuid::WithoutBraces).toUpper();
    // Every re-read of the categories selects the remembered one again; storing the same text
    // anew would rewrite the settings file each time the popover opens.
    if (m_settings->value(key).toString() == text)
        return;
    m_settings->setValue(key, text);
    m_settings->sync();
}

void CategoryViewModel::fetchCategories()
{
    QList<CategoryItem> categories;
    int leftOut = 0;
    try {
        // Tovik never writes a row it cannot read back. Leaving such a row out keeps every other
        // category listed and usable, where failing the whole read would leave none.
        categories = m_dbQueue->read(
            [&leftOut](SQLite::Database &db) { return RecordAccess::fetchReadableCategories(db, leftOut); });
    } catch (const std::exception &error) {
        Console::printFailure("Error fetching categories: ", error);
        // On failure, the list and the selection keep their previous values.
        return;
    }
    if (leftOut > 0)
        Console::printLine(QStringLiteral("Categories left out because they could not be read: %1").arg(leftOut));
    m_categories = std::move(categories);
    emit categoriesChanged();

    if (m_categories.isEmpty()) {
        // addCategory writes the category, and through showAdded runs fetchCategories again, which
        // then finds it and selects it. If the insert fails, the list stays empty.
        addCategory(QString::fromLatin1(CategoryItem::defaultLabel));
        return;
    }
    const QString remembered = m_settings->value(QLatin1String(SELECTED_CATEGORY_KEY)).toString();
    if (const std::optional<QUuid> rememberedId = StoredValue::parseUuid(remembered)) {
        // If the remembered id names no listed category, selectCategory receives an empty value
        // and the selection stays as it was; the first-category fallback runs only when no id can
        // be parsed from what is stored.
        selectCategory(findCategory(*rememberedId));
        return;
    }
    fallBackTo(m_categories.first());
}

bool CategoryViewModel::writeAndFetch(const char *failurePrefix, const std::function<void(SQLite::Database &)> &step)
{
    if (!m_dbQueue->tryWrite(failurePrefix, step))
        return false;
    fetchCategories();
    return true;
}

bool CategoryViewModel::insertCategory(const QString &label, const QUuid &id, bool *busy)
{
    UsageEvents::log(QStringLiteral("add_category_button_tapped"));
    try {
        m_dbQueue->write([&](SQLite::Database &db) {
            RecordAccess::insert(db, CategoryItem{id, label, QString::fromLatin1(CategoryItem::newColor)});
            UsageEvents::log(QStringLiteral("category_created"));
        });
    } catch (const std::exception &error) {
        Console::printFailure("Error adding category: ", error);
        if (busy)
            *busy = DatabaseQueue::isBusy(error);
        return false;
    }
    return true;
}

void CategoryViewModel::showAdded(const QUuid &lastAdded)
{
    fetchCategories();
    selectCategory(findCategory(lastAdded));
}

void CategoryViewModel::addCategory(QString label, std::optional<QUuid> id)
{
    // An id supplied by the caller is written as given.
    const QUuid newId = id.value_or(QUuid::createUuid());
    if (insertCategory(label, newId))
        showAdded(newId);
}

CategoryViewModel::Added CategoryViewModel::addCategories(const QList<CategoryItem> &categories)
{
    Added added;
    std::optional<QUuid> lastAdded;
    for (qsizetype i = 0; i < categories.size(); ++i) {
        const CategoryItem &category = categories[i];
        if (insertCategory(category.label, category.id, &added.storeBusy)) {
            lastAdded = category.id;
        } else if (added.storeBusy) {
            // With 5 categories, if the third is refused as busy: failed += 5 − 2 = 3, counting it
            // and the two never tried.
            added.failed += categories.size() - i;
            break;
        } else {
            // Any other failure counts once, and the loop goes on.
            ++added.failed;
        }
    }
    // The one re-read runs only if something was added, and it selects the last category that
    // succeeded.
    if (lastAdded)
        showAdded(*lastAdded);
    return added;
}

template<typename Change>
void CategoryViewModel::updateRow(const QUuid &id, Change change, const char *failurePrefix)
{
    const bool written = writeAndFetch(failurePrefix, [&](SQLite::Database &db) {
        std::optional<CategoryItem> row = RecordAccess::fetchCategory(db, id);
        // A missing row writes nothing, yet the re-read, re-selection and notification still
        // follow.
        if (!row)
            return;
        change(*row);
        RecordAccess::update(db, *row);
    });
    if (!written)
        return;
    // Taking the fresh copy from the re-read list makes the selection and label carry the new
    // values, and remembers the category.
    selectCategory(findCategory(id));
    NotificationCenter::defaultCenter().post(QStringLiteral("CategoryUpdated"));
}

void CategoryViewModel::updateCategory(QUuid id, QString label)
{
    updateRow(
        id,
        [&](CategoryItem &row) {
            row.label = label;
            // A row with empty colour text gets the new-category colour when it is renamed.
            if (row.color.isEmpty())
                row.color = QString::fromLatin1(CategoryItem::newColor);
        },
        "Error updating category: ");
}

void CategoryViewModel::updateCategoryColor(QUuid id, QString hex)
{
    updateRow(id, [&](CategoryItem &row) { row.color = hex; }, "Error updating category color: ");
}

void CategoryViewModel::removeCategory(QUuid id)
{
    if (!writeAndFetch("Error removing category: ",
                       [&](SQLite::Database &db) { RecordAccess::deleteCategory(db, id); }))
        return;
    // Ids are compared because the re-read has already dropped the removed row from m_categories.
    if (m_selectedCategory && m_selectedCategory->id == id) {
        if (m_categories.isEmpty())
            setSelectedCategory(std::nullopt);
        else
            fallBackTo(m_categories.first());
    }
    NotificationCenter::defaultCenter().post(QStringLiteral("CategoryDeleted"));
}

bool CategoryViewModel::categoryExists(const std::optional<CategoryItem> &category) const
{
    // False for an empty optional or an id missing from the current list; label and colour are not
    // compared.
    return category && findCategory(category->id).has_value();
}

#pragma once

#include "library/CategoryItem.h"
#include "library/DatabaseQueue.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

// The shared list of categories, the current selection and the remembered category.
// Failures are printed and leave the published state as it was.
//
// Wherever the selection is set without selectCategory (the first-category fallback of
// fetchCategories and the removal fallback), curCategoryLabel follows it, so the header never
// shows one category's label over another (Return there would rename the wrong one). Those
// fallbacks do not remember the category.
class CategoryViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<CategoryItem> categories READ categories NOTIFY categoriesChanged)
    Q_PROPERTY(QString curCategoryLabel READ curCategoryLabel WRITE setCurCategoryLabel NOTIFY curCategoryLabelChanged)
    Q_PROPERTY(QColor curCategoryColor READ curCategoryColor WRITE setCurCategoryColor NOTIFY curCategoryColorChanged)

public:
    static constexpr const char *SELECTED_CATEGORY_KEY = "selectedCategoryId";

    // settings: where the remembered category is kept (not owned); nullptr: Tovik's own settings.
    explicit CategoryViewModel(DatabaseQueue *dbQueue, QSettings *settings = nullptr, QObject *parent = nullptr);
    ~CategoryViewModel() override;

    DatabaseQueue *dbQueue() const { return m_dbQueue; }

    const QList<CategoryItem> &categories() const { return m_categories; }
    const std::optional<CategoryItem> &selectedCategory() const { return m_selectedCategory; }
    // Sets the selection without remembering it (the sidebar and the form's picker).
    void setSelectedCategory(const std::optional<CategoryItem> &category);
    QString curCategoryLabel() const { return m_curCategoryLabel; }
    void setCurCategoryLabel(const QString &label);
    QColor curCategoryColor() const { return m_curCategoryColor; }
    void setCurCategoryColor(const QColor &color);

    // The operations take their arguments by value: the re-read inside them replaces the list
    // and the selection, so a reference into either would change under them midway.
    void selectCategory(std::optional<CategoryItem> category);
    void fetchCategories();
    void addCategory(QString label, std::optional<QUuid> id = std::nullopt);
    // What addCategory does for each of the given labels and ids in turn (its own write, usage
    // events and failure line; the colour is that of every new category), with one re-read at
    // the end that selects and remembers the last one added: an import that names thousands of
    // new categories would otherwise re-read them all after each. Stops at the first add refused
    // because another program holds the store's write lock (each would wait for it in vain).
    struct Added
    {
        // How many could not be added, those not tried included.
        qsizetype failed = 0;
        bool storeBusy = false;
    };
    Added addCategories(const QList<CategoryItem> &categories);
    void updateCategory(QUuid id, QString label);
    void updateCategoryColor(QUuid id, QString hex);
    void removeCategory(QUuid id);
    bool categoryExists(const std::optional<CategoryItem> &category) const;

signals:
    void categoriesChanged();
    void selectedCategoryChanged();
    void curCategoryLabelChanged();
    void curCategoryColorChanged();

private:
    std::optional<CategoryItem> findCategory(const QUuid &id) const;
    // The selection set without remembering it; the label follows so that the header never
    // shows one category's label over another.
    void fallBackTo(const std::optional<CategoryItem> &category);
    // Runs step in one write; prints a failure with its prefix, re-reads the categories after a
    // success. True when the step was committed.
    bool writeAndFetch(const char *failurePrefix, const std::function<void(SQLite::Database &)> &step);
    // The write of one new category with its usage events; true when it was committed. busy, when
    // given, tells whether a failure was the store's write lock held elsewhere.
    bool insertCategory(const QString &label, const QUuid &id, bool *busy = nullptr);
    // After new categories were written: the re-read, then the one added last selected.
    void showAdded(const QUuid &lastAdded);
    template<typename Change>
    void updateRow(const QUuid &id, Change change, const char *failurePrefix);

    DatabaseQueue *m_dbQueue;
    QSettings *m_settings;
    std::unique_ptr<QSettings> m_ownSettings;
    QList<CategoryItem> m_categories;
    std::optional<CategoryItem> m_selectedCategory;
    QString m_curCategoryLabel;
    QColor m_curCategoryColor;
};

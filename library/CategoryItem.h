#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <functional>

// One category. Equal when id, label and colour text are all equal (case-sensitive).
struct CategoryItem
{
    // The colour text of every category when it is created.
    static constexpr const char *newColor = "#007AFF";
    // The category that links added without one go to, and that a link without one is shown as.
    static constexpr const char *defaultLabel = "Default";

    QUuid id;
    QString label;
    QString color;

    friend bool operator==(const CategoryItem &, const CategoryItem &) = default;
};

inline size_t qHash(const CategoryItem &item, size_t seed = 0)
{
    return qHashMulti(seed, item.id, item.label, item.color);
}

template<>
struct std::hash<CategoryItem>
{
    size_t operator()(const CategoryItem &item) const noexcept { return qHash(item); }
};

Q_DECLARE_METATYPE(CategoryItem)

#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <functional>

// One category. Equal when id, label and colour text are all equal (case-sensitive).
struct CategoryItem
{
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

#pragma once

#include "library/CategoryItem.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

// One saved link. Links are told apart by id only: there is deliberately no equality.
struct LinkItem
{
    QUuid id;
    QString label;
    QString url;
    QUuid categoryId;
    QDateTime createdAt;
    // Filled by the joined read and the CSV import; never stored.
    std::optional<CategoryItem> category;
};

// Every member can be moved in memory as it stands, so a growing list moves its links in one
// block instead of one by one.
Q_DECLARE_TYPEINFO(LinkItem, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(LinkItem)

#pragma once

#include "library/CategoryItem.h"
#include "library/LinkItem.h"
#include "library/StoredValue.h"

#include <SQLiteCpp/Database.h>

#include <QList>

#include <initializer_list>
#include <optional>

// Records to rows and back, by their coding keys; plain statements with no conflict clause.
class RecordAccess
{
public:
    static void execute(SQLite::Database &db, const char *sql, std::initializer_list<StoredValue::Argument> arguments = {});

    static void insert(SQLite::Database &db, const CategoryItem &item);
    static void insert(SQLite::Database &db, const LinkItem &item);
    static void update(SQLite::Database &db, const CategoryItem &item);
    static void update(SQLite::Database &db, const LinkItem &item);

    static QList<CategoryItem> fetchAllCategories(SQLite::Database &db);
    static std::optional<CategoryItem> fetchCategory(SQLite::Database &db, const QUuid &id);
    static QList<LinkItem> fetchAllLinks(SQLite::Database &db);
    static void deleteCategory(SQLite::Database &db, const QUuid &id);
    static void deleteLink(SQLite::Database &db, const QUuid &id);

    static CategoryItem readCategory(SQLite::Statement &row);
    static LinkItem readLink(SQLite::Statement &row);
};

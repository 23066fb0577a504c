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
    // The same without throwing for a row: the rows that read as categories, in table order;
    // leftOut counts those that do not.
    static QList<CategoryItem> fetchReadableCategories(SQLite::Database &db, int &leftOut);
    static std::optional<CategoryItem> fetchCategory(SQLite::Database &db, const QUuid &id);
    static QList<LinkItem> fetchAllLinks(SQLite::Database &db);
    static void deleteCategory(SQLite::Database &db, const QUuid &id);
    static void deleteLink(SQLite::Database &db, const QUuid &id);

    static CategoryItem readCategory(SQLite::Statement &row);
    // The same without throwing: none when the id, the label or the colour cannot be read.
    static std::optional<CategoryItem> readableCategory(SQLite::Statement &row);

    // Where a link's coding keys sit in a statement's columns. Looked up once per statement, so
    // that reading many rows does not search the column names for every value.
    struct LinkColumns
    {
        int id;
        int label;
        int url;
        int categoryId;
        int createdAt;
    };
    // Throws SQLite::Exception when the statement lacks one of the columns.
    static LinkColumns linkColumns(const SQLite::Statement &statement);
    static LinkItem readLink(SQLite::Statement &row, const LinkColumns &columns);
    // The same without throwing: none when any of the five values cannot be read.
    static std::optional<LinkItem> readableLink(SQLite::Statement &row, const LinkColumns &columns);
};

/*
 * Maps category and link records to rows of the categoryItem and linkItem tables and back, binding
 * and reading every value through StoredValue, so ids travel as 16-byte blobs and dates as UTC
 * text. Writes go through execute, which reuses a statement the database queue keeps for the same
 * SQL when there is one; reads prepare their own statement. The strict readers throw at the first
 * value they cannot read, while the readable variants give none for such a row so the caller can
 * skip and count it.
 */
#include "library/RecordAccess.h"

#include "library/DatabaseQueue.h"

#include <QScopeGuard>

void RecordAccess::execute(SQLite::Database &db, const char *sql, std::initializer_list<StoredValue::Argument> arguments)
{
    // A statement the queue keeps for this exact SQL text is reused; without one, a fresh
    // statement is prepared here and dropped when this call returns.
    SQLite::Statement *kept = DatabaseQueue::keptStatement(db, sql);
    if (!kept) {
        SQLite::Statement statement(db, sql);
        StoredValue::bindAll(statement, arguments);
        statement.exec();
        return;
    }
    // The kept statement is reset on every way out of this call, including when binding or exec
    // throws, so the next caller finds it ready to run again.
    const auto reset = qScopeGuard([kept] { kept->tryReset(); });
    // Cleared first so a value bound by an earlier run cannot stay in a parameter that the new
    // arguments leave out.
    kept->clearBindings();
    StoredValue::bindAll(*kept, arguments);
    kept->exec();
}

void RecordAccess::insert(SQLite::Database &db, const CategoryItem &item)
{
    execute(db, "INSERT INTO categoryItem (id, label, color) VALUES (?, ?, ?)", {item.id, item.label, item.color});
}

void RecordAccess::insert(SQLite::Database &db, const LinkItem &item)
{
    execute(db, "INSERT INTO linkItem (id, label, url, categoryId, createdAt) VALUES (?, ?, ?, ?, ?)",
            {item.id, item.label, item.url, item.categoryId, item.createdAt});
}

void RecordAccess::update(SQLite::Database &db, const CategoryItem &item)
{
    execute(db, "UPDATE categoryItem SET label = ?, color = ? WHERE id = ?", {item.label, item.color, item.id});
}

void RecordAccess::update(SQLite::Database &db, const LinkItem &item)
{
    // The id binds last to fill the WHERE placeholder; a row whose id is stored as text instead of
    // a 16-byte blob does not match, and nothing changes.
    execute(db, "UPDATE linkItem SET label = ?, url = ?, categoryId = ?, createdAt = ? WHERE id = ?",
            {item.label, item.url, item.categoryId, item.createdAt, item.id});
}

CategoryItem RecordAccess::readCategory(SQLite::Statement &row)
{
    return {StoredValue::readUuid(row.getColumn("id")), StoredValue::readText(row.getColumn("label")),
            StoredValue::readText(row.getColumn("color"))};
}

std::optional<CategoryItem> RecordAccess::readableCategory(SQLite::Statement &row)
{
    // All three values are read before any is tested, and none of these reads throws; a single
    // unreadable value is enough to give none.
    const std::optional<QUuid> id = StoredValue::uuidIn(row.getColumn("id"));
    std::optional<QString> label = StoredValue::textIn(row.getColumn("label"));
    std::optional<QString> color = StoredValue::textIn(row.getColumn("color"));
    if (!id || !label || !color)
        return std::nullopt;
    return CategoryItem{*id, std::move(*label), std::move(*color)};
}

RecordAccess::LinkColumns RecordAccess::linkColumns(const SQLite::Statement &statement)
{
    return {statement.getColumnIndex("id"), statement.getColumnIndex("label"), statement.getColumnIndex("url"),
            statement.getColumnIndex("categoryId"), statement.getColumnIndex("createdAt")};
}

LinkItem RecordAccess::readLink(SQLite::Statement &row, const LinkColumns &columns)
{
    // The sixth member is left none: these columns hold only the five stored values.
    return {StoredValue::readUuid(row.getColumn(columns.id)),
            StoredValue::readText(row.getColumn(columns.label)),
            StoredValue::readText(row.getColumn(columns.url)),
            StoredValue::readUuid(row.getColumn(columns.categoryId)),
            StoredValue::readDate(row.getColumn(columns.createdAt)),
            std::nullopt};
}

std::optional<LinkItem> RecordAccess::readableLink(SQLite::Statement &row, const LinkColumns &columns)
{
    const std::optional<QUuid> id = StoredValue::uuidIn(row.getColumn(columns.id));
    std::optional<QString> label = StoredValue::textIn(row.getColumn(columns.label));
    std::optional<QString> url = StoredValue::textIn(row.getColumn(columns.url));
    const std::optional<QUuid> categoryId = StoredValue::uuidIn(row.getColumn(columns.categoryId));
    std::optional<QDateTime> createdAt = StoredValue::dateIn(row.getColumn(columns.createdAt));
    if (!id || !label || !url || !categoryId || !createdAt)
        return std::nullopt;
    return LinkItem{*id, std::move(*label), std::move(*url), *categoryId, std::move(*createdAt), std::nullopt};
}

QList<CategoryItem> RecordAccess::fetchAllCategories(SQLite::Database &db)
{
    // Throws at the first row that readCategory cannot read, so one bad row fails the whole fetch.
    SQLite::Statement statement(db, "SELECT * FROM categoryItem");
    QList<CategoryItem> items;
    while (statement.executeStep())
        items.append(readCategory(statement));
    return items;
}

QList<CategoryItem> RecordAccess::fetchReadableCategories(SQLite::Database &db, int &leftOut)
{
    SQLite::Statement statement(db, "SELECT * FROM categoryItem");
    QList<CategoryItem> items;
    // Reset so the count covers only this fetch; with five rows of which one has a 20-byte id,
    // four categories come back and leftOut is 1.
    leftOut = 0;
    while (statement.executeStep()) {
        if (std::optional<CategoryItem> item = readableCategory(statement))
            items.append(std::move(*item));
        else
            ++leftOut;
    }
    return items;
}

std::optional<CategoryItem> RecordAccess::fetchCategory(SQLite::Database &db, const QUuid &id)
{
    SQLite::Statement statement(db, "SELECT * FROM categoryItem WHERE id = ?");
    // The id binds as a 16-byte blob, so a row whose id is stored as text never matches and the
    // result is none.
    StoredValue::bindAll(statement, {id});
    if (!statement.executeStep())
        return std::nullopt;
    return readCategory(statement);
}

QList<LinkItem> RecordAccess::fetchAllLinks(SQLite::Database &db)
{
    SQLite::Statement statement(db, "SELECT * FROM linkItem");
    // Column positions are looked up once here instead of searching the names for every row and
    // value.
    const LinkColumns columns = linkColumns(statement);
    QList<LinkItem> items;
    while (statement.executeStep())
        items.append(readLink(statement, columns));
    return items;
}

void RecordAccess::deleteCategory(SQLite::Database &db, const QUuid &id)
{
    execute(db, "DELETE FROM categoryItem WHERE id = ?", {id});
}

void RecordAccess::deleteLink(SQLite::Database &db, const QUuid &id)
{
    // Deleting an id that no row has is not an error; no row changes.
    execute(db, "DELETE FROM linkItem WHERE id = ?", {id});
}

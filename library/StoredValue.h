#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <variant>

// The forms in which values reach the database file and come back from it.
// Ids: 16-byte BLOBs. Dates: "yyyy-MM-dd HH:mm:ss.SSS" text in UTC.
class StoredValue
{
public:
    using Argument = std::variant<std::nullptr_t, QString, QUuid, QDateTime, std::int64_t>;

    static void bind(SQLite::Statement &statement, int index, const Argument &value);
    static void bindAll(SQLite::Statement &statement, std::initializer_list<Argument> arguments);

    // Reading: none when the column holds no value of the expected form.
    static std::optional<QUuid> uuidIn(const SQLite::Column &column);
    static std::optional<QString> textIn(const SQLite::Column &column);
    static std::optional<QDateTime> dateIn(const SQLite::Column &column);
    // The same, throwing SQLite::Exception that names the column.
    static QUuid readUuid(const SQLite::Column &column);
    static QString readText(const SQLite::Column &column);
    static QDateTime readDate(const SQLite::Column &column);

    // The canonical text form of a UUID (36 characters, hex digits of either case in groups of
    // 8, 4, 4, 4 and 12 joined by hyphens), as an id column and the remembered category hold it;
    // none for any other text.
    static std::optional<QUuid> parseUuid(QStringView text);
    static QString dateText(const QDateTime &moment);
    // Parses the stored date forms; an invalid QDateTime when the text is none of them.
    static QDateTime parseDateText(const char *text, int length);
};

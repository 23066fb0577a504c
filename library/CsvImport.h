#pragma once

#include "library/CategoryItem.h"
#include "library/LinkItem.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// A failed import: an error of the domain "CSVImport" (codes 1 to 3), or the error
// that reading the file raised (domain "FileRead").
struct CsvImportError
{
    QString domain;
    int code = 0;
    QString description;
};

// A successful import: the links, and the categories passed in followed by the new ones.
struct CsvImportSuccess
{
    QList<LinkItem> links;
    QList<CategoryItem> categories;
};

// What the import hands to its completion.
using CsvImportResult = std::variant<CsvImportSuccess, CsvImportError>;

// The import file: reading, splitting, parsing and checking, all without a dialog.
class CsvImport
{
public:
    static constexpr const char *errorDomain = "CSVImport";
    static constexpr const char *readErrorDomain = "FileRead";
    enum ReadErrorCode { cannotOpen = 1, notUtf8 = 2 };

    // The whole file as UTF-8 text (a leading byte-order mark is dropped), or the read error.
    static std::variant<QString, CsvImportError> readText(const QString &path);

    // The non-empty lines: split at each of U+000A-U+000D, U+0085, U+2028 and U+2029 on its
    // own (so "\r\n" gives an empty line between), empty lines dropped.
    static QStringList splitLines(const QString &text);

    // The fields of one line, walking user-perceived characters: a double quote toggles the
    // quote state and is dropped; a comma outside quotes ends a field; each field is trimmed of
    // white space and line breaks; the last field is always appended.
    static QStringList parseLine(const QString &line);

    // The creation date "dd/MM/yyyy" read in the user's time zone: the whole field, digits not
    // counted ("1/2/2024"), years 1 to 9999, impossible dates refused, the moment being the start
    // of that day in local time. Years of exactly two digits fall in the century window that
    // starts 80 years before today's year ("24" is 2024); other years are taken as written. The
    // date is only checked, never stored: its moment may lie in any year in UTC.
    static std::optional<QDateTime> parseDate(const QString &field, const QDate &today = QDate::currentDate());
    // The two halves of parseDate: the day the field names, and the moment that day starts.
    static std::optional<QDate> parseDay(const QString &field, const QDate &today);
    static std::optional<QDateTime> startOfDay(const QDate &day);

    // Every row checked: the rows accepted (with the working category list) and one message for
    // each row refused, in line order. lines[0] is the header, not checked.
    struct RowCheck
    {
        QList<LinkItem> links;
        QList<CategoryItem> categories;
        QStringList messages;
    };
    static RowCheck checkRows(const QStringList &lines, const QList<CategoryItem> &categories);

    // The import of a file's text: split, header checked, every row checked; all rows or none.
    static CsvImportResult importText(const QString &text, const QList<CategoryItem> &categories);
    // readText, then importText.
    static CsvImportResult importFile(const QString &path, const QList<CategoryItem> &categories);
};

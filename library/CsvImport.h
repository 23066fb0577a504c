#pragma once

#include "library/CategoryItem.h"
#include "library/LinkItem.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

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

    // The non-empty lines: split at each of U+000A-U+000D, U+0085, U+2028 and U+2029 on its
    // own (so "\r\n" gives an empty line between), empty lines dropped.
    static QStringList splitLines(const QString &text);

    // The fields of one line, walking user-perceived characters: a double quote toggles the
    // quote state and is dropped; a comma outside quotes ends a field; each field is trimmed of
    // white space and line breaks; the last field is always appended.
    static QStringList parseLine(const QString &line);
    static QStringList parseLine(QStringView line);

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
        // Messages past what an error toast could ever show, only counted (the import's own check).
        qsizetype messagesLeftOut = 0;
    };
    static RowCheck checkRows(const QStringList &lines, const QList<CategoryItem> &categories);

    // The messages an import's error names one by one; the rest are counted.
    static constexpr qsizetype shownMessages = 200;

    // The import of a file's text: split, header checked, every row checked; all rows or none.
    // Past shownMessages refused rows the error names no more rows, it counts them.
    static CsvImportResult importText(const QString &text, const QList<CategoryItem> &categories);
    // What importText gives for the file's UTF-8 text (a leading byte-order mark dropped), or
    // the read error; read and checked a piece at a time, the import holds the links it accepts,
    // never the whole file.
    static CsvImportResult importFile(const QString &path, const QList<CategoryItem> &categories);

private:
    // Checks rows one at a time. keepAll: every row's outcome is kept (checkRows); otherwise,
    // as an import needs, no links after the first refused row and at most shownMessages
    // messages.
    class RowChecker
    {
    public:
        RowChecker(const QList<CategoryItem> &categories, bool keepAll);
        // A row, line number number of the file.
        void addRow(QStringView line, qsizetype number);
        RowCheck take();

    private:
        void refuse(QString message);

        bool m_keepAll;
        QDate m_today;
        RowCheck m_check;
        // The first category of each label: a row joins the earliest category that bears it.
        QHash<QString, qsizetype> m_categoryByLabel;
        // Local-time conversions cost system calls (the C library looks at the zone file each
        // time) and files repeat their days: each day is converted once.
        QHash<QDate, std::optional<QDateTime>> m_dayStarts;
    };
    class LineFeed;
};

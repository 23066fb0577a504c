#pragma once

#include "library/LinkItem.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The export file: the header, then one line of four quoted fields per link,
// joined by "\n" with no line break after the last line, written as UTF-8 without a BOM.
//
// A double quote inside a field is doubled (RFC 4180), so spreadsheets read the file as
// written; nothing else is escaped (commas and line breaks stay as they are).
class CsvExport
{
public:
    static constexpr const char *header = "Label,URL,Category,CreatedAt";

    // ISO 8601 in UTC to the second with the zone letter: "2025-01-31T09:15:00Z".
    static QString isoDate(const QDateTime &moment);
    // "label","url","category label or Default","date"
    static QString row(const LinkItem &link);
    static QString text(const QList<LinkItem> &links);

    // Writes text to path atomically (a temporary file renamed into place). The error's
    // description on failure.
    static std::optional<QString> write(const QString &path, const QString &text);
    // write, then print "Exported to " and the path, or "Failed to write CSV: " and the error.
    // The failure line when the file could not be written.
    static std::optional<QString> save(const QString &path, const QString &text);
};

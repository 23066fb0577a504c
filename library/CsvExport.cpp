/*
 * Builds the CSV text of a list of links and writes it to a file. text starts from the header and
 * appends one row per link; each row is four fields, each wrapped by quoted, with isoDate giving
 * the creation moment. save runs write, prints the outcome to the console and hands back the
 * failure line. write goes through QSaveFile, so the target file is replaced only when commit
 * succeeds.
 */
#include "library/CsvExport.h"

#include "platform/Console.h"

#include <QSaveFile>

namespace {

QString quoted(QString field)
{
    // Each inner double quote becomes two before the field is wrapped: a"b gives "a""b".
    field.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

} // namespace

QString CsvExport::isoDate(const QDateTime &moment)
{
    // An invalid moment gives an empty field, written as "".
    if (!moment.isValid())
        return {};
    // Written by hand: Qt::ISODate gives nothing outside the years 0 to 9999.
    const QDateTime utc = moment.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

QString CsvExport::row(const LinkItem &link)
{
    // A link without a category is exported under the default label.
    const QString category = link.category ? link.category->label : QString::fromLatin1(CategoryItem::defaultLabel);
    return quoted(link.label) + QLatin1Char(',') + quoted(link.url) + QLatin1Char(',') + quoted(category)
           + QLatin1Char(',') + quoted(isoDate(link.createdAt));
}

QString CsvExport::text(const QList<LinkItem> &links)
{
    QString text = QLatin1String(header);
    for (const LinkItem &link : links)
        text += QLatin1Char('\n') + row(link);
    return text;
}

std::optional<QString> CsvExport::write(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        // The error is read before cancelWriting, which discards the partial temporary file so the
        // target is never replaced by it.
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> CsvExport::save(const QString &path, const QString &text)
{
    if (const std::optional<QString> error = write(path, text)) {
        const QString failure = QStringLiteral("Failed to write CSV: ") + *error;
        Console::printLine(failure);
        return failure;
    }
    Console::printLine(QStringLiteral("Exported to ") + path);
    return std::nullopt;
}

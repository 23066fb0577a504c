/*
 * Converts between application values and the SQLite column forms: bind turns each Argument
 * alternative into a parameter, and the readers turn columns back into ids, text and dates. Each
 * reader comes as a form that gives none and a form that wraps it and throws an exception naming
 * the column, so one rule decides what is readable. Dates are written as fixed-width UTC text by
 * dateText and read back from that text, from the other text forms parseDateText accepts, or from
 * numbers counted as seconds since the epoch.
 */
#include "library/StoredValue.h"

#include <SQLiteCpp/Exception.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

[[noreturn]] void failRead(const SQLite::Column &column, const char *expected)
{
    throw SQLite::Exception(std::string("could not read column \"") + column.getName() + "\" as " + expected);
}

// The largest whole number of seconds whose milliseconds still fit in a qint64, less one, so the
// multiplication by 1000 in dateIn cannot overflow.
constexpr qint64 maxSeconds = std::numeric_limits<qint64>::max() / 1000 - 1;

bool digits(const char *p, int count, int &value)
{
    // Reads exactly count characters as a decimal number; value holds a result only when true is
    // returned, so "07" gives 7 and "0x" gives false.
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
}

} // namespace

void StoredValue::bind(SQLite::Statement &statement, int index, const Argument &value)
{
    std::visit(
        [&](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                // The one-argument bind sets the parameter to NULL.
                statement.bind(index);
            } else if constexpr (std::is_same_v<T, QString>) {
                // std::string binds TEXT; a pointer and a size would bind a BLOB.
                statement.bind(index, v.toStdString());
            } else if constexpr (std::is_same_v<T, QUuid>) {
                // RFC 4122 byte order, 16 bytes: the form uuidIn reads first and the only form the
                // id lookups match.
                const QByteArray bytes = v.toRfc4122();
                statement.bind(index, bytes.constData(), bytes.size());
            } else if constexpr (std::is_same_v<T, QDateTime>) {
                statement.bind(index, dateText(v).toStdString());
            } else {
                // The remaining alternative, the 64-bit integer.
                statement.bind(index, static_cast<int64_t>(v));
            }
        },
        value);
}

void StoredValue::bindAll(SQLite::Statement &statement, std::initializer_list<Argument> arguments)
{
    // SQLite numbers parameters from 1, so the arguments fill the placeholders from left to right.
    int index = 1;
    for (const Argument &argument : arguments)
        bind(statement, index++, argument);
}

std::optional<QUuid> StoredValue::parseUuid(QStringView text)
{
    // QUuid::fromString alone would also take braces, and gives the null UUID for bad text
    // although the all-zero id is valid.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Hyphens must sit exactly at positions 8, 13, 18 and 23; every other position must hold a
        // hex digit.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphen ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

std::optional<QUuid> StoredValue::uuidIn(const SQLite::Column &column)
{
    // A 16-byte blob is the stored form; a 36-byte text is accepted too when it is a canonical
    // UUID. Any other type or length, NULL included, gives none.
    if (column.isBlob() && column.getBytes() == 16)
        return QUuid::fromRfc4122(QByteArrayView(static_cast<const char *>(column.getBlob()), 16));
    if (column.isText() && column.getBytes() == 36)
        return parseUuid(QString::fromLatin1(column.getText(), 36));
    return std::nullopt;
}

std::optional<QString> StoredValue::textIn(const SQLite::Column &column)
{
    // Only NULL gives none; an integer or real column reads as its text form, so 5 reads as "5".
    if (column.isNull())
        return std::nullopt;
    return QString::fromUtf8(column.getText(), column.getBytes());
}

QUuid StoredValue::readUuid(const SQLite::Column &column)
{
    if (const std::optional<QUuid> id = uuidIn(column))
        return *id;
    failRead(column, "a UUID");
}

QString StoredValue::readText(const SQLite::Column &column)
{
    if (std::optional<QString> text = textIn(column))
        return std::move(*text);
    failRead(column, "text");
}

QString StoredValue::dateText(const QDateTime &moment)
{
    // Converted to UTC first so the stored text carries no offset, and parseDateText, which reads
    // every text as UTC, gives the same moment back.
    const QDateTime utc = moment.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(), d.month(), d.day(), t.hour(),
                  t.minute(), t.second(), t.msec());
    return QString::fromLatin1(buffer);
}

QDateTime StoredValue::parseDateText(const char *p, int n)
{
    // yyyy-MM-dd[( |T)HH:mm[:ss[.fraction]]], read as UTC.
    int year, month, day, hour = 0, minute = 0, second = 0, msec = 0;
    // The length is checked before each position beyond it is read: 10 characters are a date
    // alone, 16 add hours and minutes, 19 add seconds, and anything longer needs a dot followed by
    // at least one digit.
    if (n < 10 || !digits(p, 4, year) || p[4] != '-' || !digits(p + 5, 2, month) || p[7] != '-'
        || !digits(p + 8, 2, day))
        return {};
    int i = 10;
    if (n > 10) {
        if ((p[10] != ' ' && p[10] != 'T') || n < 16 || !digits(p + 11, 2, hour) || p[13] != ':'
            || !digits(p + 14, 2, minute))
            return {};
        i = 16;
        if (n > 16) {
            if (p[16] != ':' || n < 19 || !digits(p + 17, 2, second))
                return {};
            i = 19;
            if (n > 19) {
                if (p[19] != '.' || n == 20)
                    return {};
                // Fraction digits weigh 100, 10 and 1 milliseconds; from the fourth on the weight
                // is 0, so ".5" gives 500 and ".1239" gives 123.
                int scale = 100;
                for (i = 20; i < n; ++i) {
                    if (p[i] < '0' || p[i] > '9')
                        return {};
                    msec += (p[i] - '0') * scale;
                    scale /= 10;
                }
            }
        }
    }
    if (i != n)
        return {};
    // QDate and QTime reject out-of-range fields such as month 13 or minute 60, which the digit
    // checks alone let through.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

std::optional<QDateTime> StoredValue::dateIn(const SQLite::Column &column)
{
    // Any other storage type, NULL and blob included, gives none.
    switch (column.getType()) {
    case SQLITE_TEXT: {
        const QDateTime moment = parseDateText(column.getText(), column.getBytes());
        if (moment.isValid())
            return moment;
        break;
    }
    case SQLITE_INTEGER: {
        // Seconds whose milliseconds overflow 64 bits are no moment at all.
        const qint64 seconds = column.getInt64();
        if (seconds >= -maxSeconds && seconds <= maxSeconds)
            return QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::UTC);
        break;
    }
    case SQLITE_FLOAT: {
        const double seconds = column.getDouble();
        // isfinite rejects NaN and the infinities; the value is rounded to the nearest
        // millisecond, so 1.5 gives 1500 ms.
        if (std::isfinite(seconds) && seconds >= double(-maxSeconds) && seconds <= double(maxSeconds))
            return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

QDateTime StoredValue::readDate(const SQLite::Column &column)
{
    if (std::optional<QDateTime> moment = dateIn(column))
        return std::move(*moment);
    failRead(column, "a date");
}

#include "library/CsvImport.h"

#include "library/LinkAddress.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

CsvImportError importError(int code, const QString &description)
{
    return {QString::fromLatin1(CsvImport::errorDomain), code, description};
}

bool isLineSeparator(char16_t c)
{
    return (c >= 0x000A && c <= 0x000D) || c == 0x0085 || c == 0x2028 || c == 0x2029;
}

// Below U+0300 the only character pair that forms one user-perceived character is CR LF, and
// neither of them is a quote or a comma: such a line can be walked one code unit at a time.
bool isSimpleLine(const QString &line)
{
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() < 0x0300; });
}

// Reads a run of decimal digits starting at i, in any script (a user's locale may write its
// own digits). Values are capped far above any valid day, month or year.
bool readNumber(const QString &text, qsizetype &i, int &value, int &digits)
{
    constexpr int cap = 1000000;
    value = 0;
    digits = 0;
    while (i < text.size()) {
        char32_t code = text[i].unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        if (QChar::category(code) != QChar::Number_DecimalDigit || QChar::digitValue(code) < 0)
            break;
        value = std::min(value * 10 + QChar::digitValue(code), cap);
        ++digits;
        i += length;
    }
    return digits > 0;
}

// Category labels match by canonical equivalence ("Cafe" with a combining accent is "Café"),
// case-sensitively.
QString labelKey(const QString &label)
{
    return label.normalized(QString::NormalizationForm_C);
}

} // namespace

std::variant<QString, CsvImportError> CsvImport::readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return CsvImportError{QString::fromLatin1(readErrorDomain), cannotOpen,
                              QStringLiteral("The file “%1” couldn’t be opened: %2").arg(path, file.errorString())};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return CsvImportError{QString::fromLatin1(readErrorDomain), cannotOpen,
                              QStringLiteral("The file “%1” couldn’t be read: %2").arg(path, file.errorString())};
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        return CsvImportError{QString::fromLatin1(readErrorDomain), notUtf8,
                              QStringLiteral("The file “%1” couldn’t be read because it is not valid UTF-8 text.")
                                  .arg(path)};
    }
    return text;
}

QStringList CsvImport::splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isLineSeparator(text[i].unicode())) {
            if (i > start)
                lines.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

QStringList CsvImport::parseLine(const QString &line)
{
    QStringList fields;
    QString current;
    bool quoted = false;
    const auto take = [&](QStringView character) {
        if (character.size() == 1 && character.front() == u'"') {
            quoted = !quoted;
        } else if (character.size() == 1 && character.front() == u',' && !quoted) {
            fields.append(current.trimmed());
            current.clear();
        } else {
            current += character;
        }
    };
    if (isSimpleLine(line)) {
        // Copy the runs between quotes and delimiting commas whole.
        const QStringView view(line);
        qsizetype runStart = 0;
        for (qsizetype i = 0; i < view.size(); ++i) {
            const char16_t c = view[i].unicode();
            if (c != u'"' && (c != u',' || quoted))
                continue;
            current += view.sliced(runStart, i - runStart);
            take(view.sliced(i, 1));
            runStart = i + 1;
        }
        current += view.sliced(runStart);
    } else {
        // A quote or comma with a combining mark after it is another character, not a delimiter.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
        qsizetype start = 0;
        for (qsizetype end = graphemes.toNextBoundary(); end > start; end = graphemes.toNextBoundary()) {
            take(QStringView(line).sliced(start, end - start));
            start = end;
        }
    }
    fields.append(current.trimmed());
    return fields;
}

std::optional<QDateTime> CsvImport::parseDate(const QString &field, const QDate &today)
{
    const std::optional<QDate> day = parseDay(field, today);
    return day ? startOfDay(*day) : std::nullopt;
}

std::optional<QDate> CsvImport::parseDay(const QString &field, const QDate &today)
{
    int values[3];
    int digits[3];
    qsizetype i = 0;
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            if (i >= field.size() || field[i] != u'/')
                return std::nullopt;
            ++i;
        }
        if (!readNumber(field, i, values[part], digits[part]))
            return std::nullopt;
    }
    if (i != field.size())
        return std::nullopt;

    const int day = values[0];
    const int month = values[1];
    int year = values[2];
    if (digits[2] == 2) {
        const int centuryStart = today.year() - 80;
        year += centuryStart / 100 * 100;
        if (year < centuryStart)
            year += 100;
    }
    if (year < 1 || year > 9999)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDateTime> CsvImport::startOfDay(const QDate &day)
{
    // The first moment of the day: midnight, or the end of a gap that swallows it. The moment is
    // never stored, so its year in UTC may fall outside the years the store keeps.
    const QDateTime moment = day.startOfDay(Qt::LocalTime).toUTC();
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

CsvImport::RowCheck CsvImport::checkRows(const QStringList &lines, const QList<CategoryItem> &categories)
{
    RowCheck check;
    check.categories = categories;
    // The first category of each label: a row joins the earliest category that bears its label.
    QHash<QString, qsizetype> categoryByLabel;
    categoryByLabel.reserve(categories.size());
    for (qsizetype k = 0; k < categories.size(); ++k) {
        const QString key = labelKey(categories[k].label);
        if (!categoryByLabel.contains(key))
            categoryByLabel.insert(key, k);
    }

    const QDate today = QDate::currentDate();
    // Local-time conversions cost system calls (the C library looks at the zone file each time)
    // and files repeat their days: convert each day once.
    QHash<QDate, std::optional<QDateTime>> dayStarts;
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QString linePrefix = QStringLiteral("Line ") + QString::number(index + 1);
        const QStringList fields = parseLine(lines[index]);
        if (fields.size() != 4) {
            check.messages.append(linePrefix + QStringLiteral(": Invalid number of columns (expected 4, got ")
                                  + QString::number(fields.size()) + QLatin1Char(')'));
            continue;
        }
        const QString &label = fields[0];
        const QString &address = fields[1];
        const QString &categoryLabel = fields[2];
        if (label.isEmpty()) {
            check.messages.append(linePrefix + QStringLiteral(": Label cannot be empty"));
            continue;
        }
        // An empty address would resolve to the bare "https://".
        const ResolvedLink resolved = address.isEmpty() ? ResolvedLink{} : LinkAddress::resolveLink(address);
        if (resolved.type == LinkType::unknown || !resolved.url) {
            check.messages.append(linePrefix + QStringLiteral(": Invalid URL format"));
            continue;
        }
        if (categoryLabel.isEmpty()) {
            check.messages.append(linePrefix + QStringLiteral(": Category label cannot be empty"));
            continue;
        }
        std::optional<QDateTime> createdAt;
        if (const std::optional<QDate> day = parseDay(fields[3], today)) {
            auto known = dayStarts.constFind(*day);
            if (known == dayStarts.cend())
                known = dayStarts.insert(*day, startOfDay(*day));
            createdAt = *known;
        }
        if (!createdAt) {
            check.messages.append(linePrefix + QStringLiteral(": Invalid date format (expected dd/MM/yyyy)"));
            continue;
        }

        const QString key = labelKey(categoryLabel);
        qsizetype categoryIndex = categoryByLabel.value(key, -1);
        if (categoryIndex < 0) {
            check.categories.append(
                CategoryItem{QUuid::createUuid(), categoryLabel, QString::fromLatin1(CategoryItem::newColor)});
            categoryIndex = check.categories.size() - 1;
            categoryByLabel.insert(key, categoryIndex);
        }
        const CategoryItem &category = check.categories[categoryIndex];
        check.links.append(
            LinkItem{QUuid::createUuid(), label, resolved.url->absoluteString(), category.id, *createdAt, category});
    }
    return check;
}

CsvImportResult CsvImport::importText(const QString &text, const QList<CategoryItem> &categories)
{
    const QStringList lines = splitLines(text);
    if (lines.isEmpty())
        return importError(1, QStringLiteral("CSV file is empty"));
    if (parseLine(lines.first()).size() != 4)
        return importError(2, QStringLiteral("Invalid CSV format: expected 4 columns"));

    RowCheck check = checkRows(lines, categories);
    if (!check.messages.isEmpty())
        return importError(3, QStringLiteral("Validation errors:\n") + check.messages.join(QLatin1Char('\n')));
    return CsvImportSuccess{std::move(check.links), std::move(check.categories)};
}

CsvImportResult CsvImport::importFile(const QString &path, const QList<CategoryItem> &categories)
{
    std::variant<QString, CsvImportError> text = readText(path);
    if (auto *error = std::get_if<CsvImportError>(&text))
        return std::move(*error);
    return importText(std::get<QString>(text), categories);
}

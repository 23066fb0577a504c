#include "library/CsvImport.h"

#include "library/LinkAddress.h"

#include <QByteArrayView>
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
bool isSimpleLine(QStringView line)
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

// How many of the bytes form whole UTF-8 characters: all but a sequence cut short at the end.
qsizetype wholeCharacters(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

} // namespace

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
    return parseLine(QStringView(line));
}

QStringList CsvImport::parseLine(QStringView line)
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
        const QStringView view = line;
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
            take(line.sliced(start, end - start));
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

CsvImport::RowChecker::RowChecker(const QList<CategoryItem> &categories, bool keepAll)
    : m_keepAll(keepAll)
    , m_today(QDate::currentDate())
{
    m_check.categories = categories;
    m_categoryByLabel.reserve(categories.size());
    for (qsizetype k = 0; k < categories.size(); ++k) {
        const QString key = labelKey(categories[k].label);
        if (!m_categoryByLabel.contains(key))
            m_categoryByLabel.insert(key, k);
    }
}

void CsvImport::RowChecker::refuse(QString message)
{
    if (!m_keepAll) {
        // The rows accepted so far will not be stored: their memory can go.
        m_check.links = QList<LinkItem>();
        if (m_check.messages.size() >= shownMessages) {
            ++m_check.messagesLeftOut;
            return;
        }
    }
    m_check.messages.append(std::move(message));
}

void CsvImport::RowChecker::addRow(QStringView line, qsizetype number)
{
    const auto message = [number](const char *text) {
        return QStringLiteral("Line ") + QString::number(number) + QLatin1String(text);
    };
    const QStringList fields = parseLine(line);
    if (fields.size() != 4) {
        refuse(message(": Invalid number of columns (expected 4, got ") + QString::number(fields.size())
               + QLatin1Char(')'));
        return;
    }
    const QString &label = fields[0];
    const QString &address = fields[1];
    const QString &categoryLabel = fields[2];
    if (label.isEmpty()) {
        refuse(message(": Label cannot be empty"));
        return;
    }
    // An empty address would resolve to the bare "https://".
    const ResolvedLink resolved = address.isEmpty() ? ResolvedLink{} : LinkAddress::resolveLink(address);
    if (resolved.type == LinkType::unknown || !resolved.url) {
        refuse(message(": Invalid URL format"));
        return;
    }
    if (categoryLabel.isEmpty()) {
        refuse(message(": Category label cannot be empty"));
        return;
    }
    std::optional<QDateTime> createdAt;
    if (const std::optional<QDate> day = parseDay(fields[3], m_today)) {
        auto known = m_dayStarts.constFind(*day);
        if (known == m_dayStarts.cend())
            known = m_dayStarts.insert(*day, startOfDay(*day));
        createdAt = *known;
    }
    if (!createdAt) {
        refuse(message(": Invalid date format (expected dd/MM/yyyy)"));
        return;
    }
    // After a refused row nothing of the import is kept.
    if (!m_keepAll && !m_check.messages.isEmpty())
        return;

    const QString key = labelKey(categoryLabel);
    qsizetype categoryIndex = m_categoryByLabel.value(key, -1);
    if (categoryIndex < 0) {
        m_check.categories.append(
            CategoryItem{QUuid::createUuid(), categoryLabel, QString::fromLatin1(CategoryItem::newColor)});
        categoryIndex = m_check.categories.size() - 1;
        m_categoryByLabel.insert(key, categoryIndex);
    }
    const CategoryItem &category = m_check.categories[categoryIndex];
    m_check.links.append(
        LinkItem{QUuid::createUuid(), label, resolved.url->absoluteString(), category.id, *createdAt, category});
}

CsvImport::RowCheck CsvImport::RowChecker::take()
{
    return std::move(m_check);
}

CsvImport::RowCheck CsvImport::checkRows(const QStringList &lines, const QList<CategoryItem> &categories)
{
    RowChecker checker(categories, true);
    for (qsizetype index = 1; index < lines.size(); ++index)
        checker.addRow(lines[index], index + 1);
    return checker.take();
}

// The import of a text that arrives in pieces: its non-empty lines, the first checked as the
// header and the others as rows, then the result.
class CsvImport::LineFeed
{
public:
    explicit LineFeed(const QList<CategoryItem> &categories)
        : m_rows(categories, false)
    {
    }

    // The next piece of the text; a line may run on into the next piece.
    void add(QStringView piece)
    {
        qsizetype start = 0;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            if (!isLineSeparator(piece[i].unicode()))
                continue;
            if (m_pending.isEmpty()) {
                line(piece.sliced(start, i - start));
            } else {
                m_pending += piece.sliced(start, i - start);
                line(m_pending);
                m_pending.clear();
            }
            start = i + 1;
        }
        m_pending += piece.sliced(start);
    }

    CsvImportResult finish()
    {
        line(m_pending);
        m_pending.clear();
        if (m_lines == 0)
            return importError(1, QStringLiteral("CSV file is empty"));
        if (!m_headerOk)
            return importError(2, QStringLiteral("Invalid CSV format: expected 4 columns"));
        RowCheck check = m_rows.take();
        if (!check.messages.isEmpty()) {
            QString description = QStringLiteral("Validation errors:\n") + check.messages.join(QLatin1Char('\n'));
            if (check.messagesLeftOut > 0)
                description += QStringLiteral("\n…and %1 more rows with errors").arg(check.messagesLeftOut);
            return importError(3, description);
        }
        return CsvImportSuccess{std::move(check.links), std::move(check.categories)};
    }

private:
    void line(QStringView text)
    {
        if (text.isEmpty())
            return;
        ++m_lines;
        if (m_lines == 1)
            m_headerOk = parseLine(text).size() == 4;
        else if (m_headerOk)
            m_rows.addRow(text, m_lines);
    }

    RowChecker m_rows;
    QString m_pending;
    qsizetype m_lines = 0;
    bool m_headerOk = false;
};

CsvImportResult CsvImport::importText(const QString &text, const QList<CategoryItem> &categories)
{
    LineFeed feed(categories);
    feed.add(text);
    return feed.finish();
}

CsvImportResult CsvImport::importFile(const QString &path, const QList<CategoryItem> &categories)
{
    // The file is read, decoded and checked a piece at a time: only the links it gives are kept,
    // never the whole file, nor the whole file as text.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return CsvImportError{QString::fromLatin1(readErrorDomain), cannotOpen,
                              QStringLiteral("The file “%1” couldn’t be opened: %2").arg(path, file.errorString())};
    }
    constexpr qint64 pieceSize = 1 << 20;
    LineFeed feed(categories);
    // Each piece is decoded up to its last whole character; the bytes of a character cut in two
    // wait for the next piece. A byte-order mark is dropped at the start of the file only.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QByteArray bytes;
    bool first = true;
    for (;;) {
        const qsizetype carried = bytes.size();
        bytes.resize(carried + pieceSize);
        const qint64 read = file.read(bytes.data() + carried, pieceSize);
        if (read < 0) {
            return CsvImportError{QString::fromLatin1(readErrorDomain), cannotOpen,
                                  QStringLiteral("The file “%1” couldn’t be read: %2").arg(path, file.errorString())};
        }
        bytes.resize(carried + read);
        const bool atEnd = read == 0;
        const qsizetype whole = atEnd ? bytes.size() : wholeCharacters(bytes);
        QString text = utf8(QByteArrayView(bytes).first(whole));
        if (utf8.hasError()) {
            return CsvImportError{QString::fromLatin1(readErrorDomain), notUtf8,
                                  QStringLiteral("The file “%1” couldn’t be read because it is not valid UTF-8 text.")
                                      .arg(path)};
        }
        QStringView piece(text);
        if (first && !piece.isEmpty()) {
            if (piece.front() == QChar(0xFEFF))
                piece = piece.sliced(1);
            first = false;
        }
        feed.add(piece);
        bytes.remove(0, whole);
        if (atEnd)
            break;
    }
    return feed.finish();
}

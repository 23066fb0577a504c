// parseCSVLine and the import on random and hostile input. Deterministic: every run
// draws the same inputs.
#include "library/CsvImport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A fixed seed, plus fixed offsets from it in each test, makes every run draw the same inputs.
constexpr quint32 seed = 0x70F1C5;

// Pieces that stress the parser and the checks; drawn with repetition.
const QStringList pieces{
    "\"", "\"", ",", ",", ",", " ", "\t", "a", "Z", "0", "7", "/", ":", ".", "-", "%", "%2", "%41",
    "example.com", "https://", "http://", "file://", "/tmp", "/", "31/02/2024", "01/02/2024", "1/1/24",
    "\u00A0", "\u3000", "\u200B", "\u0301", "\u20DD", "\u0085", "\u2028", "\u2029", "\r", "\n", "\v", "\f",
    "\r\n", "\u00E9", "e\u0301", "👩‍👩‍👧", "🇩🇪", "\uFEFF", QString(QChar(u'\0')), "[", "]", "@", "?", "#",
    "\"\u0301", ",\u0301", "Default", "Work", "work"};

// The piece count is drawn from 0 to maxPieces inclusive, so empty texts occur too.
QString randomText(QRandomGenerator &random, int maxPieces)
{
    QString text;
    const int count = random.bounded(maxPieces + 1);
    for (int i = 0; i < count; ++i)
        text += pieces[random.bounded(int(pieces.size()))];
    return text;
}

// A plausible row now and then, so that some files pass and categories get matched.
QString randomRow(QRandomGenerator &random)
{
    // In one draw in three, the row is plausible. Day 1–31 and month 1–12 are drawn independently,
    // so impossible dates such as 31/2 occur. The year ranges from 2010 to 2029. "work" and "New"
    // test case-sensitive matching and unknown categories, e.g.
    // "L5,example.com/17,work,31/2/2015".
    if (random.bounded(3) == 0) {
        return QStringLiteral("L%1,example.com/%2,%3,%4/%5/20%6")
            .arg(random.bounded(100))
            .arg(random.bounded(100))
            .arg(QStringList{"Work", "work", "Default", "New"}[random.bounded(4)])
            .arg(random.bounded(1, 32))
            .arg(random.bounded(1, 13))
            .arg(random.bounded(10, 30));
    }
    return randomText(random, 24);
}

// parseCSVLine for texts whose characters are all below U+0300 (each one user-perceived).
QStringList referenceParse(const QString &line)
{
    // A quote toggles quoted mode and is itself dropped. A comma outside quotes ends a field. Each
    // field is trimmed, and the last field is always appended, so the result has at least one
    // field. For example, "a,b" , c gives ["a,b", "c"].
    QStringList fields;
    QString current;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            fields.append(std::exchange(current, QString()).trimmed());
        else
            current += c;
    }
    fields.append(current.trimmed());
    return fields;
}

// An empty field counts as trimmed; otherwise neither end may be a space character.
bool isTrimmed(const QString &field)
{
    return field.isEmpty() || (!field.front().isSpace() && !field.back().isSpace());
}

} // namespace

class CsvFuzzTest : public QObject
{
    Q_OBJECT

private:
    // The counters add up over every checkImport call made by this test object.
    // importOnRandomFiles reads them to prove that its draws reached accepted rows, refused rows
    // and accepted files.
    int m_rowsAccepted = 0;
    int m_rowsRefused = 0;
    int m_filesAccepted = 0;

    // Checks the import of one text against what the rows must give.
    void checkImport(const QString &text)
    {
        // No split line may be empty or contain LF, VT, FF, CR, NEL, LS or PS, so every break form
        // in the input must be consumed by splitting.
        const QStringList lines = CsvImport::splitLines(text);
        for (const QString &line : lines) {
            QVERIFY(!line.isEmpty());
            for (const QChar c : line) {
                const char16_t u = c.unicode();
                QVERIFY(!((u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029));
            }
        }
        // Two existing categories share the label "Work" with different ids, so matching must cope
        // with duplicate labels.
        const QList<CategoryItem> categories{{QUuid::createUuid(), "Work", "#1"}, {QUuid::createUuid(), "Work", "#2"}};
        const CsvImportResult result = CsvImport::importText(text, categories);
        // The error codes are tied to the stage that fails: 1 for a text with no lines, 2 for a
        // header without exactly four fields, 3 for refused rows.
        if (lines.isEmpty()) {
            QCOMPARE(std::get<CsvImportError>(result).code, 1);
            return;
        }
        if (CsvImport::parseLine(lines.first()).size() != 4) {
            QCOMPARE(std::get<CsvImportError>(result).code, 2);
            return;
        }
        // Every row is either accepted or reported, once, in line order.
        const CsvImport::RowCheck check = CsvImport::checkRows(lines, categories);
        // Each line after the header yields exactly one link or one message.
        QCOMPARE(check.links.size() + check.messages.size(), lines.size() - 1);
        int previous = 1;
        for (const QString &message : check.messages) {
            QVERIFY(message.startsWith(QLatin1String("Line ")));
            const int number = message.mid(5, message.indexOf(u':') - 5).toInt();
            QVERIFY(number > previous && number <= lines.size());
            previous = number;
        }
        for (const LinkItem &link : check.links) {
            QVERIFY(!link.label.isEmpty());
            QVERIFY(link.category && !link.category->label.isEmpty());
            QCOMPARE(link.categoryId, link.category->id);
            QVERIFY(check.categories.contains(*link.category));
            QVERIFY(link.createdAt.isValid());
            QVERIFY(!link.url.isEmpty());
            // Stored addresses hold no character that a URL may not contain.
            for (const QChar c : link.url)
                QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x7F && c != u' ', qPrintable(link.url));
        }
        // The given categories come first and unchanged; any created during checking follow them.
        QCOMPARE(check.categories.mid(0, 2), categories);
        m_rowsAccepted += int(check.links.size());
        m_rowsRefused += int(check.messages.size());
        // A file is accepted only when no row was refused, and then importText must agree with
        // checkRows on the counts.
        if (check.messages.isEmpty()) {
            ++m_filesAccepted;
            const auto &success = std::get<CsvImportSuccess>(result);
            QCOMPARE(success.links.size(), check.links.size());
            QCOMPARE(success.categories.size(), check.categories.size());
        } else {
            const auto &error = std::get<CsvImportError>(result);
            QCOMPARE(error.code, 3);
            // The error names the first rows refused and counts the others.
            QString description = QStringLiteral("Validation errors:\n")
                + check.messages.mid(0, CsvImport::shownMessages).join('\n');
            if (check.messages.size() > CsvImport::shownMessages)
                description += QStringLiteral("\n…and %1 more rows with errors")
                                   .arg(check.messages.size() - CsvImport::shownMessages);
            QCOMPARE(error.description, description);
        }
    }

private slots:
    // Every field must be trimmed for any input. The exact fields are compared with referenceParse
    // only when all characters are below U+0300. Above that, combining marks such as U+0301 may
    // attach to a quote or a comma.
    void parseLineOnRandomLines()
    {
        QRandomGenerator random(seed);
        for (int round = 0; round < 20000; ++round) {
            const QString line = randomText(random, 40);
            const QStringList fields = CsvImport::parseLine(line);
            QVERIFY(!fields.isEmpty());
            for (const QString &field : fields)
                QVERIFY2(isTrimmed(field), qPrintable(line));
            bool simple = true;
            for (const QChar c : line)
                simple = simple && c.unicode() < 0x0300;
            if (simple)
                QCOMPARE(fields, referenceParse(line));
        }
    }

    void importOnRandomFiles()
    {
        QRandomGenerator random(seed + 1);
        // The breaks include "\n\n", which makes blank lines that splitting must drop.
        const QStringList breaks{"\n", "\r\n", "\r", "\u2028", "\u2029", "\u0085", "\v", "\f", "\n\n"};
        for (int round = 0; round < 3000; ++round) {
            // One file in four starts with a random header instead of the valid one, which drives
            // the no-lines and wrong-header errors.
            QString text = random.bounded(4) == 0 ? randomText(random, 8)
                                                  : QStringLiteral("Label,URL,Category,CreatedAt");
            const int rows = random.bounded(12);
            for (int i = 0; i < rows; ++i)
                text += breaks[random.bounded(int(breaks.size()))] + randomRow(random);
            checkImport(text);
            // Stops at the first failure and prints the input that caused it, so the case can be
            // reproduced.
            if (QTest::currentTestFailed()) {
                qWarning() << "failing input:" << text;
                return;
            }
        }
        // The draw reaches every outcome.
        QVERIFY(m_rowsAccepted > 1000);
        QVERIFY(m_rowsRefused > 1000);
        QVERIFY(m_filesAccepted > 100);
    }

    // A row of at least 1,000,000 characters must parse and pass the same import checks as short
    // ones.
    void veryLongLines()
    {
        QRandomGenerator random(seed + 2);
        QString longRow;
        while (longRow.size() < 1000000)
            longRow += pieces[random.bounded(int(pieces.size()))];
        const QStringList fields = CsvImport::parseLine(longRow);
        QVERIFY(!fields.isEmpty());
        checkImport(QStringLiteral("Label,URL,Category,CreatedAt\n") + longRow);

        // One huge field of commas inside quotes, and one of delimiters.
        QCOMPARE(CsvImport::parseLine(QLatin1Char('"') + QString(500000, u',')).size(), 1);
        // With no quotes, every comma is a delimiter: 500000 commas give 500001 empty fields.
        QCOMPARE(CsvImport::parseLine(QString(500000, u',')).size(), 500001);
        const QString longLabel(300000, u'x');
        // Any four header names are accepted here. With no existing categories, a 300000-character
        // label must come through unchanged.
        const CsvImportResult result = CsvImport::importText(
            QStringLiteral("L,U,C,D\n") + longLabel + QStringLiteral(",example.com,A,1/2/2024"), {});
        QCOMPARE(std::get<CsvImportSuccess>(result).links.first().label, longLabel);
    }

    // Each round writes raw bytes after a valid header. A stateless UTF-8 decoder decides the
    // expected outcome. Undecodable bytes must give the notUtf8 error in the "FileRead" domain.
    // Decodable ones must pass the same checks as text imports, and any error must come from the
    // "CSVImport" domain.
    void randomBytesFromFiles()
    {
        QRandomGenerator random(seed + 3);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fuzz.csv"));
        const QByteArray hostile[] = {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80",
                                      "\xE2\x80\xA8", "\xEF\xBB\xBF", "\"", ",", "\n", "\r", "a", "1/2/2024",
                                      "example.com", "\xC3\xA9", QByteArray(1, '\0')};
        int unreadable = 0;
        for (int round = 0; round < 1500; ++round) {
            QByteArray bytes("Label,URL,Category,CreatedAt\n");
            const int count = random.bounded(60);
            for (int i = 0; i < count; ++i)
                bytes += hostile[random.bounded(int(std::size(hostile)))];
            QFile file(path);
            // Truncate ensures each round's file holds only that round's bytes.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();

            const CsvImportResult result = CsvImport::importFile(path, {});
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = utf8(bytes);
            if (utf8.hasError()) {
                ++unreadable;
                QCOMPARE(std::get<CsvImportError>(result).domain, QStringLiteral("FileRead"));
                QCOMPARE(std::get<CsvImportError>(result).code, int(CsvImport::notUtf8));
            } else {
                checkImport(text);
                if (const auto *error = std::get_if<CsvImportError>(&result))
                    QCOMPARE(error->domain, QStringLiteral("CSVImport"));
            }
        }
        // At least 100 of the 1500 rounds must be undecodable, so both branches are exercised.
        QVERIFY(unreadable > 100);
    }
};

QTEST_GUILESS_MAIN(CsvFuzzTest)
#include "tst_csvfuzz.moc"

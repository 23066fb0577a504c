// The local usage log: one JSON object per line with the time and the event's name, held back
// until the event loop is done with the work that logged them, the file rotated once it has grown past 1 MiB; and the
// switchable sink behind UsageEvents::log. A torn last line and a path that is no regular file
// do not spoil the log or hold up the program.

#include "platform/Console.h"
#include "platform/UsageEvents.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

QList<QByteArray> lines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> result = file.readAll().split('\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class UsageEventsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { UsageEvents::setSink(nullptr); }

    void writesOneJsonObjectPerLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("events.jsonl");
        FileUsageSink sink(path);
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        sink.record("add_link_button_tapped");
        sink.record("link_created");
        sink.flush();
        const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);

        const QList<QByteArray> written = lines(path);
        QCOMPARE(written.size(), 2);
        QStringList names;
        for (const QByteArray &line : written) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            QCOMPARE(error.error, QJsonParseError::NoError);
            const QJsonObject event = document.object();
            QCOMPARE(event.keys(), (QStringList{"event", "time"}));
            names << event.value("event").toString();
            const QString time = event.value("time").toString();
            QVERIFY2(time.endsWith(QLatin1Char('Z')), qPrintable(time));
            const QDateTime moment = QDateTime::fromString(time, Qt::ISODateWithMs);
            QVERIFY2(moment.isValid() && moment >= before && moment <= after, qPrintable(time));
        }
        QCOMPARE(names, (QStringList{"add_link_button_tapped", "link_created"}));
    }

    void rotatesPastOneMebibyte()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("events.jsonl");
        FileUsageSink sink(path);

        // Just under the limit, the last line whole: the file keeps growing.
        const QByteArray almost = QByteArray(FileUsageSink::maxFileSize - 2, 'x') + '\n';
        writeFile(path, almost);
        sink.record("first");
        sink.flush();
        QVERIFY(!QFile::exists(path + ".1"));
        QVERIFY(QFileInfo(path).size() > FileUsageSink::maxFileSize);

        // Past it: the whole file moves aside, replacing an older one, and a new file starts.
        writeFile(path + ".1", "older\n");
        QFile current(path);
        QVERIFY(current.open(QIODevice::ReadOnly));
        const QByteArray full = current.readAll();
        current.close();
        sink.record("second");
        sink.flush();
        QFile rotated(path + ".1");
        QVERIFY(rotated.open(QIODevice::ReadOnly));
        QCOMPARE(rotated.readAll(), full);
        const QList<QByteArray> fresh = lines(path);
        QCOMPARE(fresh.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(fresh.first()).object().value("event").toString(), QStringLiteral("second"));
    }

    void logGoesToTheCurrentSink()
    {
        QTemporaryDir dir;
        UsageEvents::configure(dir.path());
        UsageEvents::log("configured");
        RecordingUsageSink recording;
        // The file sink writes out what it holds when it is replaced.
        UsageEvents::setSink(&recording);
        QCOMPARE(lines(dir.filePath("events.jsonl")).size(), 1);
        UsageEvents::log("one");
        UsageEvents::log("two");
        QCOMPARE(recording.names, (QStringList{"one", "two"}));

        UsageEvents::setSink(nullptr);
        UsageEvents::log("dropped");
        QCOMPARE(recording.names.size(), 2);
        QCOMPARE(lines(dir.filePath("events.jsonl")).size(), 1);
    }

    // A burst of events, as an import logs, reaches the file in order once the event loop is
    // back, and nothing is written while the burst runs.
    void burstIsWrittenWhenTheLoopIsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("events.jsonl");
        FileUsageSink sink(path);
        QStringList logged;
        for (int i = 0; i < 100; ++i) {
            logged << QStringLiteral("event %1").arg(i);
            sink.record(logged.last());
        }
        QCOMPARE(lines(path).size(), 0);
        QTRY_COMPARE(lines(path).size(), 100);
        QStringList names;
        for (const QByteArray &line : lines(path))
            names << QJsonDocument::fromJson(line).object().value("event").toString();
        QCOMPARE(names, logged);
    }

    // Held-back events are not lost: a long burst is written in pieces, and whatever is left
    // goes out when the sink is destroyed (at exit for the configured one).
    void nothingIsLost()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("events.jsonl");
        int count = 0;
        {
            FileUsageSink sink(path);
            while (QFileInfo(path).size() == 0) {
                sink.record(QStringLiteral("add_link_button_tapped"));
                ++count;
            }
            QVERIFY(QFileInfo(path).size() >= FileUsageSink::bufferLimit);
            sink.record(QStringLiteral("link_created"));
            ++count;
        }
        const QList<QByteArray> written = lines(path);
        QCOMPARE(written.size(), count);
        QCOMPARE(QJsonDocument::fromJson(written.last()).object().value("event").toString(),
                 QStringLiteral("link_created"));
    }

    void namesAreEscaped()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("events.jsonl");
        const QString name = QStringLiteral("quote \" back\\slash\ttab\nline é ✓");
        {
            FileUsageSink sink(path);
            sink.record(name);
        }
        const QList<QByteArray> written = lines(path);
        QCOMPARE(written.size(), 1);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(written.first(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(document.object().value("event").toString(), name);
    }

    // The log never gets in the way: a file that cannot be written drops the event.
    void unwritableFileIsQuiet()
    {
        QTemporaryDir dir;
        FileUsageSink sink(dir.filePath("missing/events.jsonl"));
        sink.record("lost");
        sink.flush();
        QVERIFY(!QFile::exists(dir.filePath("missing/events.jsonl")));
    }

    // A disk that filled up or a loss of power can leave the last line unfinished; the next run
    // starts its first event on a line of its own.
    void theNextEventStartsALineOfItsOwn_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("keptLines");
        QTest::newRow("a torn last line") << QByteArray("{\"event\":\"a\",\"time\":\"2024-01-01T00:00:00.000Z\"}\n{\"eve")
                                          << 2;
        QTest::newRow("whole lines") << QByteArray("{\"event\":\"a\",\"time\":\"2024-01-01T00:00:00.000Z\"}\n") << 1;
        QTest::newRow("an empty file") << QByteArray() << 0;
    }

    void theNextEventStartsALineOfItsOwn()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, keptLines);
        QTemporaryDir dir;
        const QString path = dir.filePath("events.jsonl");
        writeFile(path, before);
        {
            FileUsageSink sink(path);
            sink.record("after");
        }
        const QList<QByteArray> written = lines(path);
        QCOMPARE(written.size(), keptLines + 1);
        QCOMPARE(written.mid(0, keptLines), before.split('\n').mid(0, keptLines));
        QCOMPARE(QJsonDocument::fromJson(written.last()).object().value("event").toString(), QStringLiteral("after"));
    }

    // Something other than a regular file at the path: no write ever waits for it (a FIFO
    // without a reader would hold the first one for good), and the log is off, said once.
    void aPathThatIsNoRegularFileTurnsTheLogOff_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a FIFO") << QStringLiteral("fifo");
        QTest::newRow("a folder") << QStringLiteral("folder");
    }

    void aPathThatIsNoRegularFileTurnsTheLogOff()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("events.jsonl");
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QDir(dir.path()).mkdir("events.jsonl"));
        QStringList printed;
        Console::setCapture(&printed);
        {
            FileUsageSink sink(path);
            sink.record("first");
            sink.flush();
            sink.record("second");
            sink.flush();
        }
        Console::setCapture(nullptr);
        QCOMPARE(printed, QStringList{QStringLiteral("Usage events are not logged: %1 is not a regular file").arg(path)});
        QVERIFY(!QFileInfo(path).isFile());
    }
};

QTEST_GUILESS_MAIN(UsageEventsTest)
#include "tst_usageevents.moc"

#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QMutex>
#include <QString>
#include <QStringList>

// The usage-analytics client: named events without parameters, kept on this machine only.
// configure() sets the events.jsonl file sink once; tests install a recording sink instead.
class UsageEvents
{
public:
    class Sink
    {
    public:
        virtual ~Sink() = default;
        virtual void record(const QString &name) = 0;
        // Writes out what the sink holds back.
        virtual void flush() {}
    };

    // Appends {"event": name, "time": ISO-8601} lines to folder/events.jsonl, written out when
    // the event loop is done with the work that logged them and when the application quits.
    static void configure(const QString &folder);
    // Replaces the sink (nullptr: events are dropped). The caller keeps ownership.
    static void setSink(Sink *sink);
    static void log(const QString &name);
    // Writes out the events the current sink holds back.
    static void flush();
};

// Keeps the names in order; for tests.
class RecordingUsageSink : public UsageEvents::Sink
{
public:
    void record(const QString &name) override { names.append(name); }
    QStringList names;
};

// Writes one JSON line per event to a file that it keeps open, rotating the file to
// events.jsonl.1 once it has grown past 1 MiB. Events are kept in memory and written together
// once the current turn of the event loop is done, when 64 KiB have gathered, on flush() and
// when the sink is destroyed: a large import logs two events per link, and a file opened and written for
// each of them took a quarter of the import's time. A file that cannot be written drops the
// events quietly. When something other than a regular file sits at the path (a FIFO would hold
// the first write until some reader came), the log stays off for good, said in one printed line.
// A last line left unfinished by a full disk or a loss of power is ended before the next event.
class FileUsageSink : public UsageEvents::Sink
{
public:
    explicit FileUsageSink(const QString &path);
    ~FileUsageSink() override;
    FileUsageSink(const FileUsageSink &) = delete;
    FileUsageSink &operator=(const FileUsageSink &) = delete;

    void record(const QString &name) override;
    void flush() override;

    static constexpr qint64 maxFileSize = 1024 * 1024;
    static constexpr qsizetype bufferLimit = 64 * 1024;

private:
    QByteArray currentTime();
    void scheduleFlush();
    void write(const QByteArray &lines);
    bool openFile();
    void rotate();
    void turnOff();

    QString m_path;
    QMutex m_mutex;
    QByteArray m_buffer;
    QFile m_file;
    qint64 m_size = 0;
    qint64 m_second = 0;
    QByteArray m_secondText;
    bool m_flushScheduled = false;
    bool m_off = false;
    // Receives the scheduled flush; a flush still queued when the sink goes is dropped with it.
    QObject m_context;
};

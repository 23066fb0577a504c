#pragma once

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
    };

    // Appends {"time": ISO-8601, "event": name} lines to folder/events.jsonl.
    static void configure(const QString &folder);
    // Replaces the sink (nullptr: events are dropped). The caller keeps ownership.
    static void setSink(Sink *sink);
    static void log(const QString &name);
};

// Keeps the names in order; for tests.
class RecordingUsageSink : public UsageEvents::Sink
{
public:
    void record(const QString &name) override { names.append(name); }
    QStringList names;
};

// Writes one JSON line per event, rotating the file to events.jsonl.1 past 1 MiB.
class FileUsageSink : public UsageEvents::Sink
{
public:
    explicit FileUsageSink(const QString &path);
    void record(const QString &name) override;

    static constexpr qint64 maxFileSize = 1024 * 1024;

private:
    QString m_path;
};

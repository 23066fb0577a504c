#pragma once

#include "library/DatabaseService.h"
#include "platform/Console.h"
#include "platform/UsageEvents.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A database service on a fresh temporary folder, with its own settings file.
class TestStore
{
public:
    TestStore();

    DatabaseQueue *queue() const { return service->dbQueue(); }
    QString folder() const { return dir.path(); }
    QSettings *settings() const { return m_settings.get(); }
    // A connection of its own to the store's file, as another program would open it.
    std::unique_ptr<SQLite::Database> otherConnection() const;

    QTemporaryDir dir;
    std::unique_ptr<DatabaseService> service;

private:
    std::unique_ptr<QSettings> m_settings;
};

// Captures what the system prints while it lives.
class CapturedOutput
{
public:
    CapturedOutput() { Console::setCapture(&lines); }
    ~CapturedOutput() { Console::setCapture(nullptr); }
    CapturedOutput(const CapturedOutput &) = delete;
    CapturedOutput &operator=(const CapturedOutput &) = delete;

    QStringList lines;
};

// Records the usage events logged while it lives.
class RecordedEvents
{
public:
    RecordedEvents() { UsageEvents::setSink(&sink); }
    ~RecordedEvents() { UsageEvents::setSink(nullptr); }
    RecordedEvents(const RecordedEvents &) = delete;
    RecordedEvents &operator=(const RecordedEvents &) = delete;

    const QStringList &names() const { return sink.names; }
    RecordingUsageSink sink;
};

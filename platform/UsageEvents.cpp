#include "platform/UsageEvents.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {
UsageEvents::Sink *currentSink = nullptr;
std::unique_ptr<FileUsageSink> fileSink;
}

void UsageEvents::configure(const QString &folder)
{
    fileSink = std::make_unique<FileUsageSink>(QDir(folder).filePath(QStringLiteral("events.jsonl")));
    currentSink = fileSink.get();
}

void UsageEvents::setSink(Sink *sink)
{
    currentSink = sink;
}

void UsageEvents::log(const QString &name)
{
    if (currentSink)
        currentSink->record(name);
}

FileUsageSink::FileUsageSink(const QString &path)
    : m_path(path)
{
}

void FileUsageSink::record(const QString &name)
{
    if (QFileInfo(m_path).size() >= maxFileSize) {
        const QString old = m_path + QStringLiteral(".1");
        QFile::remove(old);
        QFile::rename(m_path, old);
    }
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return; // analytics never gets in the user's way
    QJsonObject event;
    event.insert(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    event.insert(QStringLiteral("event"), name);
    file.write(QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n');
}

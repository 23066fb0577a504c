/*
 * Sets up a database service in a temporary folder and opens extra connections to its file.
 */
#include "TestStore.h"

#include <QtTest>

TestStore::TestStore()
{
    if (!dir.isValid())
        qFatal("cannot create a temporary folder");
    {
        // The scope stops the capture once the service has started.
        CapturedOutput quiet;
        service = std::make_unique<DatabaseService>(dir.path());
    }
    m_settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("tovik.conf")), QSettings::IniFormat);
}

std::unique_ptr<SQLite::Database> TestStore::otherConnection() const
{
    auto db = std::make_unique<SQLite::Database>(service->databasePath().toStdString(), SQLite::OPEN_READWRITE);
    db->exec("PRAGMA foreign_keys = ON");
    return db;
}

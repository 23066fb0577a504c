#include "library/DatabaseService.h"

#include "library/DatabaseMigrator.h"
#include "library/RecordAccess.h"
#include "platform/Console.h"
#include "platform/DataFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

bool tableHasColumn(SQLite::Database &db, const char *table, const char *column)
{
    SQLite::Statement info(db, std::string("PRAGMA table_info(") + table + ")");
    while (info.executeStep()) {
        if (std::string(info.getColumn(1).getText()) == column)
            return true;
    }
    return false;
}

} // namespace

DatabaseService &DatabaseService::shared()
{
    static std::unique_ptr<DatabaseService> instance;
    static std::once_flag once;
    std::call_once(once, [] {
        const QString folder = DataFolder::path();
        try {
            instance = std::make_unique<DatabaseService>(folder);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "DatabaseService: cannot open the database in %s: %s\n", qPrintable(folder),
                         error.what());
            std::exit(EXIT_FAILURE);
        }
    });
    return *instance;
}

DatabaseService::DatabaseService(const QString &folder)
    : m_path(QDir(folder).filePath(QStringLiteral("db.sqlite")))
{
    setupDatabase();
    runMigrations();
}

void DatabaseService::setupDatabase()
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        throw DatabaseSetupError("the folder " + folder.toStdString() + " cannot be created");
    try {
        auto queue = std::make_unique<DatabaseQueue>(m_path);
        auto checkpoint = std::make_unique<IdleCheckpoint>(*queue);
        queue->unmanaged([](SQLite::Database &db) {
            // Write-ahead logging: a commit appends its pages to the log instead of copying them
            // to a rollback journal first, and with synchronous=NORMAL it waits for no flush to
            // disk. Every commit stays atomic and survives the program being killed; only a loss
            // of power can take back the last ones. An import writes each link in a transaction
            // of its own, which this makes cheap. The mode is kept in the file, so an older file
            // is converted here; a file system without the shared memory it needs keeps the
            // journal it has.
            db.execAndGet("PRAGMA journal_mode = WAL");
            db.exec("PRAGMA synchronous = NORMAL");
        });
        queue->write([](SQLite::Database &db) {
            db.exec("CREATE TABLE IF NOT EXISTS categoryItem (id TEXT PRIMARY KEY, label TEXT, color TEXT)");
            db.exec("CREATE TABLE IF NOT EXISTS linkItem (id TEXT PRIMARY KEY, label TEXT, url TEXT, "
                    "categoryId TEXT REFERENCES categoryItem(id) ON DELETE CASCADE, createdAt DATETIME NOT NULL)");
        });
        m_checkpoint.reset();
        m_dbQueue = std::move(queue);
        m_checkpoint = std::move(checkpoint);
    } catch (const SQLite::Exception &error) {
        throw DatabaseSetupError(error.what());
    }
}

void DatabaseService::runMigrations()
{
    DatabaseMigrator migrator;
    migrator.registerMigration(QStringLiteral("createVersionTable"), [](SQLite::Database &db) {
        db.exec("CREATE TABLE IF NOT EXISTS version (version INTEGER NOT NULL UNIQUE)");
    });
    Console::printLine(QStringLiteral("Registering migration"));
    migrator.registerMigration(QStringLiteral("addColorToCategoryItem"), [](SQLite::Database &db) {
        // Files made by this set-up already have the column; adding it again would fail at every
        // start, and the reset below would wipe every colour the user chose.
        if (tableHasColumn(db, "categoryItem", "color"))
            return;
        db.exec("ALTER TABLE categoryItem ADD COLUMN color TEXT NOT NULL DEFAULT '#007AFF'");
        RecordAccess::execute(db, "UPDATE categoryItem SET color = ?", {QStringLiteral("#007AFF")});
    });
    try {
        migrator.migrate(*m_dbQueue);
        Console::printLine(QStringLiteral("Migrations completed successfully"));
    } catch (const std::exception &error) {
        Console::printFailure("Error in migrations: ", error);
        setupDatabase();
    }
}

#include "library/DatabaseMigrator.h"

#include "library/RecordAccess.h"

#include <SQLiteCpp/Exception.h>

#include <sqlite3.h>

namespace {

// SQLite may have rolled back by itself already; the migration's own error is the one to report.
void rollback(SQLite::Database &db) noexcept
{
    if (sqlite3_get_autocommit(db.getHandle()))
        return;
    try {
        db.exec("ROLLBACK");
    } catch (...) {
    }
}

} // namespace

void DatabaseMigrator::registerMigration(const QString &identifier, Steps steps)
{
    m_migrations.append({identifier, std::move(steps)});
}

QStringList DatabaseMigrator::appliedIdentifiers(SQLite::Database &db)
{
    SQLite::Statement statement(db, "SELECT identifier FROM schema_migrations");
    QStringList identifiers;
    while (statement.executeStep())
        identifiers.append(QString::fromUtf8(statement.getColumn(0).getText()));
    return identifiers;
}

void DatabaseMigrator::migrate(DatabaseQueue &queue) const
{
    const QStringList applied = queue.write([](SQLite::Database &db) {
        db.exec("CREATE TABLE IF NOT EXISTS schema_migrations (identifier TEXT NOT NULL PRIMARY KEY)");
        return appliedIdentifiers(db);
    });

    for (const Migration &migration : m_migrations) {
        if (applied.contains(migration.identifier))
            continue;
        queue.unmanaged([&](SQLite::Database &db) {
            // SQLite ignores this pragma inside a transaction, so it brackets the transaction.
            db.exec("PRAGMA foreign_keys = OFF");
            try {
                db.exec("BEGIN IMMEDIATE");
                try {
                    migration.steps(db);
                    RecordAccess::execute(db, "INSERT INTO schema_migrations (identifier) VALUES (?)",
                                          {migration.identifier});
                    SQLite::Statement check(db, "PRAGMA foreign_key_check");
                    if (check.executeStep())
                        throw SQLite::Exception("FOREIGN KEY constraint violation in table "
                                                + std::string(check.getColumn(0).getText()));
                    db.exec("COMMIT");
                } catch (...) {
                    rollback(db);
                    throw;
                }
            } catch (...) {
                db.exec("PRAGMA foreign_keys = ON");
                throw;
            }
            db.exec("PRAGMA foreign_keys = ON");
        });
    }
}

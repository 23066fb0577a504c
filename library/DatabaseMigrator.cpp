/*
 * Applies registered schema migrations that schema_migrations does not yet list, in registration
 * order. migrate creates that table and reads the applied identifiers in one write. Then each
 * pending migration runs inside unmanaged, with foreign keys switched off outside any transaction.
 * Its steps and the insert of its identifier share one immediate transaction.
 */
#include "library/DatabaseMigrator.h"

#include "library/RecordAccess.h"

#include <SQLiteCpp/Exception.h>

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
    // The applied list is read once, before any migration runs.
    const QStringList applied = queue.write([](SQLite::Database &db) {
        db.exec("CREATE TABLE IF NOT EXISTS schema_migrations (identifier TEXT NOT NULL PRIMARY KEY)");
        return appliedIdentifiers(db);
    });

    for (const Migration &migration : m_migrations) {
        if (applied.contains(migration.identifier))
            continue;
        queue.unmanaged([&](SQLite::Database &db) {
            const DatabaseQueue::PragmaScope foreignKeysOff(db, "PRAGMA foreign_keys = OFF",
                                                            "PRAGMA foreign_keys = ON");
            DatabaseQueue::transaction(db, "BEGIN IMMEDIATE", [&](SQLite::Database &) {
                migration.steps(db);
                RecordAccess::execute(db, "INSERT INTO schema_migrations (identifier) VALUES (?)",
                                      {migration.identifier});
                // Each violation is a row whose first column names the table. Throwing rolls back
                // the steps and the identifier together, so the migration stays pending.
                SQLite::Statement check(db, "PRAGMA foreign_key_check");
                if (check.executeStep())
                    throw SQLite::Exception("FOREIGN KEY constraint violation in table "
                                            + std::string(check.getColumn(0).getText()));
            });
        });
    }
}

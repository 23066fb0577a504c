#pragma once

#include "library/DatabaseQueue.h"

#include <QList>
#include <QString>

#include <functional>

// Applies named schema migrations once each, in registration order, recording each applied
// identifier in schema_migrations. Each migration runs in its own immediate transaction with
// foreign-key enforcement off, and commits only when no foreign key is violated afterwards.
class DatabaseMigrator
{
public:
    using Steps = std::function<void(SQLite::Database &)>;

    void registerMigration(const QString &identifier, Steps steps);
    // Throws the first failing migration's error; the ones before it stay applied.
    void migrate(DatabaseQueue &queue) const;

    static QStringList appliedIdentifiers(SQLite::Database &db);

private:
    struct Migration
    {
        QString identifier;
        Steps steps;
    };
    QList<Migration> m_migrations;
};

#pragma once

#include "library/DatabaseQueue.h"
#include "library/IdleCheckpoint.h"

#include <QString>

#include <memory>
#include <stdexcept>

// The set-up could not open or create the database file or its tables.
class DatabaseSetupError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Owns the database file "db.sqlite" and the one queue through which everything reads and
// writes it. Construction opens the file, creates the record tables and runs the migrations.
class DatabaseService
{
public:
    // The process's instance, on the data folder; made on first use. When the file cannot be
    // opened the program ends with one line on standard error.
    static DatabaseService &shared();

    // Throws DatabaseSetupError.
    explicit DatabaseService(const QString &folder);

    DatabaseQueue *dbQueue() const { return m_dbQueue.get(); }
    QString databasePath() const { return m_path; }

private:
    void setupDatabase();
    void runMigrations();

    QString m_path;
    std::unique_ptr<DatabaseQueue> m_dbQueue;
    // Declared after the queue, so that it goes first.
    std::unique_ptr<IdleCheckpoint> m_checkpoint;
};

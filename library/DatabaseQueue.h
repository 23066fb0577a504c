#pragma once

#include "platform/Console.h"

#include <SQLiteCpp/Database.h>

#include <QString>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>

// The one serial path to the database file: one connection, one access at a time, each
// access a transaction. Steps get the connection and may throw; the error reaches the caller
// after the transaction was rolled back. Accesses are not re-entrant.
class DatabaseQueue
{
public:
    // Opens (creating when missing) the file; foreign keys are on. Throws SQLite::Exception.
    explicit DatabaseQueue(const QString &path);

    // A number that changes whenever the file changes, by a write on this queue or by another
    // connection. Inside a step it is what the access has seen: a read once it has read, a
    // write from its start on. A change nobody has looked at yet shows only once an access has
    // read the file again.
    static quint32 dataVersion(SQLite::Database &db);
    // The same as an access of its own, after looking at the file: equal to what an earlier
    // access saw exactly when nothing was written since.
    quint32 currentDataVersion();
    // What the last access saw, without looking at the file: right after a write, everything
    // before it and the write itself.
    quint32 seenDataVersion();

    // Deferred transaction with the connection query-only for its duration.
    template<typename Step>
    auto read(Step &&step)
    {
        Access access(*this);
        PragmaScope queryOnly(*m_db, "PRAGMA query_only = ON", "PRAGMA query_only = OFF");
        return transaction(*m_db, "BEGIN DEFERRED", step);
    }

    // BEGIN IMMEDIATE; committed when the step returns, rolled back when it throws.
    template<typename Step>
    auto write(Step &&step)
    {
        Access access(*this);
        return transaction(*m_db, "BEGIN IMMEDIATE", step);
    }

    // write(step) for callers that report rather than throw: a failure is printed as one line,
    // failurePrefix directly followed by the error's description. True when the step was
    // committed.
    template<typename Step>
    bool tryWrite(const char *failurePrefix, Step &&step)
    {
        try {
            write(std::forward<Step>(step));
        } catch (const std::exception &error) {
            Console::printFailure(failurePrefix, error);
            return false;
        }
        return true;
    }

    // Whether error is the store refusing a write because another connection holds the file's
    // write lock (after waiting for it as long as the connection waits).
    static bool isBusy(const std::exception &error);

    // Runs without a transaction of its own; for the migrator, which manages its own.
    template<typename Step>
    auto unmanaged(Step &&step)
    {
        Access access(*this);
        return step(*m_db);
    }

    // Runs step between begin and COMMIT; when the step or the commit throws, rolls back and
    // rethrows. read and write use it, and the migrator inside unmanaged.
    template<typename Step>
    static auto transaction(SQLite::Database &db, const char *begin, Step &&step)
    {
        db.exec(begin);
        try {
            if constexpr (std::is_void_v<decltype(step(db))>) {
                step(db);
                db.exec("COMMIT");
            } else {
                auto result = step(db);
                db.exec("COMMIT");
                return result;
            }
        } catch (...) {
            rollback(db);
            throw;
        }
    }

    // A statement that steps run again and again (an import inserts each link in a write of its
    // own), prepared once and kept while the connection is open. Kept statements exist only for
    // the connection whose access runs on this thread: for any other, and outside an access,
    // this gives nullptr and the caller prepares the statement itself. The caller resets it after
    // each use, so that none stays active between accesses.
    static SQLite::Statement *keptStatement(SQLite::Database &db, const char *sql);

    // Sets a connection pragma for its lifetime. SQLite ignores query_only and foreign_keys
    // changes inside a transaction, so these bracket one.
    class PragmaScope
    {
    public:
        PragmaScope(SQLite::Database &db, const char *set, const char *reset);
        ~PragmaScope();
        PragmaScope(const PragmaScope &) = delete;
        PragmaScope &operator=(const PragmaScope &) = delete;

    private:
        SQLite::Database &m_db;
        const char *m_reset;
    };

private:
    class Access
    {
    public:
        explicit Access(DatabaseQueue &queue);
        ~Access();

    private:
        DatabaseQueue &m_queue;
        DatabaseQueue *m_outer;
    };

    static void rollback(SQLite::Database &db) noexcept;

    std::unique_ptr<SQLite::Database> m_db;
    // Declared after the connection, so that the statements are finalised before it closes.
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> m_keptStatements;
    std::mutex m_mutex;
    // The thread inside an access: a nested access on it would wait for itself for ever.
    std::atomic<std::thread::id> m_owner;
};

#pragma once

#include <SQLiteCpp/Database.h>

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// The one serial path to the database file: one connection, one access at a time, each
// access a transaction. Steps get the connection and may throw; the error reaches the caller
// after the transaction was rolled back. Accesses are not re-entrant.
class DatabaseQueue
{
public:
    // Opens (creating when missing) the file; foreign keys are on. Throws SQLite::Exception.
    explicit DatabaseQueue(const QString &path);

    QString path() const { return m_path; }

    // Deferred transaction with the connection query-only for its duration.
    template<typename Step>
    auto read(Step &&step)
    {
        Access access(*this);
        beginRead();
        try {
            if constexpr (std::is_void_v<decltype(step(*m_db))>) {
                step(*m_db);
                endRead(true);
            } else {
                auto result = step(*m_db);
                endRead(true);
                return result;
            }
        } catch (...) {
            endRead(false);
            throw;
        }
    }

    // BEGIN IMMEDIATE; committed when the step returns, rolled back when it throws.
    template<typename Step>
    auto write(Step &&step)
    {
        Access access(*this);
        m_db->exec("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(step(*m_db))>) {
                step(*m_db);
                m_db->exec("COMMIT");
            } else {
                auto result = step(*m_db);
                m_db->exec("COMMIT");
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

    // Runs without a transaction of its own; for the migrator, which manages its own.
    template<typename Step>
    auto unmanaged(Step &&step)
    {
        Access access(*this);
        return step(*m_db);
    }

private:
    class Access
    {
    public:
        explicit Access(DatabaseQueue &queue);
        ~Access();

    private:
        DatabaseQueue &m_queue;
    };

    void beginRead();
    void endRead(bool commit);
    void rollback() noexcept;

    QString m_path;
    std::unique_ptr<SQLite::Database> m_db;
    std::mutex m_mutex;
    // The thread inside an access: a nested access on it would wait for itself for ever.
    std::atomic<std::thread::id> m_owner;
};

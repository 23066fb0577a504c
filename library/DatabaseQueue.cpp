#include "library/DatabaseQueue.h"

#include <QtGlobal>

#include <SQLiteCpp/Exception.h>

#include <sqlite3.h>

DatabaseQueue::DatabaseQueue(const QString &path)
    // One access at a time holds the connection (Access below), so SQLite's own mutex, taken
    // on every call, would only cost time.
    : m_db(std::make_unique<SQLite::Database>(path.toStdString(),
                                              SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX))
{
    m_db->exec("PRAGMA foreign_keys = ON");
    m_db->setBusyTimeout(5000);
}

quint32 DatabaseQueue::dataVersion(SQLite::Database &db)
{
    unsigned int version = 0;
    const int code = sqlite3_file_control(db.getHandle(), "main", SQLITE_FCNTL_DATA_VERSION, &version);
    Q_ASSERT(code == SQLITE_OK);
    Q_UNUSED(code);
    return version;
}

bool DatabaseQueue::isBusy(const std::exception &error)
{
    const auto *sqliteError = dynamic_cast<const SQLite::Exception *>(&error);
    return sqliteError && (sqliteError->getErrorCode() & 0xff) == SQLITE_BUSY;
}

quint32 DatabaseQueue::currentDataVersion()
{
    return unmanaged([](SQLite::Database &db) {
        // Any statement that reads makes the connection notice what others committed.
        db.exec("PRAGMA data_version");
        return dataVersion(db);
    });
}

quint32 DatabaseQueue::seenDataVersion()
{
    return unmanaged([](SQLite::Database &db) { return dataVersion(db); });
}

namespace {
// The queue whose access runs on this thread, if any: the one whose kept statements may be used.
thread_local DatabaseQueue *accessingQueue = nullptr;
}

DatabaseQueue::Access::Access(DatabaseQueue &queue)
    : m_queue(queue)
    , m_outer(accessingQueue)
{
    Q_ASSERT_X(m_queue.m_owner.load() != std::this_thread::get_id(), "DatabaseQueue",
               "an access was started from inside another access");
    m_queue.m_mutex.lock();
    m_queue.m_owner = std::this_thread::get_id();
    accessingQueue = &m_queue;
}

DatabaseQueue::Access::~Access()
{
    accessingQueue = m_outer;
    m_queue.m_owner = std::thread::id();
    m_queue.m_mutex.unlock();
}

SQLite::Statement *DatabaseQueue::keptStatement(SQLite::Database &db, const char *sql)
{
    DatabaseQueue *queue = accessingQueue;
    if (!queue || queue->m_db.get() != &db)
        return nullptr;
    std::unique_ptr<SQLite::Statement> &kept = queue->m_keptStatements[sql];
    if (!kept)
        kept = std::make_unique<SQLite::Statement>(db, sql);
    return kept.get();
}

DatabaseQueue::PragmaScope::PragmaScope(SQLite::Database &db, const char *set, const char *reset)
    : m_db(db)
    , m_reset(reset)
{
    m_db.exec(set);
}

DatabaseQueue::PragmaScope::~PragmaScope()
{
    // Runs outside any transaction, where these pragmas cannot fail; a destructor must not throw.
    try {
        m_db.exec(m_reset);
    } catch (...) {
        Q_ASSERT_X(false, "DatabaseQueue", "a connection pragma could not be reset");
    }
}

void DatabaseQueue::rollback(SQLite::Database &db) noexcept
{
    // SQLite may already have rolled back by itself; the step's own error is what counts.
    if (sqlite3_get_autocommit(db.getHandle()))
        return;
    try {
        db.exec("ROLLBACK");
    } catch (...) {
    }
}

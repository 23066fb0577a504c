#include "library/DatabaseQueue.h"

#include <QtGlobal>

#include <sqlite3.h>

DatabaseQueue::DatabaseQueue(const QString &path)
    : m_path(path)
    , m_db(std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE))
{
    m_db->exec("PRAGMA foreign_keys = ON");
    m_db->setBusyTimeout(5000);
}

DatabaseQueue::Access::Access(DatabaseQueue &queue)
    : m_queue(queue)
{
    Q_ASSERT_X(m_queue.m_owner.load() != std::this_thread::get_id(), "DatabaseQueue",
               "an access was started from inside another access");
    m_queue.m_mutex.lock();
    m_queue.m_owner = std::this_thread::get_id();
}

DatabaseQueue::Access::~Access()
{
    m_queue.m_owner = std::thread::id();
    m_queue.m_mutex.unlock();
}

void DatabaseQueue::beginRead()
{
    m_db->exec("PRAGMA query_only = ON");
    try {
        m_db->exec("BEGIN DEFERRED");
    } catch (...) {
        m_db->exec("PRAGMA query_only = OFF");
        throw;
    }
}

void DatabaseQueue::endRead(bool commit)
{
    if (commit) {
        try {
            m_db->exec("COMMIT");
        } catch (...) {
            rollback();
            m_db->exec("PRAGMA query_only = OFF");
            throw;
        }
    } else {
        rollback();
    }
    m_db->exec("PRAGMA query_only = OFF");
}

void DatabaseQueue::rollback() noexcept
{
    // SQLite may already have rolled back by itself; the step's own error is what counts.
    if (sqlite3_get_autocommit(m_db->getHandle()))
        return;
    try {
        m_db->exec("ROLLBACK");
    } catch (...) {
    }
}

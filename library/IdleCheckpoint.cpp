#include "library/IdleCheckpoint.h"

#include "library/DatabaseQueue.h"

#include <QCoreApplication>

#include <sqlite3.h>

IdleCheckpoint::IdleCheckpoint(DatabaseQueue &queue)
    : m_queue(queue)
{
    m_queue.unmanaged([this](SQLite::Database &db) { sqlite3_wal_hook(db.getHandle(), &afterCommit, this); });
}

IdleCheckpoint::~IdleCheckpoint()
{
    m_queue.unmanaged([](SQLite::Database &db) { sqlite3_wal_autocheckpoint(db.getHandle(), longLogPages); });
}

// Called by SQLite after each commit in write-ahead mode, the write lock already released.
int IdleCheckpoint::afterCommit(void *checkpoint, sqlite3 *db, const char *name, int pages)
{
    if (pages >= longLogPages)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    static_cast<IdleCheckpoint *>(checkpoint)->schedule();
    return SQLITE_OK;
}

void IdleCheckpoint::schedule()
{
    if (!QCoreApplication::instance() || m_scheduled.exchange(true))
        return;
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            m_scheduled = false;
            checkpoint();
        },
        Qt::QueuedConnection);
}

void IdleCheckpoint::checkpoint()
{
    // A reader in another process may hold some frames back; the next commit schedules another.
    m_queue.unmanaged([](SQLite::Database &db) {
        sqlite3_wal_checkpoint_v2(db.getHandle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    });
}

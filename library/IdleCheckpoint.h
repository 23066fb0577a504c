#pragma once

#include <QObject>

#include <atomic>

class DatabaseQueue;
struct sqlite3;

// Copies the write-ahead log into the database file once the event loop is done with the work
// that wrote, so that db.sqlite alone holds every committed change: users back up and sync that
// one file. One passive checkpoint per turn of the loop however many commits it made; it never
// waits for another process that reads the file. While it lives, it replaces SQLite's own
// checkpoint of a long log (1000 pages), which it keeps doing as well.
class IdleCheckpoint
{
public:
    explicit IdleCheckpoint(DatabaseQueue &queue);
    ~IdleCheckpoint();
    IdleCheckpoint(const IdleCheckpoint &) = delete;
    IdleCheckpoint &operator=(const IdleCheckpoint &) = delete;

    static constexpr int longLogPages = 1000;

private:
    static int afterCommit(void *checkpoint, sqlite3 *db, const char *name, int pages);
    void schedule();
    void checkpoint();

    DatabaseQueue &m_queue;
    std::atomic<bool> m_scheduled = false;
    // Receives the scheduled checkpoint; one still queued when this goes is dropped with it.
    QObject m_context;
};

/*
 * Routes named usage events to one process-wide sink, and implements the file sink behind it.
 * configure() creates the file sink and makes it current. log() and flush() forward to whichever
 * sink is current, and setSink() flushes the old sink before the swap. The file sink appends JSON
 * lines to a memory buffer under its mutex. write() opens the file on first use, rotates it at the
 * size limit and gives up quietly on errors. openFile() turns the sink off for good when the path
 * holds something other than a regular file.
 */
#include "platform/UsageEvents.h"

#include "platform/Console.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The sink that log() and flush() forward to; either fileSink or one owned by the caller of
// setSink().
UsageEvents::Sink *currentSink = nullptr;
// A second configure() replaces this, and the old sink writes out its buffer in its destructor.
std::unique_ptr<FileUsageSink> fileSink;

// A JSON string: the text in UTF-8, quotes, backslashes and control characters escaped.
QByteArray jsonString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray quoted;
    // Escapes only lengthen the text, so this is the least it needs.
    quoted.reserve(utf8.size() + 2);
    quoted.append('"');
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            quoted.append('\\').append(c);
        } else if (static_cast<unsigned char>(c) < 0x20) {
            quoted.append("\\u00").append(QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0'));
        } else {
            quoted.append(c);
        }
    }
    quoted.append('"');
    return quoted;
}

} // namespace

void UsageEvents::configure(const QString &folder)
{
    fileSink = std::make_unique<FileUsageSink>(QDir(folder).filePath(QStringLiteral("events.jsonl")));
    currentSink = fileSink.get();
    // Without an application object there is no quit signal; events then reach the file through
    // the buffer limit, an explicit flush() or the sink's destructor.
    if (QCoreApplication *application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, application, &UsageEvents::flush);
}

void UsageEvents::setSink(Sink *sink)
{
    if (currentSink)
        currentSink->flush();
    currentSink = sink;
}

void UsageEvents::log(const QString &name)
{
    if (currentSink)
        currentSink->record(name);
}

void UsageEvents::flush()
{
    if (currentSink)
        currentSink->flush();
}

FileUsageSink::FileUsageSink(const QString &path)
    : m_path(path)
{
}

FileUsageSink::~FileUsageSink()
{
    flush();
}

void FileUsageSink::record(const QString &name)
{
    // Escaping happens before the lock so the locked section stays short.
    const QByteArray quotedName = jsonString(name);
    QMutexLocker locker(&m_mutex);
    // Once off, nothing more is buffered.
    if (m_off)
        return;
    m_buffer.append("{\"event\":").append(quotedName).append(",\"time\":\"").append(currentTime()).append("\"}\n");
    scheduleFlush();
    // A burst that gathers 64 KiB is written at once instead of waiting for the event loop.
    if (m_buffer.size() >= bufferLimit)
        write(std::exchange(m_buffer, QByteArray()));
}

void FileUsageSink::flush()
{
    QMutexLocker locker(&m_mutex);
    if (!m_buffer.isEmpty())
        write(std::exchange(m_buffer, QByteArray()));
}

// Events come in bursts: the text up to the seconds is made once per second.
QByteArray FileUsageSink::currentTime()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The remainder stays in 0..999 before the epoch too. Example: now = -1500 gives (-500 + 1000)
    // % 1000 = 500 milliseconds and second (-1500 - 500) / 1000 = -2.
    const qint64 milliseconds = (now % 1000 + 1000) % 1000;
    const qint64 second = (now - milliseconds) / 1000;
    // The empty test covers the first call: m_second starts at 0, so an event in second 0 would
    // otherwise get no text.
    if (second != m_second || m_secondText.isEmpty()) {
        m_second = second;
        m_secondText = QDateTime::fromSecsSinceEpoch(second, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1();
    }
    // Example: 7 milliseconds into the cached second end the stamp in ".007Z".
    return m_secondText + '.' + QByteArray::number(milliseconds).rightJustified(3, '0') + 'Z';
}

// Once the work of the current turn of the event loop is done, however many events it logged.
void FileUsageSink::scheduleFlush()
{
    // At most one flush waits in the queue; without an application there is no event loop to run
    // it.
    if (m_flushScheduled || !QCoreApplication::instance())
        return;
    m_flushScheduled = true;
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            QMutexLocker locker(&m_mutex);
            // Cleared first, so the next record() queues a fresh flush.
            m_flushScheduled = false;
            if (!m_buffer.isEmpty())
                write(std::exchange(m_buffer, QByteArray()));
        },
        Qt::QueuedConnection);
}

void FileUsageSink::write(const QByteArray &lines)
{
    // A file that cannot be opened drops this batch; the next write tries to open it again.
    if (!m_file.isOpen() && !openFile())
        return; // analytics never gets in the user's way
    // Line by line as far as the limit: a file that has reached it moves aside before the next line.
    qsizetype start = 0;
    while (start < lines.size()) {
        // The file may pass maxFileSize by up to one line. Example: at 1048570 bytes a 20-byte
        // line is still written, reaching 1048590, and the file is rotated before the next line.
        if (m_size >= maxFileSize) {
            rotate();
            if (!m_file.isOpen())
                return;
        }
        // Each line record() buffers ends in '\n', so end lands just past a line break.
        qsizetype end = lines.indexOf('\n', start) + 1;
        while (end < lines.size() && m_size + (end - start) < maxFileSize)
            end = lines.indexOf('\n', end) + 1;
        // A short write closes the file; the next write() reopens it, and openFile() ends the
        // partial line.
        if (m_file.write(lines.constData() + start, end - start) != end - start) {
            m_file.close();
            return;
        }
        m_size += end - start;
        start = end;
    }
    m_file.flush();
}

bool FileUsageSink::openFile()
{
    const QByteArray path = QFile::encodeName(m_path);
    // Read and write: opening a FIFO for writing alone would wait for a reader.
    const int fd = ::open(path.constData(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat status;
    if (fd < 0) {
        // Something other than a regular file at the path, such as a directory, turns the log off.
        // Other failures, such as a missing folder, leave it on for a later try.
        if (::stat(path.constData(), &status) == 0 && !S_ISREG(status.st_mode))
            turnOff();
        return false;
    }
    // fstat checks what was actually opened, not just what the path named before.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        turnOff();
        return false;
    }
    // AutoCloseHandle hands the descriptor to QFile, which closes it on close().
    if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    // Starting from the existing size lets rotation count what earlier runs wrote.
    m_size = status.st_size;
    char last = '\n';
    // pread reads the last byte without moving the offset; appends still go to the end.
    if (m_size > 0 && ::pread(fd, &last, 1, m_size - 1) == 1 && last != '\n') {
        // The next event starts a line of its own after an unfinished one.
        if (m_file.write("\n", 1) != 1) {
            m_file.close();
            return false;
        }
        ++m_size;
    }
    return true;
}

void FileUsageSink::turnOff()
{
    m_off = true;
    m_buffer.clear();
    Console::printLine(QStringLiteral("Usage events are not logged: %1 is not a regular file").arg(m_path));
}

void FileUsageSink::rotate()
{
    m_file.close();
    const QString old = m_path + QStringLiteral(".1");
    // Only one older file is kept: each rotation replaces the previous events.jsonl.1.
    QFile::remove(old);
    QFile::rename(m_path, old);
    // If reopening fails, m_file stays closed, and write() drops the lines still to come.
    openFile();
}

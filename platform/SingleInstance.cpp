#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

QString runtimeFolder()
{
    // Qt falls back to a private folder of the user's own when XDG_RUNTIME_DIR is unset.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : SingleInstance(runtimeFolder(), parent)
{
}

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_lock(QDir(folder).filePath(QStringLiteral("tovik.lock")))
{
    // Only a lock whose process is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("tovik.socket"));
}

SingleInstance::Role SingleInstance::start()
{
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder)) {
        m_error = QStringLiteral("no runtime folder");
        return Role::failed;
    }
    const QDeadlineTimer deadline(handOverTimeoutMs);
    while (!deadline.hasExpired()) {
        if (m_lock.tryLock(0))
            return listen() ? Role::running : Role::failed;
        if (m_lock.error() != QLockFile::LockFailedError) {
            m_error = QStringLiteral("the lock file %1 cannot be made").arg(m_lock.fileName());
            return Role::failed;
        }
        switch (handOver()) {
        case HandOver::taken:
            return Role::handedOver;
        case HandOver::unanswered:
            m_error = QStringLiteral("the running instance does not answer");
            return Role::failed;
        case HandOver::unreachable:
            // The running instance may still be setting up its socket, or be just quitting.
            QThread::msleep(50);
            break;
        }
    }
    m_error = QStringLiteral("the running instance cannot be reached");
    return Role::failed;
}

bool SingleInstance::listen()
{
    // The lock is ours, so a socket file left there belongs to a run that is gone.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        m_error = m_server->errorString();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) {
            // Requests are one short line; anything longer is not one of ours.
            if (socket->bytesAvailable() > 256)
                socket->abort();
            return;
        }
        const QByteArray line = socket->readLine();
        if (line != showRequest) {
            socket->abort();
            return;
        }
        socket->write(acknowledgement);
        socket->flush();
        emit showRequested();
    });
}

SingleInstance::HandOver SingleInstance::handOver()
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(1000))
        return HandOver::unreachable;
    socket.write(showRequest);
    const QDeadlineTimer answer(handOverTimeoutMs);
    while (!socket.canReadLine()) {
        if (answer.hasExpired() || !socket.waitForReadyRead(int(qMax<qint64>(1, answer.remainingTime()))))
            return HandOver::unanswered;
    }
    return socket.readLine() == acknowledgement ? HandOver::taken : HandOver::unanswered;
}

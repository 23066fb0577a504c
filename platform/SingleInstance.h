#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Keeps Tovik to one process per user. The running instance holds a lock file and listens on
// a local socket, both in the user's runtime folder; a later start that finds the lock taken
// asks the running one, over the socket, to show its main window. A lock or socket left by a
// crashed run is cleared, never obeyed.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        running,    // this process is now the one instance
        handedOver, // another instance runs and took the request
        failed,     // neither: see errorString()
    };

    // The user's runtime folder ($XDG_RUNTIME_DIR).
    explicit SingleInstance(QObject *parent = nullptr);
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Blocks for at most handOverTimeoutMs while another instance answers.
    Role start();
    QString errorString() const { return m_error; }
    QString socketPath() const;

    static constexpr int handOverTimeoutMs = 10000;
    static constexpr const char *showRequest = "show-main-window\n";
    static constexpr const char *acknowledgement = "ok\n";

signals:
    // Another start asked for the main window.
    void showRequested();

private:
    enum class HandOver { taken, unanswered, unreachable };

    bool listen();
    HandOver handOver();
    void serve(QLocalSocket *socket);

    QString m_folder;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
    QString m_error;
};

// One Tovik per user: the first start becomes the running instance, a later one hands its
// request over and stands down, and what a crashed run leaves behind is cleared, not obeyed.

#include "ThisProgram.h"
#include "platform/SingleInstance.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// When set, main runs as a plain instance in the folder it names, instead of running the tests;
// this is how a crashed run is staged in another process.
constexpr const char *childFolderVariable = "TOVIK_SINGLE_INSTANCE_CHILD";

// Starts a second instance on a thread of its own, as a second process would: its start
// blocks while this thread's event loop lets the first one answer.
struct SecondStart
{
    // The lambda holds this, so the object must not move while the thread runs; the destructor's
    // wait keeps role and done alive until the thread has written them.
    explicit SecondStart(const QString &folder)
    {
        thread.reset(QThread::create([this, folder] {
            SingleInstance second(folder);
            // role is kept as an int so it fits std::atomic; -1 means start() has not returned
            // yet.
            role = int(second.start());
            // done is stored after role, and both are sequentially consistent atomics, so a reader
            // that sees done true also sees the role.
            done = true;
        }));
        thread->start();
    }
    ~SecondStart() { thread->wait(); }

    std::unique_ptr<QThread> thread;
    std::atomic<int> role = -1;
    std::atomic<bool> done = false;
};

// A later start on the folder hands over to the running instance, which hears one request.
void expectHandOver(const QString &folder, SingleInstance &running)
{
    // The spy exists before the second start, so the request that start sends cannot be missed.
    QSignalSpy shown(&running, &SingleInstance::showRequested);
    SecondStart later(folder);
    // QTRY keeps this thread's event loop spinning, which is what lets the running instance accept
    // and answer while the second start blocks on its own thread.
    QTRY_VERIFY_WITH_TIMEOUT(later.done, 20000);
    QCOMPARE(later.role.load(), int(SingleInstance::Role::handedOver));
    QCOMPARE(shown.size(), 1);
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void aSecondStartHandsOverToTheFirst()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QCOMPARE(first.start(), SingleInstance::Role::running);
        expectHandOver(dir.path(), first);

        // And again: every later start is one more request.
        expectHandOver(dir.path(), first);
    }

    void theSocketIsTheUsersOnly()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QCOMPARE(first.start(), SingleInstance::Role::running);
        // After a start as running, the socket file exists at socketPath(), so its permission bits
        // can be read.
        const QFile::Permissions permissions = QFileInfo(first.socketPath()).permissions();
        QVERIFY(permissions.testFlag(QFile::ReadOwner) && permissions.testFlag(QFile::WriteOwner));
        // Group and others may neither read nor write the socket, so only the owner can connect to
        // it.
        QVERIFY(!(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
    }

    void anythingButTheRequestIsRefused()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QCOMPARE(first.start(), SingleInstance::Role::running);
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        QVERIFY(socket.waitForConnected(5000));
        // A message other than the show request; the instance drops the connection, seen as the
        // socket returning to UnconnectedState, and showRequested stays silent.
        socket.write("quit\n");
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 20000);
        QCOMPARE(shown.size(), 0);
    }

    void aCrashedRunIsClearedNotObeyed()
    {
        QTemporaryDir dir;
        // A run that took the lock and the socket and then died without cleaning up.
        QProcess crashed;
        // The child is this same test binary with childFolderVariable set, so main makes it an
        // instance in dir that prints "running" once it holds the lock and socket.
        startThisProgram(crashed, {{QLatin1String(childFolderVariable), dir.path()}});
        QVERIFY(crashed.waitForStarted());
        QByteArray said;
        // Output can arrive in pieces, so it is gathered in said until "running" appears.
        QTRY_VERIFY_WITH_TIMEOUT((said += crashed.readAllStandardOutput()).contains("running"), 20000);
        // kill() sends SIGKILL, so no destructor runs in the child; the two checks below confirm
        // the socket and lock files were left behind.
        crashed.kill();
        QVERIFY(crashed.waitForFinished());
        const QString socketPath = QDir(dir.path()).filePath(QStringLiteral("tovik.socket"));
        QVERIFY(QFileInfo::exists(socketPath));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("tovik.lock"))));

        SingleInstance next(dir.path());
        // A new instance in the same folder still becomes the running one, and the hand-over after
        // it shows the old socket was replaced by a live one.
        QCOMPARE(next.start(), SingleInstance::Role::running);
        expectHandOver(dir.path(), next);
    }

    void aLeftoverSocketWithoutALockIsReplaced()
    {
        QTemporaryDir dir;
        // probe is never started; it only supplies the socket path used for the folder.
        SingleInstance probe(dir.path());
        // A socket file that nobody listens on any more.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(probe.socketPath());
        // sun_path must also hold the closing zero byte; address was zero-initialised, so the byte
        // after the copied path is already zero.
        QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd);
        QVERIFY(QFileInfo::exists(probe.socketPath()));
        QLocalSocket refused;
        refused.connectToServer(probe.socketPath());
        // A refused connection confirms that nothing listens on the leftover file.
        QVERIFY(!refused.waitForConnected(1000));

        SingleInstance first(dir.path());
        QCOMPARE(first.start(), SingleInstance::Role::running);
        expectHandOver(dir.path(), first);
    }

    void quittingLetsTheNextStartRun()
    {
        QTemporaryDir dir;
        {
            // The inner block ends first's life; its destructor is what removes the socket file
            // checked below.
            SingleInstance first(dir.path());
            QCOMPARE(first.start(), SingleInstance::Role::running);
        }
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("tovik.socket"))));
        SingleInstance next(dir.path());
        QCOMPARE(next.start(), SingleInstance::Role::running);
    }

    void anUnusableFolderFails()
    {
        QTemporaryDir dir;
        // A regular file named "plain" means "plain/run" lies under a file and cannot be made a
        // folder, so start() fails.
        QFile blocker(dir.filePath(QStringLiteral("plain")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SingleInstance instance(dir.filePath(QStringLiteral("plain/run")));
        QCOMPARE(instance.start(), SingleInstance::Role::failed);
        // A failed start comes with a message saying why.
        QVERIFY(!instance.errorString().isEmpty());
    }
};

// The binary serves two roles: the test runner, and the child instance that the crash test starts
// and kills.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(childFolderVariable)) {
        SingleInstance instance(qEnvironmentVariable(childFolderVariable));
        // Exit code 2 when the child cannot run; the parent then never sees "running" and its wait
        // times out.
        if (instance.start() != SingleInstance::Role::running)
            return 2;
        std::printf("running\n");
        std::fflush(stdout);
        // exec keeps the child listening until the parent kills it.
        return app.exec();
    }
    TestSingleInstance test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"

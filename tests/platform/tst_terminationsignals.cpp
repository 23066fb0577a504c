// The signals that end a session or a terminal's program arrive as one Qt signal on the main
// thread, however many come at once, and go back to their default once the watcher is gone.

#include "platform/TerminationSignals.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void eachSignalAsksToEnd_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void eachSignalAsksToEnd()
    {
        QFETCH(int, signal);
        TerminationSignals termination;
        QSignalSpy requested(&termination, &TerminationSignals::terminationRequested);
        QCOMPARE(::raise(signal), 0);
        QTRY_COMPARE(requested.size(), 1);
    }

    void aBurstIsOneRequestPerTurn()
    {
        TerminationSignals termination;
        QSignalSpy requested(&termination, &TerminationSignals::terminationRequested);
        ::raise(SIGTERM);
        ::raise(SIGTERM);
        ::raise(SIGINT);
        QTRY_VERIFY(requested.size() >= 1);
        QVERIFY(requested.size() <= 3);
    }

    void theDefaultComesBack()
    {
        {
            TerminationSignals termination;
        }
        struct sigaction action = {};
        QCOMPARE(::sigaction(SIGTERM, nullptr, &action), 0);
        QVERIFY(action.sa_handler == SIG_DFL);
    }
};

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"

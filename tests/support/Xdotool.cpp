/*
 * Runs xdotool as a child process without blocking the test's event loop.
 */
#include "Xdotool.h"

#include <QProcess>
#include <QtTest>

bool Xdotool::run(const QStringList &steps)
{
    QProcess xdotool;
    xdotool.setProcessChannelMode(QProcess::ForwardedChannels);
    xdotool.start(QStringLiteral("xdotool"), steps);
    // After 20 seconds still running, it counts as failed.
    if (!QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 20000))
        return false;
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

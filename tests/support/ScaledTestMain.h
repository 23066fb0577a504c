#pragma once

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QtTest>

// A main for widget tests whose sizes matter: the test object runs at a scale factor of 1, then
// the program runs itself again at 2, as on an ordinary and on a high-density screen. Sizes stay
// in logical pixels; what a test grabs has twice the pixels at 2. (A second application in the
// same process would not run animations, hence the second process.)
#define TOVIK_TEST_MAIN_AT_SCALES(TestObject)                                                                  \
    int main(int argc, char *argv[])                                                                           \
    {                                                                                                          \
        const QByteArray scaleVariable("TOVIK_TEST_SCALE_FACTOR");                                             \
        const bool scaledRun = qEnvironmentVariableIsSet(scaleVariable.constData());                           \
        qputenv("QT_SCALE_FACTOR", scaledRun ? qgetenv(scaleVariable.constData()) : QByteArray("1"));          \
        QStringList arguments;                                                                                 \
        for (int i = 1; i < argc; ++i)                                                                         \
            arguments.append(QString::fromLocal8Bit(argv[i]));                                                 \
        QApplication app(argc, argv);                                                                          \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                             \
        qInfo("At scale factor %s:", qgetenv("QT_SCALE_FACTOR").constData());                                  \
        TestObject test;                                                                                       \
        const int failures = QTest::qExec(&test, argc, argv);                                                  \
        if (scaledRun)                                                                                         \
            return failures;                                                                                   \
        QProcess again;                                                                                        \
        again.setProcessChannelMode(QProcess::ForwardedChannels);                                              \
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();                            \
        environment.insert(QString::fromLatin1(scaleVariable), QStringLiteral("2"));                           \
        again.setProcessEnvironment(environment);                                                              \
        again.start(QCoreApplication::applicationFilePath(), arguments);                                       \
        if (!again.waitForFinished(-1) || again.exitStatus() != QProcess::NormalExit)                          \
            return failures + 1;                                                                               \
        return failures + again.exitCode();                                                                    \
    }

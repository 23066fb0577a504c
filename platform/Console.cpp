/*
 * Sends each line either to a test's capture list or, when none is set, to standard output as
 * UTF-8 with a newline, flushed at once.
 */
#include "platform/Console.h"

#include <cstdio>

namespace {
QStringList *capturedLines = nullptr;
}

void Console::printLine(const QString &line)
{
    if (capturedLines) {
        capturedLines->append(line);
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void Console::printFailure(const char *prefix, const std::exception &error)
{
    printLine(QString::fromUtf8(prefix) + QString::fromUtf8(error.what()));
}

void Console::setCapture(QStringList *lines)
{
    capturedLines = lines;
}

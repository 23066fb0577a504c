#pragma once

#include <QString>
#include <QStringList>

#include <exception>

// The one way the system writes a line to standard output: the whole line at once, flushed.
// Tests can capture the lines instead.
class Console
{
public:
    static void printLine(const QString &line);
    // The line of a failure: its fixed prefix directly followed by the error's description.
    static void printFailure(const char *prefix, const std::exception &error);

    // While a capture list is set, lines go to it instead of standard output.
    static void setCapture(QStringList *lines);
};

#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <initializer_list>
#include <utility>

// Runs the test program again as a child, in the system environment with the given variables
// added: they tell the child's main which part to play.
inline void startThisProgram(QProcess &process, std::initializer_list<std::pair<QString, QString>> variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : variables)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {});
}

#pragma once

#include <QByteArray>
#include <QString>

// Small files for tests: written with their folders made, read back whole (empty when missing).
namespace TestFiles {
void write(const QString &path, const QByteArray &content);
QByteArray read(const QString &path);
}

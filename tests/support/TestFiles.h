#pragma once

#include <QByteArray>
#include <QString>

// Small files for tests: written with their folders made, read back whole (empty when missing).
namespace TestFiles {
void write(const QString &path, const QByteArray &content);
QByteArray read(const QString &path);

// Puts at a path, its folder made, what the kind names: nothing ("none"), a regular file with
// the content ("file"), a folder ("folder"), a symbolic link to a file "target" beside that
// folder holding the content ("link"), a link to a missing file ("dangling link") or a named
// pipe ("pipe"). False when that fails.
bool place(const QString &path, const QString &kind, const QByteArray &content);
}

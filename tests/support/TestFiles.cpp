/*
 * Small file helpers for tests. write makes the folders and throws on a failed or short write,
 * read turns any failure into empty bytes, and place builds one kind of entry by name, using write
 * for the content.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <stdexcept>

void TestFiles::write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A write that stores fewer bytes than given counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray TestFiles::read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestFiles::place(const QString &path, const QString &kind, const QByteArray &content)
{
    const QFileInfo info(path);
    // For a path /tmp/x/a/entry this gives /tmp/x/a/../target, a file beside the folder a.
    const QString target = QDir(info.absolutePath()).absoluteFilePath(QStringLiteral("../target"));
    // The folder is made before any kind, so even "none" fails when it cannot be made.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    if (kind == QLatin1String("none"))
        return true;
    if (kind == QLatin1String("file")) {
        write(path, content);
        return true;
    }
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    if (kind == QLatin1String("link")) {
        write(target, content);
        return QFile::link(target, path);
    }
    if (kind == QLatin1String("dangling link"))
        return QFile::link(target, path);
    if (kind == QLatin1String("pipe"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    // Any kind not named above gives false.
    return false;
}

#pragma once

#include <QByteArray>
#include <QString>

// An executable file "tovik" in a new folder of the parent whose name is not UTF-8, removed
// with this object: Qt's file names cannot hold such a path, so a QTemporaryDir could not.
class ProgramNotUtf8
{
public:
    explicit ProgramNotUtf8(const QString &parent);
    ~ProgramNotUtf8();
    ProgramNotUtf8(const ProgramNotUtf8 &) = delete;
    ProgramNotUtf8 &operator=(const ProgramNotUtf8 &) = delete;

    // The file's path in the file system's bytes; empty when it could not be made.
    QByteArray fileName() const { return m_fileName; }

    // Puts a copy of another program (a path in the file system's bytes) in its place.
    bool copyFrom(const QByteArray &program) const;

private:
    QByteArray m_folder;
    QByteArray m_fileName;
};

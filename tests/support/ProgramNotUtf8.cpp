/*
 * Creates a folder named by fixed raw bytes under parent and puts an executable file "tovik" in
 * it, first holding only a shell line. copyFrom overwrites that file with another file's bytes.
 * The destructor removes the file and then the folder. If any setup step fails, m_fileName stays
 * empty.
 */
#include "ProgramNotUtf8.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

ProgramNotUtf8::ProgramNotUtf8(const QString &parent)
    : m_folder(QFile::encodeName(parent) + "/\xff\xfe")
{
    if (::mkdir(m_folder.constData(), 0700) != 0)
        return;
    const QByteArray program = m_folder + "/tovik";
    std::FILE *file = std::fopen(program.constData(), "wb");
    if (!file)
        return;
    const bool written = std::fputs("#!/bin/sh\n", file) >= 0;
    // The file name is recorded only when the write, the close and the chmod to 0700 all succeed.
    if (std::fclose(file) == 0 && written && ::chmod(program.constData(), 0700) == 0)
        m_fileName = program;
}

ProgramNotUtf8::~ProgramNotUtf8()
{
    ::unlink((m_folder + "/tovik").constData());
    ::rmdir(m_folder.constData());
}

bool ProgramNotUtf8::copyFrom(const QByteArray &program) const
{
    std::FILE *in = std::fopen(program.constData(), "rb");
    // With no file made, out stays null and the copy reports failure.
    std::FILE *out = m_fileName.isEmpty() ? nullptr : std::fopen(m_fileName.constData(), "wb");
    bool copied = in && out;
    char buffer[65536];
    while (copied) {
        const std::size_t read = std::fread(buffer, 1, sizeof buffer, in);
        if (read == 0)
            break;
        // Copies in 64 KiB chunks and stops on the first short write.
        copied = std::fwrite(buffer, 1, read, out) == read;
    }
    if (in)
        std::fclose(in);
    if (out)
        copied = std::fclose(out) == 0 && copied;
    return copied;
}

/*
 * Reads Linux memory figures in MiB: the resident and peak resident sizes from /proc, and the heap
 * in use from glibc's mallinfo2. Each returns 0 when its file cannot be read or lacks the field.
 */
#include "ProcessMemory.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <malloc.h>
#include <unistd.h>

double ProcessMemory::residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the resident page count, so it is multiplied by the page size.
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

double ProcessMemory::heapInUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    // Bytes in blocks handed out by malloc plus bytes in separately mapped blocks.
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double ProcessMemory::peakResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The VmHWM value is given in kB, so dividing by 1024 gives MiB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

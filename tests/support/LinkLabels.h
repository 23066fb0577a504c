#pragma once

#include "library/LinkItem.h"

#include <QList>
#include <QStringList>

// The links' labels in order: a list of links as a test compares it.
inline QStringList labelsOf(const QList<LinkItem> &links)
{
    QStringList labels;
    for (const LinkItem &link : links)
        labels.append(link.label);
    return labels;
}

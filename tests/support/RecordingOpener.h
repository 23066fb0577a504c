#pragma once

#include "platform/LinkOpener.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// Records what would have been opened or revealed, launching nothing.
class RecordingOpener : public LinkOpener
{
public:
    void openUrl(const QUrl &url) override { opened.append(url); }
    void revealFile(const QString &path) override { revealed.append(path); }

    QList<QUrl> opened;
    QStringList revealed;
};

#pragma once

#include "platform/LinkOpener.h"

#include <QStringList>

// Records what would have been opened or revealed, launching nothing.
class RecordingOpener : public LinkOpener
{
public:
    void openUrl(const QString &address) override { opened.append(address); }
    void revealFile(const QString &path) override { revealed.append(path); }

    QStringList opened;
    QStringList revealed;
};

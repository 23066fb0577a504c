#pragma once

#include <QString>
#include <QUrl>

// Opens web addresses and reveals files; tests put a recording stand-in in its place.
class LinkOpener
{
public:
    virtual ~LinkOpener() = default;
    virtual void openUrl(const QUrl &url) = 0;
    // Shows the file in the file manager, selected.
    virtual void revealFile(const QString &path) = 0;
};

// The desktop: the default application for a web address; the file manager over D-Bus
// (org.freedesktop.FileManager1.ShowItems), or the containing folder when none answers.
class DesktopLinkOpener : public LinkOpener
{
public:
    void openUrl(const QUrl &url) override;
    void revealFile(const QString &path) override;
};

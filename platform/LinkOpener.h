#pragma once

#include <QString>

// Opens web addresses and reveals files; tests put a recording stand-in in its place.
class LinkOpener
{
public:
    virtual ~LinkOpener() = default;
    // address: a whole web address, every character that a URL may not contain percent-encoded.
    virtual void openUrl(const QString &address) = 0;
    // Shows the file in the file manager, selected.
    virtual void revealFile(const QString &path) = 0;
};

// The desktop: the default application for a web address; the file manager over D-Bus
// (org.freedesktop.FileManager1.ShowItems), or the containing folder when none answers.
class DesktopLinkOpener : public LinkOpener
{
public:
    // Through Qt where Qt takes the address. QUrl refuses some hosts that the address rules and
    // browsers accept ("a!b.com", "exa%20mple.com"); those, and any address Qt could not hand
    // on, go to xdg-open as written, so the desktop never gets an empty address.
    void openUrl(const QString &address) override;
    void revealFile(const QString &path) override;
};

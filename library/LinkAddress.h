#pragma once

#include "library/LinkType.h"
#include "library/UrlReference.h"

#include <QString>

#include <optional>

// What resolveLink made of a text: the URL and its kind. The URL is present exactly when the
// kind is file or url.
struct ResolvedLink
{
    std::optional<UrlReference> url;
    LinkType type = LinkType::unknown;
};

// The two address rules: whether a typed address is acceptable (isValidURL), and what an
// address opens or imports as (resolveLink). Validity is decided by UrlReference, which keeps
// the text as written; every address text they give is built from the original text.
//
// A file candidate names a file only when its scheme is file and its host is empty, blanks only
// or "localhost": otherwise "example.com/" would be the folder "/" and "https://a/?u=file://x" a
// file, while " /home/me/notes.txt" (a path with a blank before it) is still that file. Schemes
// and the prefixes that resolveLink looks for are compared without regard to case, so
// "HTTPS://Example.COM" is kept as written rather than put behind another "https://".
class LinkAddress
{
public:
    // resolveLink lets a text through unchanged when it contains "https://" or this.
    static constexpr const char *furtherWebPrefix = "http://";

    static bool isValidURL(const QString &text);
    static ResolvedLink resolveLink(const QString &text);

    // The file that a parsed file candidate names, when it names one: scheme file, a local host,
    // and an item (file or folder) at its path.
    static bool namesExistingItem(const UrlReference &candidate);
};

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

// The two address rules: whether a typed address is acceptable (isValidURL), and
// what an address opens or imports as (resolveLink). Validity is decided by UrlReference, which
// reads texts as the other platform does; every address text they give is built from the
// original text.
//
// Mended: a file candidate names a file only when its scheme is file and its host is empty or
// "localhost". Otherwise "example.com/" would be the folder "/" and "https://a/?u=file://x" a file.
class LinkAddress
{
public:
    // resolveLink lets a text through unchanged when it contains "https://" or this.
    static constexpr const char *furtherWebPrefix = "http://";

    static bool isValidURL(const QString &text);
    static ResolvedLink resolveLink(const QString &text);

    // The file that a parsed file candidate names, when it names one: scheme file, host empty or
    // "localhost", and an item (file or folder) at its path.
    static bool namesExistingItem(const UrlReference &candidate);
};

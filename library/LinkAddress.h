#pragma once

#include "library/LinkType.h"

#include <QString>

#include <optional>

// An address resolved for opening or importing: the absolute address text (built from the
// original text, not from QUrl's normalised form) and its kind. url is present exactly when
// the kind is file or url.
struct ResolvedLink
{
    std::optional<QString> url;
    LinkType type = LinkType::unknown;
};

// The two address rules: whether a typed address is acceptable, and what an address opens.
class LinkAddress
{
public:
    static bool isValidURL(const QString &text);
    static ResolvedLink resolveLink(const QString &text);
};

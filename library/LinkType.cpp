/*
 * Converts LinkType to and from its lowercase name. Parsing is exact and case-sensitive and gives
 * nothing for any other text, while printing falls back to "unknown".
 */
#include "library/LinkType.h"

std::optional<LinkType> linkTypeFromText(const QString &text)
{
    if (text == QLatin1String("file"))
        return LinkType::file;
    if (text == QLatin1String("url"))
        return LinkType::url;
    if (text == QLatin1String("unknown"))
        return LinkType::unknown;
    return std::nullopt;
}

QString linkTypeText(LinkType type)
{
    switch (type) {
    case LinkType::file:
        return QStringLiteral("file");
    case LinkType::url:
        return QStringLiteral("url");
    case LinkType::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

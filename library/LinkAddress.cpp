#include "library/LinkAddress.h"

#include <QFileInfo>
#include <QUrl>

bool LinkAddress::isValidURL(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QUrl file(t.contains(QLatin1String("://")) ? t : QStringLiteral("file://") + t);
    if (file.isValid() && file.scheme().toLower() == QLatin1String("file"))
        return QFileInfo::exists(file.path());
    const QUrl web(t.contains(QLatin1String("://")) ? t : QStringLiteral("https://") + t);
    const QString scheme = web.scheme().toLower();
    return web.isValid() && !web.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

ResolvedLink LinkAddress::resolveLink(const QString &text)
{
    const QString fileText = text.contains(QLatin1String("file://")) ? text : QStringLiteral("file://") + text;
    const QUrl file(fileText);
    if (!file.isValid())
        return {};
    if (!file.path().isEmpty() && QFileInfo::exists(file.path()))
        return {fileText, LinkType::file};
    const QString webText = text.contains(QLatin1String("https://")) || text.contains(QLatin1String("http://"))
                                ? text
                                : QStringLiteral("https://") + text;
    const QUrl web(webText);
    const QString scheme = web.scheme().toLower();
    if (web.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return {webText, LinkType::url};
    return {};
}

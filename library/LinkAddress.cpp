/*
 * Decides whether typed text is an acceptable address and what it opens as, by parsing candidate
 * texts with UrlReference and testing the scheme, the host and, for files, whether an item exists
 * on disk. Both public rules try a file reading first and fall back to a web reading, each adding
 * a default scheme only when the text lacks one. namesExistingItem is the shared test that turns a
 * file reading into a file.
 */
#include "library/LinkAddress.h"

#include <QFileInfo>

namespace {

bool isScheme(const UrlReference &url, QLatin1String scheme)
{
    return url.scheme().compare(scheme, Qt::CaseInsensitive) == 0;
}

bool isWebScheme(const UrlReference &url)
{
    return isScheme(url, QLatin1String("http")) || isScheme(url, QLatin1String("https"));
}

bool hasLocalHost(const UrlReference &url)
{
    const std::optional<QString> host = url.host();
    return !host || host->trimmed().isEmpty() || host->compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

bool containsPrefix(const QString &text, QLatin1String prefix)
{
    return text.contains(prefix, Qt::CaseInsensitive);
}

// Whether an item (file or folder) is at the path, following symbolic links; false for the
// empty path.
bool itemExists(const QString &path)
{
    // A path holding a NUL character is refused before the file system is asked.
    return !path.isEmpty() && !path.contains(QChar(u'\0')) && QFileInfo::exists(path);
}

} // namespace

bool LinkAddress::namesExistingItem(const UrlReference &candidate)
{
    return isScheme(candidate, QLatin1String("file")) && hasLocalHost(candidate) && itemExists(candidate.path());
}

bool LinkAddress::isValidURL(const QString &text)
{
    // Blanks and line breaks around the text: QString::trimmed drops Zs, Zl, Zp,
    // U+0009-U+000D and U+0085.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const bool hasSchemeSeparator = t.contains(QLatin1String("://"));

    const std::optional<UrlReference> file = UrlReference::parse(hasSchemeSeparator ? t : QStringLiteral("file://") + t);
    // Once the scheme is file the answer is final: a file address that names nothing is not tried
    // again as a web address.
    if (file && isScheme(*file, QLatin1String("file")))
        return namesExistingItem(*file);

    const std::optional<UrlReference> web = UrlReference::parse(hasSchemeSeparator ? t : QStringLiteral("https://") + t);
    if (!web || !web->hasScheme() || !web->host())
        return false;
    return isWebScheme(*web);
}

ResolvedLink LinkAddress::resolveLink(const QString &text)
{
    const QString fileText = containsPrefix(text, QLatin1String("file://")) ? text : QStringLiteral("file://") + text;
    std::optional<UrlReference> file = UrlReference::parse(fileText);
    if (!file)
        return {};
    if (namesExistingItem(*file))
        return {std::move(file), LinkType::file};

    const bool keepsText =
        containsPrefix(text, QLatin1String("https://")) || containsPrefix(text, QLatin1String(furtherWebPrefix));
    std::optional<UrlReference> web = UrlReference::parse(keepsText ? text : QStringLiteral("https://") + text);
    // When neither reading fits, the result is the default ResolvedLink: no URL and type unknown.
    if (!web || !web->hasScheme() || !isWebScheme(*web))
        return {};
    return {std::move(web), LinkType::url};
}

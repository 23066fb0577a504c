/*
 * Builds the version dictionary from build macros, or takes a given one, and answers key lookups
 * only with values that hold text.
 */
#include "platform/BundleInfo.h"

#include "BuildInfo.h"

BundleInfo::BundleInfo()
{
    m_dictionary.insert(QLatin1String(shortVersionKey), QStringLiteral(TOVIK_VERSION));
    m_dictionary.insert(QLatin1String(buildNumberKey), QStringLiteral(TOVIK_BUILD_NUMBER));
    // An empty feed address leaves the key out, so callers see none rather than empty text.
    if (const QString feed = QStringLiteral(TOVIK_FEED_URL); !feed.isEmpty())
        m_dictionary.insert(QLatin1String(feedURLKey), feed);
}

BundleInfo::BundleInfo(QVariantMap dictionary)
    : m_dictionary(std::move(dictionary))
{
}

std::optional<QString> BundleInfo::text(const QString &key) const
{
    const auto found = m_dictionary.constFind(key);
    // A value of another type, such as a number, counts as missing.
    if (found == m_dictionary.cend() || found->typeId() != QMetaType::QString)
        return std::nullopt;
    return found->toString();
}

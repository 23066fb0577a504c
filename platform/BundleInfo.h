#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// What the build says about itself: "CFBundleShortVersionString" (the project version),
// "CFBundleVersion" (the build number, an integer that only grows) and, when the build names
// one, "SUFeedURL" (the address of the update feed). Keys the build leaves out stay missing.
class BundleInfo
{
public:
    // The dictionary of this build.
    BundleInfo();
    // Any dictionary; for tests.
    explicit BundleInfo(QVariantMap dictionary);

    const QVariantMap &dictionary() const { return m_dictionary; }
    // The value of a key when it is present and text; none otherwise.
    std::optional<QString> text(const QString &key) const;

    static constexpr const char *shortVersionKey = "CFBundleShortVersionString";
    static constexpr const char *buildNumberKey = "CFBundleVersion";
    static constexpr const char *feedURLKey = "SUFeedURL";

private:
    QVariantMap m_dictionary;
};

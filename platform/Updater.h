#pragma once

#include "platform/BundleInfo.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Looks for a newer build of Tovik in the update feed that the build names: an RSS 2.0
// appcast whose items carry a build number (sparkle:version), a version text
// (sparkle:shortVersionString) and the address of a page or download (link, or the
// enclosure's url). Quiet on every failure; without a feed address it never touches the
// network. Started when created; nothing is downloaded or installed.
class Updater : public QObject
{
    Q_OBJECT

public:
    explicit Updater(BundleInfo bundleInfo, QObject *parent = nullptr);
    ~Updater() override;

    // Starts one check unless one is under way; returns at once.
    void checkForUpdates();

    struct Release
    {
        qint64 buildNumber = 0;
        QString version;
        QUrl link;
    };
    // The release of the feed with the highest build number above currentBuild, if any.
    // Items without a whole build number or a web address are passed over.
    static std::optional<Release> newerRelease(const QByteArray &feed, qint64 currentBuild);

    static constexpr qint64 maxFeedSize = 1024 * 1024;
    static constexpr int transferTimeoutMs = 30000;

signals:
    // A build newer than this one is out; link is a web address to show the user.
    void updateAvailable(const QString &version, const QUrl &link);
    // A check that was started has ended, whatever its outcome.
    void checkFinished();

private:
    void finish(QNetworkReply *reply);

    BundleInfo m_bundleInfo;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};

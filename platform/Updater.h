#pragma once

#include "platform/BundleInfo.h"
#include "platform/DelayedCall.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Looks for a newer build of Tovik in the update feed that the build names: an RSS 2.0
// appcast whose items carry a build number (sparkle:version), a version text
// (sparkle:shortVersionString) and the address of a page or download (link, or the
// enclosure's url). Quiet on every failure; without a feed address it never touches the
// network. Started when created; nothing is downloaded or installed. A check ends within one
// deadline however slowly the server sends, and holds no more of the feed than its cap.
class Updater : public QObject
{
    Q_OBJECT

public:
    // schedule runs the deadline of each check (empty: a precise timer).
    explicit Updater(BundleInfo bundleInfo, DelayedCall::Schedule schedule = {}, QObject *parent = nullptr);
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
    // Items without a whole build number or a web address are passed over. The version text is
    // made fit to show on one line: blanks and line breaks run together, and a text longer than
    // maxVersionLength is cut there and ends in an ellipsis.
    static std::optional<Release> newerRelease(const QByteArray &feed, qint64 currentBuild);

    static constexpr qint64 maxFeedSize = 1024 * 1024;
    static constexpr std::chrono::milliseconds requestDeadline{30000};
    static constexpr qsizetype maxVersionLength = 40;

signals:
    // A build newer than this one is out; link is a web address to show the user.
    void updateAvailable(const QString &version, const QUrl &link);
    // A check that was started has ended, whatever its outcome.
    void checkFinished();

private:
    void readBody(QNetworkReply *reply);
    void finish(QNetworkReply *reply);

    BundleInfo m_bundleInfo;
    DelayedCall::Schedule m_schedule;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
};

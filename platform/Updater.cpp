#include "platform/Updater.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QXmlStreamReader>

namespace {

const QString sparkleNamespace = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok || number < 0)
        return std::nullopt;
    return number;
}

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

// What one <item> says; its own elements win over its enclosure's attributes.
struct ItemFields
{
    QString build, version, link;
    QString enclosureBuild, enclosureVersion, enclosureUrl;

    std::optional<Updater::Release> release() const
    {
        const std::optional<qint64> number = wholeNumber(build.trimmed().isEmpty() ? enclosureBuild : build);
        if (!number)
            return std::nullopt;
        const QString address = link.trimmed().isEmpty() ? enclosureUrl : link.trimmed();
        const QUrl url(address, QUrl::StrictMode);
        if (!isWebAddress(url))
            return std::nullopt;
        QString text = version.trimmed().isEmpty() ? enclosureVersion : version.trimmed();
        if (text.isEmpty())
            text = QString::number(*number);
        return Updater::Release{*number, text, url};
    }
};

} // namespace

Updater::Updater(BundleInfo bundleInfo, QObject *parent)
    : QObject(parent)
    , m_bundleInfo(std::move(bundleInfo))
{
}

Updater::~Updater()
{
    if (m_reply)
        m_reply->abort();
}

void Updater::checkForUpdates()
{
    const std::optional<QString> feed = m_bundleInfo.text(QLatin1String(BundleInfo::feedURLKey));
    if (!feed || m_reply)
        return;
    const QUrl url(*feed, QUrl::StrictMode);
    if (!isWebAddress(url))
        return;
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > maxFeedSize)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void Updater::finish(QNetworkReply *reply)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const std::optional<qint64> current = wholeNumber(m_bundleInfo.text(QLatin1String(BundleInfo::buildNumberKey)).value_or(QString()));
    if (reply->error() == QNetworkReply::NoError && status == 200 && current) {
        if (const std::optional<Release> release = newerRelease(reply->read(maxFeedSize), *current))
            emit updateAvailable(release->version, release->link);
    }
    emit checkFinished();
}

std::optional<Updater::Release> Updater::newerRelease(const QByteArray &feed, qint64 currentBuild)
{
    QXmlStreamReader xml(feed);
    std::optional<Release> newest;
    std::optional<ItemFields> item;
    QString *field = nullptr;
    int depthInItem = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!item) {
                if (xml.name() == QLatin1String("item") && xml.namespaceUri().isEmpty()) {
                    item.emplace();
                    depthInItem = 0;
                }
                break;
            }
            ++depthInItem;
            field = nullptr;
            if (depthInItem != 1)
                break;
            if (xml.namespaceUri() == sparkleNamespace && xml.name() == QLatin1String("version")) {
                field = &item->build;
            } else if (xml.namespaceUri() == sparkleNamespace && xml.name() == QLatin1String("shortVersionString")) {
                field = &item->version;
            } else if (xml.namespaceUri().isEmpty() && xml.name() == QLatin1String("link")) {
                field = &item->link;
            } else if (xml.namespaceUri().isEmpty() && xml.name() == QLatin1String("enclosure")) {
                const QXmlStreamAttributes attributes = xml.attributes();
                item->enclosureUrl = attributes.value(QLatin1String("url")).toString().trimmed();
                item->enclosureBuild = attributes.value(sparkleNamespace, QLatin1String("version")).toString();
                item->enclosureVersion =
                    attributes.value(sparkleNamespace, QLatin1String("shortVersionString")).toString().trimmed();
            }
            break;
        case QXmlStreamReader::Characters:
            if (field)
                *field += xml.text().toString();
            break;
        case QXmlStreamReader::EndElement:
            if (!item)
                break;
            field = nullptr;
            if (depthInItem > 0) {
                --depthInItem;
                break;
            }
            if (const std::optional<Release> release = item->release();
                release && release->buildNumber > currentBuild && (!newest || release->buildNumber > newest->buildNumber))
                newest = release;
            item.reset();
            break;
        default:
            break;
        }
    }
    // A feed that does not parse as a whole is not trusted in part.
    if (xml.hasError())
        return std::nullopt;
    return newest;
}

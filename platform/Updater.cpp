/*
 * Checks a web feed for a newer build. checkForUpdates takes the feed address from the bundle info
 * and starts one GET. readBody collects the body up to maxFeedSize, and finish checks the status
 * and the current build number. newerRelease then walks the XML items for the highest build above
 * the current one. While m_reply holds a reply, a new check does nothing. A deadline aborts a
 * request that runs too long, finish always emits checkFinished, and updateAvailable is emitted
 * only for a newer release.
 */
#include "platform/Updater.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QXmlStreamReader>

#include <utility>

namespace {

// The namespace of the feed's version elements and attributes, compared exactly.
const QString sparkleNamespace = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

// Trimmed decimal text as a non-negative count: " 42 " gives 42, while "-1", "4.2" or empty text
// give none.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok || number < 0)
        return std::nullopt;
    return number;
}

// Only http or https addresses with a host pass, so a relative link or a file address is refused.
bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

// The version text on one line, no longer than the balloon that shows it can hold.
QString shownVersion(const QString &text)
{
    QString shown = text.simplified();
    if (shown.size() <= Updater::maxVersionLength)
        return shown;
    // Leaves room for the ellipsis. With a limit of L, the first L-1 characters are kept, or one
    // fewer when the last kept one is a high surrogate, so a surrogate pair is never split.
    qsizetype cut = Updater::maxVersionLength - 1;
    if (shown.at(cut - 1).isHighSurrogate())
        --cut;
    return shown.left(cut) + QChar(0x2026);
}

// What one <item> says; its own elements win over its enclosure's attributes.
struct ItemFields
{
    QString build, version, link;
    QString enclosureBuild, enclosureVersion, enclosureUrl;

    std::optional<Updater::Release> release() const
    {
        // A blank build element falls back to the enclosure's attribute. An item with no usable
        // build number is dropped whole.
        const std::optional<qint64> number = wholeNumber(build.trimmed().isEmpty() ? enclosureBuild : build);
        if (!number)
            return std::nullopt;
        const QString address = link.trimmed().isEmpty() ? enclosureUrl : link.trimmed();
        const QUrl url(address, QUrl::StrictMode);
        if (!isWebAddress(url))
            return std::nullopt;
        // With no version string anywhere, the build number becomes the shown text, so build 57
        // shows as "57".
        QString text = version.trimmed().isEmpty() ? enclosureVersion : version.trimmed();
        if (text.isEmpty())
            text = QString::number(*number);
        return Updater::Release{*number, shownVersion(text), url};
    }
};

} // namespace

Updater::Updater(BundleInfo bundleInfo, DelayedCall::Schedule schedule, QObject *parent)
    : QObject(parent)
    , m_bundleInfo(std::move(bundleInfo))
    , m_schedule(schedule ? std::move(schedule) : DelayedCall::preciseTimer(this))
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
    // A missing feed address, or a request still running, ends the call without emitting
    // checkFinished.
    if (!feed || m_reply)
        return;
    const QUrl url(*feed, QUrl::StrictMode);
    if (!isWebAddress(url))
        return;
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    // Skips any cached copy, so each check sees the feed as it stands now.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    m_body.clear();
    // The body is taken as it arrives, and the network layer holds back no more than this
    // meanwhile: a server that sends without end fills neither.
    reply->setReadBufferSize(64 * 1024);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { readBody(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    // One deadline for the whole request: a server that sends a byte now and then would hold
    // a timeout between bytes off for ever.
    m_schedule(requestDeadline, [reply = QPointer<QNetworkReply>(reply)] {
        // The QPointer makes the deadline do nothing once the reply has been deleted.
        if (reply)
            reply->abort();
    });
}

void Updater::readBody(QNetworkReply *reply)
{
    // Reads at most one byte past the limit, so an overrun shows without holding more. With a
    // limit of M and M-10 bytes held, at most 11 bytes are read.
    m_body += reply->read(maxFeedSize + 1 - m_body.size());
    if (m_body.size() > maxFeedSize)
        reply->abort();
}

void Updater::finish(QNetworkReply *reply)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const std::optional<qint64> current = wholeNumber(m_bundleInfo.text(QLatin1String(BundleInfo::buildNumberKey)).value_or(QString()));
    if (reply->error() == QNetworkReply::NoError && status == 200 && current) {
        // Takes any bytes still buffered when finished arrives before their readyRead was handled.
        readBody(reply);
        const QByteArray body = std::exchange(m_body, QByteArray());
        if (body.size() <= maxFeedSize) {
            if (const std::optional<Release> release = newerRelease(body, *current))
                emit updateAvailable(release->version, release->link);
        }
    }
    m_body.clear();
    emit checkFinished();
}

std::optional<Updater::Release> Updater::newerRelease(const QByteArray &feed, qint64 currentBuild)
{
    QXmlStreamReader xml(feed);
    std::optional<Release> newest;
    std::optional<ItemFields> item;
    QString *field = nullptr;
    // Counts the elements open inside the current item. Only its direct children (depth 1) fill
    // fields, so a link nested deeper is ignored.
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
            // Each new start element stops text collection, so text after a nested child does not
            // join the parent's field.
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
            // Text can come in several pieces, so each piece is appended to the field.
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
            // An item is taken only if its build is above the running build and above every
            // candidate so far. When two builds are equal, the earlier item stays.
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

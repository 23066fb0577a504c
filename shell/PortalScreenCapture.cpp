/*
 * Runs one portal screenshot request at a time, synchronously. captureRegion hides the host
 * window, subscribes to the Response signal on the request path, sends Screenshot without blocking
 * and spins a local event loop. finish ends that loop when a Response arrives, when the method
 * call fails or when the portal service leaves the bus; exit code 0 means a picture URI arrived.
 * Afterwards the subscription is dropped, the local file is read upright and put on the clipboard,
 * and the host window is shown again.
 */
#include "shell/PortalScreenCapture.h"

#include <QClipboard>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QUrl>

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

}

PortalScreenCapture::PortalScreenCapture(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
}

void PortalScreenCapture::setHostWindow(QWidget *window)
{
    m_host = window;
}

bool PortalScreenCapture::captureRegion()
{
    // Refuses a nested call, which would replace m_loop and the subscription of the running
    // request.
    if (m_running || !m_bus.isConnected())
        return false;
    m_running = true;
    m_pictureUri.clear();

    // A QPointer copy, so a host deleted while the loop runs reads as null at the end and is not
    // shown again.
    const QPointer<QWidget> host = m_host;
    const bool hostWasVisible = host && host->isVisible();
    if (hostWasVisible)
        host->hide();

    // The portal answers on a request object whose path follows from our token; listen there
    // before asking, so that a quick answer is not missed.
    const QString token = QStringLiteral("tovik%1").arg(QRandomGenerator::global()->generate());
    listenOn(requestPath(token));

    QEventLoop loop;
    m_loop = &loop;
    // This watcher and the call watcher below are locals, so their connections to the loop end
    // when captureRegion returns.
    QDBusServiceWatcher vanished(QString::fromLatin1(serviceName), m_bus, QDBusServiceWatcher::WatchForUnregistration);
    connect(&vanished, &QDBusServiceWatcher::serviceUnregistered, &loop, [this] { finish(false); });

    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(serviceName), portalPath,
                                                       screenshotInterface, QStringLiteral("Screenshot"));
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("interactive"), true},
                              {QStringLiteral("modal"), true}};
    call << QString() << options;
    // A timeout of -1 means QtDBus's default timeout.
    QDBusPendingCallWatcher asked(m_bus.asyncCall(call, -1));
    // The method reply carries only the request object's path; the picture itself comes later in
    // the Response signal.
    connect(&asked, &QDBusPendingCallWatcher::finished, &loop, [this](QDBusPendingCallWatcher *watcher) {
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            finish(false);
            return;
        }
        // Older portals choose the path themselves.
        if (reply.value().path() != m_listeningPath)
            listenOn(reply.value().path());
    });

    // exec returns the code given to exit: 0 only after handleResponse saw response 0, and 1 after
    // an error, a cancel or a vanished portal.
    const bool answered = loop.exec() == 0;
    m_loop = nullptr;
    // Dropped on every outcome, so a late Response cannot reach a later capture.
    stopListening();

    bool captured = false;
    if (answered) {
        const QUrl uri(m_pictureUri);
        // A URI that is not a local file gives an empty file name; the reader's result is used
        // only for local files.
        QImageReader reader(uri.toLocalFile());
        // Applies the file's orientation metadata, so the clipboard image is upright.
        reader.setAutoTransform(true);
        const QImage picture = uri.isLocalFile() ? reader.read() : QImage();
        if (!picture.isNull()) {
            QGuiApplication::clipboard()->setImage(picture);
            captured = true;
        }
    }

    if (hostWasVisible && host)
        host->show();
    m_running = false;
    return captured;
}

// /org/freedesktop/portal/desktop/request/SENDER/TOKEN, SENDER our unique name without the
// leading ":" and with "." as "_".
QString PortalScreenCapture::requestPath(const QString &token) const
{
    // For the unique name :1.42 and token tovik7 the path becomes
    // /org/freedesktop/portal/desktop/request/1_42/tovik7.
    QString sender = m_bus.baseService();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

void PortalScreenCapture::listenOn(const QString &path)
{
    // Keeps at most one subscription: the previous path is released before the new one is added.
    stopListening();
    // QtDBus connects signals of remote objects to slots by signature only.
    m_bus.connect(QString::fromLatin1(serviceName), path, requestInterface, QStringLiteral("Response"), this,
                  SLOT(handleResponse(uint,QVariantMap)));
    m_listeningPath = path;
}

void PortalScreenCapture::stopListening()
{
    // An empty path means nothing is subscribed, so calling this again is harmless.
    if (m_listeningPath.isEmpty())
        return;
    m_bus.disconnect(QString::fromLatin1(serviceName), m_listeningPath, requestInterface, QStringLiteral("Response"),
                     this, SLOT(handleResponse(uint,QVariantMap)));
    m_listeningPath.clear();
}

// 0: the user took a picture; 1: the user cancelled; 2: the desktop ended the request.
void PortalScreenCapture::handleResponse(uint response, const QVariantMap &results)
{
    // Any other code leaves the URI as it was and ends the loop with 1.
    if (response == 0)
        m_pictureUri = results.value(QStringLiteral("uri")).toString();
    finish(response == 0);
}

void PortalScreenCapture::finish(bool answered)
{
    // Outside a running capture m_loop is null, and a late answer is ignored.
    if (m_loop)
        m_loop->exit(answered ? 0 : 1);
}

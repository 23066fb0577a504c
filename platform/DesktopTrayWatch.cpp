/*
 * Decides whether any tray can show an icon by combining two flags: one from the session bus,
 * asked whether a StatusNotifierItem host is registered, and one from X11, where XFixes reports
 * owner changes of the system tray selections. The constructor sets up both, then reports a first
 * state. Each later answer or owner notice refreshes its flag and calls update(), which reports
 * present while either flag holds.
 */
#include "platform/DesktopTrayWatch.h"

#include "platform/X11Connection.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
// How long the launch waits for a watcher that is there to answer.
constexpr int firstAnswerMs = 2000;

// Builds the Properties.Get call for IsStatusNotifierHostRegistered; the reply carries the boolean
// wrapped in a D-Bus variant, which both callers unwrap.
QDBusMessage hostQuestion()
{
    QDBusMessage question = QDBusMessage::createMethodCall(watcherService, watcherPath,
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
    question.setArguments({watcherService, QStringLiteral("IsStatusNotifierHostRegistered")});
    return question;
}

} // namespace

DesktopTrayWatch::DesktopTrayWatch(QObject *parent)
    : TrayWatch(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the status-notifier flag stays false, and only the X11 tray can make
    // the watch present.
    if (bus.isConnected()) {
        // The watcher coming and going both lead to a fresh question; asking a vanished watcher
        // fails, which sets the flag false.
        auto *watcher = new QDBusServiceWatcher(watcherService, bus,
                                                QDBusServiceWatcher::WatchForRegistration
                                                    | QDBusServiceWatcher::WatchForUnregistration,
                                                this);
        connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &DesktopTrayWatch::askStatusNotifierHost);
        connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &DesktopTrayWatch::askStatusNotifierHost);
        // A watcher may come up before the panel that shows the items registers as host.
        for (const QString &name : {QStringLiteral("StatusNotifierHostRegistered"),
                                    QStringLiteral("StatusNotifierHostUnregistered")})
            bus.connect(watcherService, watcherPath, watcherService, name, this, SLOT(askStatusNotifierHost()));
        // The first answer before the launch goes on, so that it knows where the icon goes; the
        // tray icon itself asks the same when it is made.
        if (bus.interface()->isServiceRegistered(watcherService)) {
            // Blocks at most firstAnswerMs; a timeout or error comes back as an error message, not
            // a reply, so the flag is set false.
            const QDBusMessage answer = bus.call(hostQuestion(), QDBus::Block, firstAnswerMs);
            m_statusNotifierHost = answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()
                                   && answer.arguments().constFirst().value<QDBusVariant>().variant().toBool();
        }
    }
    watchSystemTraySelections();
    // Still needed when X11 or XFixes is missing, since watchSystemTraySelections then returns
    // without reporting anything.
    update();
}

DesktopTrayWatch::~DesktopTrayWatch()
{
    // A null connection means the X11 setup never finished, so no filter was installed and no
    // window exists.
    if (!m_connection)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    xcb_destroy_window(m_connection, m_window);
    xcb_flush(m_connection);
}

void DesktopTrayWatch::askStatusNotifierHost()
{
    // Numbers each question so that an answer overtaken by a newer one is dropped: with questions
    // 3 and 4 in flight, the answer to 3 finds m_hostQuestion at 4 and is ignored.
    const quint64 asked = ++m_hostQuestion;
    auto *pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(hostQuestion()), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, asked](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        // Only the latest question counts; a watcher that went away answers with an error.
        if (asked != m_hostQuestion)
            return;
        const QDBusPendingReply<QDBusVariant> reply = *call;
        m_statusNotifierHost = reply.isValid() && reply.value().variant().toBool();
        update();
    });
}

void DesktopTrayWatch::watchSystemTraySelections()
{
    xcb_connection_t *connection = X11Connection::qt();
    if (!connection)
        return;
    // XFixes is what reports selection owner changes; without it the system-tray flag stays false.
    const xcb_query_extension_reply_t *xfixes = X11Connection::extension(connection, &xcb_xfixes_id);
    if (!xfixes)
        return;
    // One selection per screen: _NET_SYSTEM_TRAY_S followed by the screen number.
    m_selections = X11Connection::screenSelections(connection, "_NET_SYSTEM_TRAY_S");
    m_connection = connection;
    m_xfixesFirstEvent = xfixes->first_event;
    // It only receives the notices of new owners.
    m_window = X11Connection::createHiddenWindow(connection, 0);
    // New owner, owner window destroyed and owner client closed: each way a tray can appear or
    // vanish.
    for (const std::uint32_t selection : std::as_const(m_selections))
        xcb_xfixes_select_selection_input(connection, m_window, selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
    // Reads the current owners once, since XFixes only reports later changes.
    readSystemTrayOwners();
}

void DesktopTrayWatch::readSystemTrayOwners()
{
    m_systemTrayOwned = X11Connection::anyOwned(m_connection, m_selections);
    update();
}

bool DesktopTrayWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client, so it is masked off before comparing with
    // the XFixes event code.
    if ((event->response_type & ~0x80) != m_xfixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY)
        return false;
    const auto *notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
    if (notify->window != m_window)
        return false;
    // Instead of decoding the notice's subtype, all owners are read again.
    readSystemTrayOwners();
    return true;
}

void DesktopTrayWatch::update()
{
    setPresent(m_statusNotifierHost || m_systemTrayOwned);
}

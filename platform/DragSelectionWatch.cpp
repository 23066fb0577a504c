#include "platform/DragSelectionWatch.h"

#include "platform/X11Connection.h"

#include <QCoreApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <utility>

namespace {

// More than any list of dragged URLs; a source offering more is not read at all.
constexpr std::uint32_t maxUriListBytes = 16 * 1024 * 1024;

} // namespace

DragSelectionWatch::DragSelectionWatch(QObject *parent)
    : QObject(parent)
{
    xcb_connection_t *connection = X11Connection::qt();
    if (!connection)
        return;
    // Qt has already agreed on an XFixes version on this connection; asking again would
    // lower it to ours.
    const xcb_query_extension_reply_t *xfixes = X11Connection::extension(connection, &xcb_xfixes_id);
    if (!xfixes)
        return;

    const QList<quint32> atoms =
        X11Connection::atoms(connection, {"XdndSelection", "text/uri-list", "_TOVIK_DRAG_DATA", "INCR"});
    for (xcb_atom_t atom : atoms) {
        if (atom == XCB_ATOM_NONE)
            return;
    }

    m_connection = connection;
    m_xfixesFirstEvent = xfixes->first_event;
    m_selectionAtom = atoms[0];
    m_uriListAtom = atoms[1];
    m_propertyAtom = atoms[2];
    m_incrAtom = atoms[3];

    // Never mapped: it only asks for the data and receives it in a property.
    m_window = X11Connection::createHiddenWindow(connection, XCB_EVENT_MASK_PROPERTY_CHANGE);
    xcb_xfixes_select_selection_input(connection, m_window, m_selectionAtom,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    xcb_flush(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

DragSelectionWatch::~DragSelectionWatch()
{
    if (!m_connection)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // The connection is Qt's and outlives us.
    xcb_destroy_window(m_connection, m_window);
    xcb_flush(m_connection);
}

void DragSelectionWatch::readUriList(std::uint32_t timestamp)
{
    Q_ASSERT(m_connection);
    m_read = Read::awaitingAnswer;
    m_readTimestamp = timestamp;
    m_received.clear();
    // Whatever an earlier, abandoned transfer left there.
    xcb_delete_property(m_connection, m_window, m_propertyAtom);
    xcb_convert_selection(m_connection, m_window, m_selectionAtom, m_uriListAtom, m_propertyAtom, timestamp);
    xcb_flush(m_connection);
}

void DragSelectionWatch::cancelRead()
{
    m_read = Read::none;
    m_received.clear();
}

bool DragSelectionWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_connection || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const std::uint8_t type = event->response_type & ~0x80;

    if (type == m_xfixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto *notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
        // Qt watches the clipboards the same way, on windows of its own.
        if (notify->window != m_window || notify->selection != m_selectionAtom)
            return false;
        // A new owner at every drag, even the same window again; none when a source lets go.
        if (notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_WINDOW_NONE)
            emit ownerChanged(notify->selection_timestamp);
        return true;
    }
    if (type == XCB_SELECTION_NOTIFY) {
        const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
        if (notify->requestor != m_window)
            return false;
        handleSelectionNotify(notify->time, notify->property);
        return true;
    }
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window != m_window)
            return false;
        if (notify->atom == m_propertyAtom && notify->state == XCB_PROPERTY_NEW_VALUE && m_read == Read::incremental)
            handlePropertyNewValue();
        return true;
    }
    return false;
}

void DragSelectionWatch::handleSelectionNotify(std::uint32_t time, std::uint32_t property)
{
    // The answer to a request made since, or to one given up, is not ours to take.
    if (m_read != Read::awaitingAnswer || time != m_readTimestamp)
        return;
    if (property == XCB_ATOM_NONE) {
        finishRead(false);
        return;
    }
    std::uint32_t type = XCB_ATOM_NONE;
    bool empty = false;
    if (!readProperty(&m_received, &type, &empty)) {
        finishRead(false);
        return;
    }
    if (type == m_incrAtom) {
        // Large data comes in pieces: reading (and so deleting) the announcement asks for the
        // first, each piece read asks for the next, and an empty one ends the transfer.
        m_read = Read::incremental;
        m_received.clear();
        return;
    }
    finishRead(true);
}

void DragSelectionWatch::handlePropertyNewValue()
{
    std::uint32_t type = XCB_ATOM_NONE;
    bool empty = false;
    if (!readProperty(&m_received, &type, &empty) || type == m_incrAtom) {
        finishRead(false);
        return;
    }
    if (empty)
        finishRead(true);
}

bool DragSelectionWatch::readProperty(QByteArray *into, std::uint32_t *type, bool *empty)
{
    const std::uint32_t room = maxUriListBytes - std::uint32_t(into->size());
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 1, m_window, m_propertyAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, room / 4), nullptr);
    if (!reply)
        return false;
    *type = reply->type;
    bool usable = reply->type != XCB_ATOM_NONE;
    if (usable && reply->type != m_incrAtom) {
        // Left undeleted by the server when more remains: too large to take.
        usable = reply->format == 8 && reply->bytes_after == 0;
        if (usable) {
            const int length = xcb_get_property_value_length(reply);
            into->append(static_cast<const char *>(xcb_get_property_value(reply)), length);
            *empty = length == 0;
        } else {
            xcb_delete_property(m_connection, m_window, m_propertyAtom);
        }
    }
    std::free(reply);
    return usable;
}

void DragSelectionWatch::finishRead(bool delivered)
{
    m_read = Read::none;
    const QByteArray received = std::exchange(m_received, QByteArray());
    if (delivered)
        emit uriListRead(received);
}

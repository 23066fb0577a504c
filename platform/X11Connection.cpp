/*
 * Helpers over Qt's xcb connection: finding it, checking for extensions, interning atoms, asking
 * who owns selections and creating an unmapped input-only window. atoms() and anyOwned() send
 * every request before waiting for any reply, so the server answers them in one round trip.
 * screenSelections() builds a name for each screen and interns the names through atoms(). Replies
 * handed out by xcb are released with std::free, as xcb expects.
 */
#include "platform/X11Connection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

xcb_connection_t *X11Connection::qt()
{
    // A QGuiApplication must exist; the check runs in debug builds only.
    Q_ASSERT(qGuiApp);
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

const xcb_query_extension_reply_t *X11Connection::extension(xcb_connection_t *connection, xcb_extension_t *id)
{
    // Cached by xcb: asked of the server once per connection.
    const xcb_query_extension_reply_t *reply = xcb_get_extension_data(connection, id);
    // The reply belongs to xcb and is not freed; an absent extension gives null, so callers test
    // one pointer.
    return reply && reply->present ? reply : nullptr;
}

QList<quint32> X11Connection::atoms(xcb_connection_t *connection, const QList<QByteArray> &names)
{
    QList<xcb_intern_atom_cookie_t> cookies;
    for (const QByteArray &name : names)
        cookies.append(xcb_intern_atom(connection, 0, name.size(), name.constData()));
    QList<quint32> atoms;
    for (const xcb_intern_atom_cookie_t &cookie : std::as_const(cookies)) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        // A failed reply still adds NONE, which keeps each position matched to its name.
        atoms.append(reply ? reply->atom : quint32(XCB_ATOM_NONE));
        std::free(reply);
    }
    return atoms;
}

QList<std::uint32_t> X11Connection::screenSelections(xcb_connection_t *connection, const QByteArray &prefix)
{
    QList<QByteArray> names;
    const int screens = xcb_setup_roots_length(xcb_get_setup(connection));
    for (int screen = 0; screen < screens; ++screen)
        names.append(prefix + QByteArray::number(screen));
    // Example: prefix "_NET_WM_CM_S" on a server with two screens asks for _NET_WM_CM_S0 and
    // _NET_WM_CM_S1.
    QList<std::uint32_t> selections = atoms(connection, names);
    // After this removal, a position in the list no longer matches a screen number.
    selections.removeAll(XCB_ATOM_NONE);
    return selections;
}

bool X11Connection::anyOwned(xcb_connection_t *connection, const QList<std::uint32_t> &selections)
{
    QList<xcb_get_selection_owner_cookie_t> cookies;
    for (const std::uint32_t selection : selections)
        cookies.append(xcb_get_selection_owner(connection, selection));
    bool owned = false;
    for (const xcb_get_selection_owner_cookie_t &cookie : std::as_const(cookies)) {
        xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(connection, cookie, nullptr);
        // Reading goes on after a match, so every reply is collected and freed.
        owned = owned || (owner && owner->owner != XCB_WINDOW_NONE);
        std::free(owner);
    }
    return owned;
}

std::uint32_t X11Connection::createHiddenWindow(xcb_connection_t *connection, std::uint32_t eventMask)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    // The values follow the mask bits in order: override-redirect before the event mask, as X
    // requires.
    const std::uint32_t values[] = {1, eventMask};
    // A 1x1 input-only window at -1,-1 with no border; override-redirect keeps the window manager
    // from managing it.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                      values);
    return window;
}

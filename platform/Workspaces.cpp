/*
 * Puts a top-level window on every X11 workspace, and on the one shown now, through EWMH
 * properties and client messages on Qt's connection. joinAll() writes the window's own
 * _NET_WM_DESKTOP and _NET_WM_STATE while the window is hidden. Once the window is shown, it sends
 * requests to the root window instead. bringToCurrent() reads the root's _NET_WM_CURRENT_DESKTOP,
 * asks for that workspace and then calls joinAll(). Without an X11 connection nothing is sent.
 */
#include "platform/Workspaces.h"

#include "platform/X11Connection.h"

#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// The _NET_WM_DESKTOP value EWMH reserves for all desktops.
constexpr quint32 allWorkspaces = 0xFFFFFFFF;
// _NET_WM_STATE's action to add a state, and the source of requests from an application.
constexpr quint32 addState = 1;
constexpr quint32 applicationSource = 1;

// Atom ids for the EWMH names; XCB_ATOM_NONE where interning failed.
struct Atoms
{
    xcb_atom_t desktop = XCB_ATOM_NONE;
    xcb_atom_t currentDesktop = XCB_ATOM_NONE;
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t sticky = XCB_ATOM_NONE;
};

Atoms atoms(xcb_connection_t *connection)
{
    const QList<quint32> found = X11Connection::atoms(
        connection, {"_NET_WM_DESKTOP", "_NET_CURRENT_DESKTOP", "_NET_WM_STATE", "_NET_WM_STATE_STICKY"});
    // The positions follow the order of the names asked for.
    return {found.at(0), found.at(1), found.at(2), found.at(3)};
}

xcb_window_t rootOf(xcb_connection_t *connection)
{
    // The root of the first screen the server lists.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// A request to the window manager about a mapped window, sent to the root as EWMH asks.
void request(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t type, std::array<quint32, 5> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    // Format 32: the data is five 32-bit values, filled from the array by the memcpy.
    event.format = 32;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data.data(), sizeof event.data.data32);
    // Not propagated; the substructure mask is what EWMH specifies, so the window manager receives
    // the message.
    xcb_send_event(connection, 0, rootOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

// The workspace shown now, as the window manager says; none without one.
std::optional<quint32> currentWorkspace(xcb_connection_t *connection, xcb_atom_t currentDesktop)
{
    // Asks for one 32-bit CARDINAL (the length counts 4-byte units).
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, rootOf(connection), currentDesktop, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    std::optional<quint32> current;
    // A missing property or one of another shape leaves the result empty.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        current = *static_cast<const quint32 *>(xcb_get_property_value(reply));
    std::free(reply);
    return current;
}

} // namespace

void Workspaces::joinAll(QWindow *window)
{
    xcb_connection_t *connection = X11Connection::qt();
    if (!connection)
        return;
    const auto id = xcb_window_t(window->winId());
    const Atoms names = atoms(connection);
    // Once shown, the window manager has the window, and only requests reach it.
    if (window->isVisible()) {
        // Data: the target desktop, the source, and three unused zeros.
        request(connection, id, names.desktop, {allWorkspaces, applicationSource, 0, 0, 0});
        // Data: the add action, sticky as the first property, none as the second, then the source.
        request(connection, id, names.state, {addState, names.sticky, XCB_ATOM_NONE, applicationSource, 0});
    } else {
        // REPLACE, because the window has a single desktop value.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, names.desktop, XCB_ATOM_CARDINAL, 32, 1,
                            &allWorkspaces);
        // APPEND keeps the states already set on the window.
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, names.state, XCB_ATOM_ATOM, 32, 1, &names.sticky);
    }
    // No request here waits for a reply, so the flush sends them now.
    xcb_flush(connection);
}

void Workspaces::bringToCurrent(QWindow *window)
{
    xcb_connection_t *connection = X11Connection::qt();
    if (!connection)
        return;
    // A hidden window only needs its properties; asking for the current workspace applies only
    // once it is mapped.
    if (!window->isVisible())
        return joinAll(window);
    const auto id = xcb_window_t(window->winId());
    const Atoms names = atoms(connection);
    // Without a current-desktop property, only the request for all workspaces is made.
    if (const std::optional<quint32> current = currentWorkspace(connection, names.currentDesktop))
        request(connection, id, names.desktop, {*current, applicationSource, 0, 0, 0});
    joinAll(window);
}

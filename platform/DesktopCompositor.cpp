#include "platform/DesktopCompositor.h"

#include "platform/X11Connection.h"

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// The selections _NET_WM_CM_S<screen>, one per screen; interned once per connection, as
// atoms never change while the server runs.
const QList<xcb_atom_t> &compositorSelections(xcb_connection_t *connection)
{
    static xcb_connection_t *internedFor = nullptr;
    static QList<xcb_atom_t> atoms;
    if (internedFor == connection)
        return atoms;
    QList<xcb_intern_atom_cookie_t> cookies;
    int screen = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it), ++screen) {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        cookies.append(xcb_intern_atom(connection, 0, name.size(), name.constData()));
    }
    atoms.clear();
    for (const xcb_intern_atom_cookie_t &cookie : std::as_const(cookies)) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        if (reply && reply->atom != XCB_ATOM_NONE)
            atoms.append(reply->atom);
        std::free(reply);
    }
    internedFor = connection;
    return atoms;
}

} // namespace

bool DesktopCompositor::isRunning()
{
    xcb_connection_t *connection = X11Connection::qt();
    if (!connection)
        return true;

    // A compositing manager owns the selection _NET_WM_CM_S<screen> of each screen it manages.
    QList<xcb_get_selection_owner_cookie_t> cookies;
    for (xcb_atom_t selection : compositorSelections(connection))
        cookies.append(xcb_get_selection_owner(connection, selection));
    bool owned = false;
    for (const xcb_get_selection_owner_cookie_t &cookie : std::as_const(cookies)) {
        xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(connection, cookie, nullptr);
        owned = owned || (owner && owner->owner != XCB_WINDOW_NONE);
        std::free(owner);
    }
    return owned;
}

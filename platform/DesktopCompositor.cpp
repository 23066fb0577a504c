#include "platform/DesktopCompositor.h"

#include "platform/X11Connection.h"

#include <QList>

#include <xcb/xcb.h>

namespace {

// The selections _NET_WM_CM_S<screen>, one per screen; interned once per connection, as
// atoms never change while the server runs.
const QList<xcb_atom_t> &compositorSelections(xcb_connection_t *connection)
{
    static xcb_connection_t *internedFor = nullptr;
    static QList<xcb_atom_t> atoms;
    if (internedFor == connection)
        return atoms;
    atoms = X11Connection::screenSelections(connection, "_NET_WM_CM_S");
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
    return X11Connection::anyOwned(connection, compositorSelections(connection));
}

#include "platform/X11Connection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

xcb_connection_t *X11Connection::qt()
{
    Q_ASSERT(qGuiApp);
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

const xcb_query_extension_reply_t *X11Connection::extension(xcb_connection_t *connection, xcb_extension_t *id)
{
    // Cached by xcb: asked of the server once per connection.
    const xcb_query_extension_reply_t *reply = xcb_get_extension_data(connection, id);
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
        atoms.append(reply ? reply->atom : quint32(XCB_ATOM_NONE));
        std::free(reply);
    }
    return atoms;
}

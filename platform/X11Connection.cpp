#include "platform/X11Connection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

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

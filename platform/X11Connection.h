#pragma once

#include <QByteArray>
#include <QList>

struct xcb_connection_t;
struct xcb_extension_t;
struct xcb_query_extension_reply_t;

// Qt's own connection to the X server, shared by the pieces that talk to X11 directly (they
// must not open connections of their own: what they select on the root window and the events
// they filter live on Qt's).
class X11Connection
{
public:
    // Null where the application does not run on X11.
    static xcb_connection_t *qt();
    // What the server says of an extension on that connection; null where it lacks it.
    static const xcb_query_extension_reply_t *extension(xcb_connection_t *connection, xcb_extension_t *id);
    // The atoms of the names, asked for in one round trip; XCB_ATOM_NONE (0) where the server
    // gave none.
    static QList<quint32> atoms(xcb_connection_t *connection, const QList<QByteArray> &names);
};

#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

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
    // The selections <prefix><screen> of every screen of the server (_NET_WM_CM_S0, ...), as
    // far as they could be interned.
    static QList<std::uint32_t> screenSelections(xcb_connection_t *connection, const QByteArray &prefix);
    // Whether any of those selections has an owner just now (one round trip).
    static bool anyOwned(xcb_connection_t *connection, const QList<std::uint32_t> &selections);

    // A window of ours that is never mapped: it only receives events (of eventMask, and those
    // asked for it elsewhere). Destroy it with xcb_destroy_window.
    static std::uint32_t createHiddenWindow(xcb_connection_t *connection, std::uint32_t eventMask);
};

#pragma once

// Small X11 helpers for the integration tests: knowing that this process has handled the
// events the server sent it so far, asking the server which window takes input at a point,
// and clicking without a helper process.

#include "X11Requests.h"
#include "platform/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

inline xcb_connection_t *qtConnection()
{
    return X11Connection::qt();
}

inline xcb_window_t rootWindow()
{
    return xcb_setup_roots_iterator(xcb_get_setup(qtConnection())).data->root;
}

// The pointer's place in device pixels, as the server counts.
inline QPoint pointerPosition()
{
    xcb_connection_t *connection = qtConnection();
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, rootWindow()), nullptr);
    const QPoint at = reply ? QPoint(reply->root_x, reply->root_y) : QPoint();
    std::free(reply);
    return at;
}

// The top-level window that takes the pointer's input at a point (device pixels): the server's
// own answer, which honours input regions and shapes.
inline xcb_window_t inputWindowAt(const QPoint &device)
{
    xcb_connection_t *connection = qtConnection();
    const xcb_window_t root = rootWindow();
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, root, root, device.x(), device.y()), nullptr);
    const xcb_window_t child = reply ? reply->child : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return child;
}

// The innermost viewable window at a point (device pixels), however deep it is embedded, as in
// a tray's panel.
inline xcb_window_t deepestWindowAt(const QPoint &device)
{
    xcb_connection_t *connection = qtConnection();
    const xcb_window_t root = rootWindow();
    xcb_window_t window = root;
    for (;;) {
        xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, root, window, device.x(), device.y()), nullptr);
        const xcb_window_t child = reply ? reply->child : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        if (child == XCB_WINDOW_NONE)
            return window == root ? xcb_window_t(XCB_WINDOW_NONE) : window;
        window = child;
    }
}

// The process that made a window, as it says in _NET_WM_PID; 0 when it does not say.
inline quint32 windowPid(xcb_window_t window)
{
    xcb_connection_t *connection = qtConnection();
    static const char name[] = "_NET_WM_PID";
    auto *atomReply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    const xcb_atom_t atom = atomReply ? atomReply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atomReply);
    auto *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    quint32 pid = 0;
    if (reply && xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&pid, xcb_get_property_value(reply), sizeof pid);
    std::free(reply);
    return pid;
}

// Whether the server sends the keyboard to the window, to it or to one of its children.
inline bool hasKeyboardFocus(xcb_window_t window)
{
    xcb_connection_t *connection = qtConnection();
    xcb_get_input_focus_reply_t *focus = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    xcb_window_t at = focus ? focus->focus : xcb_window_t(XCB_WINDOW_NONE);
    std::free(focus);
    while (at != XCB_WINDOW_NONE && at != XCB_INPUT_FOCUS_POINTER_ROOT) {
        if (at == window)
            return true;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, at), nullptr);
        const xcb_window_t parent = tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
        std::free(tree);
        at = parent;
    }
    return false;
}

// pass() returns once this process has handled every X event the server sent it before the
// call: it changes a property of a window of its own and waits for the server's notice of
// that change, which comes after them.
class XEventBarrier : public QAbstractNativeEventFilter
{
public:
    XEventBarrier()
    {
        xcb_connection_t *connection = qtConnection();
        m_window = xcb_generate_id(connection);
        const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, rootWindow(), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        m_atom = X11Requests::atom(connection, "_TOVIK_TEST_BARRIER");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~XEventBarrier() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        xcb_destroy_window(qtConnection(), m_window);
        xcb_flush(qtConnection());
    }
    XEventBarrier(const XEventBarrier &) = delete;
    XEventBarrier &operator=(const XEventBarrier &) = delete;

    bool pass()
    {
        const std::uint32_t mark = ++m_sent;
        xcb_change_property(qtConnection(), XCB_PROP_MODE_REPLACE, m_window, m_atom, XCB_ATOM_CARDINAL, 32, 1, &mark);
        xcb_flush(qtConnection());
        const bool passed = QTest::qWaitFor([this] { return m_seen >= m_sent; }, 10000);
        // Work the handlers queued for the next turn (showing a panel, say) is done too.
        QCoreApplication::sendPostedEvents();
        return passed;
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window != m_window)
            return false;
        if (notify->atom == m_atom && notify->state == XCB_PROPERTY_NEW_VALUE)
            ++m_seen;
        return true;
    }

private:
    xcb_window_t m_window = 0;
    xcb_atom_t m_atom = 0;
    std::uint32_t m_sent = 0;
    std::uint32_t m_seen = 0;
};

// Clicks the given button where the pointer is, through XTest on a connection of its own, and
// returns once the server has handled both halves: no event loop runs in between.
inline bool clickWithXTest(std::uint8_t button = 1)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_get_input_focus_reply_t *sync =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool done = sync != nullptr;
    std::free(sync);
    xcb_disconnect(connection);
    return done;
}

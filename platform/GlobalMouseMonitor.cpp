#include "platform/GlobalMouseMonitor.h"

#include "platform/X11Connection.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace {

// Logical button 1 is the primary ("left") button whatever the physical layout.
constexpr std::uint8_t primaryButton = 1;

constexpr std::uint32_t buttonEvents =
    XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
constexpr std::uint32_t dragEvents = buttonEvents | XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;

} // namespace

GlobalMouseMonitor::GlobalMouseMonitor(QObject *parent)
    : QObject(parent)
{
    xcb_connection_t *connection = X11Connection::qt();
    if (!connection)
        return;
    const xcb_query_extension_reply_t *extension = X11Connection::extension(connection, &xcb_input_id);
    if (!extension)
        return;
    // Asking for the version Qt negotiated is harmless, and tells whether the server has 2.1:
    // before it, raw events stop while another client grabs the pointer, as every drag does.
    xcb_input_xi_query_version_reply_t *version =
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr);
    const bool rawDuringGrabs =
        version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1));
    std::free(version);
    if (!rawDuringGrabs)
        return;

    m_connection = connection;
    m_opcode = extension->major_opcode;
    // Raw events are selected on a root window. With several X screens select on each: a
    // doubled event does no harm (a second press is ignored, hides are repeatable), a missed
    // one would.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
        m_roots.append(it.data->root);
    select(buttonEvents);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalMouseMonitor::~GlobalMouseMonitor()
{
    if (!m_connection)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // The connection is Qt's and outlives us: leave its root selection as we found it.
    select(0);
}

bool GlobalMouseMonitor::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const std::uint8_t type = event->response_type & ~0x80;

    if (type == XCB_MAPPING_NOTIFY) {
        if (reinterpret_cast<const xcb_mapping_notify_event_t *>(event)->request == XCB_MAPPING_POINTER)
            m_buttonMap.clear();
        return false;
    }
    if (type != XCB_GE_GENERIC)
        return false;
    const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
    if (generic->extension != m_opcode)
        return false;

    switch (generic->event_type) {
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE: {
        const auto *raw = reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event);
        handleButton(raw->detail, generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS);
        break;
    }
    case XCB_INPUT_RAW_MOTION:
        if (m_leftDown && !m_skippingGesture)
            emit leftMouseDragged();
        break;
    default:
        break;
    }
    // Qt may want these as well.
    return false;
}

void GlobalMouseMonitor::handleButton(std::uint32_t physicalButton, bool pressed)
{
    if (!isLeftButton(physicalButton))
        return;
    if (pressed) {
        if (m_leftDown)
            return;
        m_leftDown = true;
        // The server answers this by the input region of our windows: one that lets input
        // through does not count.
        m_skippingGesture = QGuiApplication::topLevelAt(QCursor::pos()) != nullptr;
        if (!m_skippingGesture) {
            select(dragEvents);
            emit leftMouseDown();
        }
        return;
    }
    const bool skipped = m_skippingGesture;
    if (m_leftDown && !skipped)
        select(buttonEvents);
    m_leftDown = false;
    m_skippingGesture = false;
    if (!skipped)
        emit leftMouseUp();
}

bool GlobalMouseMonitor::isLeftButton(std::uint32_t physicalButton)
{
    // Raw events carry the physical button; the pointer mapping (left-handed set-ups) decides
    // which one is logically the first. Read once, again after each MappingNotify.
    if (m_buttonMap.isEmpty()) {
        xcb_get_pointer_mapping_reply_t *reply =
            xcb_get_pointer_mapping_reply(m_connection, xcb_get_pointer_mapping(m_connection), nullptr);
        if (reply) {
            const auto *map = xcb_get_pointer_mapping_map(reply);
            m_buttonMap = QByteArray(reinterpret_cast<const char *>(map), xcb_get_pointer_mapping_map_length(reply));
            std::free(reply);
        }
    }
    if (m_buttonMap.isEmpty())
        return physicalButton == primaryButton;
    if (physicalButton == 0 || physicalButton > std::uint32_t(m_buttonMap.size()))
        return false;
    return std::uint8_t(m_buttonMap.at(physicalButton - 1)) == primaryButton;
}

void GlobalMouseMonitor::select(std::uint32_t mask)
{
    // AllMasterDevices: Qt keeps its own root selection under AllDevices, which ours must not
    // replace, and slave devices would deliver every event twice.
    for (std::uint32_t root : std::as_const(m_roots)) {
        struct
        {
            xcb_input_event_mask_t head;
            std::uint32_t mask;
        } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
        xcb_input_xi_select_events(m_connection, root, 1, &selection.head);
    }
    xcb_flush(m_connection);
}

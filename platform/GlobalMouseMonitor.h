#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QList>
#include <QObject>

#include <cstdint>

struct xcb_connection_t;

// Follows the left mouse button in other programs: XInput2 raw events on the X11 root
// windows, which keep arriving while another client holds the pointer grab of a drag.
// Signals come on the main thread. A gesture whose press lands on one of our own windows is
// skipped as a whole. Motion is selected only while the button is down, so an idle pointer
// (or one moved without a button) costs nothing. One monitor per process (the root selection
// is per client), made and destroyed while the application object lives.
class GlobalMouseMonitor : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit GlobalMouseMonitor(QObject *parent = nullptr);
    ~GlobalMouseMonitor() override;

    // False where there is no X11 server with XInput 2.1 or later; then nothing is signalled.
    bool available() const { return m_connection != nullptr; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    // The left button went down over another program: a gesture begins.
    void leftMouseDown();
    // The pointer moved with the left button down, in a gesture that began in another program.
    void leftMouseDragged();
    // The left button went up, unless its gesture began over one of our windows.
    void leftMouseUp();

private:
    void handleButton(std::uint32_t physicalButton, bool pressed);
    bool isLeftButton(std::uint32_t physicalButton);
    void select(std::uint32_t mask);

    xcb_connection_t *m_connection = nullptr;
    std::uint8_t m_opcode = 0;
    QList<std::uint32_t> m_roots;
    // Logical button of each physical one (index = physical - 1); empty until first needed.
    QByteArray m_buttonMap;
    bool m_leftDown = false;
    bool m_skippingGesture = false;
};

#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>

#include <cstdint>

struct xcb_connection_t;

// Notices drags that other programs start, without any window under the pointer: every X11
// drag source takes ownership of the XdndSelection as its drag begins, and XFixes reports each
// new owner. On request it reads the text/uri-list the drag carries from its source, as a drop
// target would. Works on Qt's own xcb connection; signals come on the main thread. A source
// may keep the selection after its drag ends, so the owner tells when a drag begins, never when
// it ends. One watch per process, made and destroyed while the application object lives.
class DragSelectionWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit DragSelectionWatch(QObject *parent = nullptr);
    ~DragSelectionWatch() override;

    // False where there is no X11 server with XFixes; then nothing is signalled.
    bool available() const { return m_connection != nullptr; }

    // Asks the owner that took the selection at `timestamp` (as signalled) for its URL list;
    // the answer comes as uriListRead. A new request replaces one still unanswered. Sources
    // refuse a request made for the current time, so the timestamp must be the signalled one.
    void readUriList(std::uint32_t timestamp);
    // Drops the request still unanswered, if any: its answer will not be signalled.
    void cancelRead();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    // A program took the drag selection at `timestamp` (X server time): a drag has begun.
    void ownerChanged(std::uint32_t timestamp);
    // The text/uri-list bytes of the drag asked for by the latest readUriList.
    void uriListRead(const QByteArray &uriList);

private:
    void handleSelectionNotify(std::uint32_t time, std::uint32_t property);
    void handlePropertyNewValue();
    // Reads the transfer property, deleting it, and appends its bytes. False when it is no
    // longer usable (gone, not 8-bit text, or beyond the size we accept).
    bool readProperty(QByteArray *into, std::uint32_t *type, bool *empty);
    void finishRead(bool delivered);

    xcb_connection_t *m_connection = nullptr;
    std::uint8_t m_xfixesFirstEvent = 0;
    // An unmapped window of ours that receives the selection's data in a property.
    std::uint32_t m_window = 0;
    std::uint32_t m_selectionAtom = 0;
    std::uint32_t m_uriListAtom = 0;
    std::uint32_t m_propertyAtom = 0;
    std::uint32_t m_incrAtom = 0;

    enum class Read { none, awaitingAnswer, incremental };
    Read m_read = Read::none;
    std::uint32_t m_readTimestamp = 0;
    QByteArray m_received;
};

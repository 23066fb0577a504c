#pragma once

#include <QObject>
#include <QStringList>

class LinkViewModel;
class QMimeData;

// Whether a drag of a file or web address is under way, which brings the drop zone into
// view, and the storing of what is dropped on it. One instance, shared by the drop panel,
// the zone and the drag watch.
class DragDropViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY isDraggingChanged)

public:
    // Posted by the drag watch's sensor when a drag carrying a file or web address enters it.
    static constexpr const char *dragDidStartNotification = "DragDidStartNotification";
    static constexpr const char *droppedLabel = "Dropped";

    explicit DragDropViewModel(QObject *parent = nullptr);

    bool isDragging() const { return m_isDragging; }

    // Both change the flag on a later turn of the event loop, never within the caller's step.
    void startDragging();
    void endDragging();

    // Stores every URL of the drop as a link labelled "Dropped" in the default category, in
    // order, each in its own step queued on the main thread. The URLs are read at once: the
    // data of a drop from another program is gone when the drop returns.
    void handleDrop(const QMimeData *mimeData, LinkViewModel *linkViewModel) const;

    // The URLs of a drag as their text/uri-list lines carry them, without comments. QUrl is
    // not used: it would rewrite them (lower-cased host, decoded escapes).
    static QStringList urlTexts(const QMimeData *mimeData);
    // The same from the text/uri-list bytes themselves.
    static QStringList urlTexts(const QByteArray &uriList);

signals:
    void isDraggingChanged();

private:
    void setDragging(bool dragging);

    bool m_isDragging = false;
};

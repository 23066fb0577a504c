/*
 * Keeps the dragging flag, which changes only through queued calls so listeners see it on a later
 * turn of the loop, and turns a drop's text/uri-list into one queued addLink call on the link view
 * model per URL.
 */
#include "shell/DragDropViewModel.h"

#include "library/LinkViewModel.h"

#include <QMimeData>

#include <optional>

DragDropViewModel::DragDropViewModel(QObject *parent)
    : QObject(parent)
{
}

void DragDropViewModel::startDragging()
{
    QMetaObject::invokeMethod(this, [this] { setDragging(true); }, Qt::QueuedConnection);
}

void DragDropViewModel::endDragging()
{
    QMetaObject::invokeMethod(this, [this] { setDragging(false); }, Qt::QueuedConnection);
}

void DragDropViewModel::setDragging(bool dragging)
{
    // A repeated value emits nothing, so isDraggingChanged fires only on a real change.
    if (m_isDragging == dragging)
        return;
    m_isDragging = dragging;
    emit isDraggingChanged();
}

void DragDropViewModel::handleDrop(const QMimeData *mimeData, LinkViewModel *linkViewModel) const
{
    Q_ASSERT(linkViewModel);
    // Read before anything is queued: each queued lambda carries its own copy of a URL string, not
    // the mime data.
    const QStringList urls = urlTexts(mimeData);
    for (const QString &url : urls) {
        // The link view model reports its own failures.
        QMetaObject::invokeMethod(
            linkViewModel,
            [linkViewModel, url] { linkViewModel->addLink(QString::fromLatin1(droppedLabel), url, std::nullopt); },
            Qt::QueuedConnection);
    }
}

QStringList DragDropViewModel::urlTexts(const QMimeData *mimeData)
{
    if (!mimeData)
        return {};
    return urlTexts(mimeData->data(QStringLiteral("text/uri-list")));
}

QStringList DragDropViewModel::urlTexts(const QByteArray &uriList)
{
    QStringList urls;
    // RFC 2483: one URL per CRLF-terminated line, lines starting with '#' are comments.
    for (const QByteArray &line : uriList.split('\n')) {
        const QByteArray url = line.trimmed();
        if (!url.isEmpty() && !url.startsWith('#'))
            urls.append(QString::fromUtf8(url));
    }
    return urls;
}

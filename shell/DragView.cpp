#include "shell/DragView.h"

#include "platform/NotificationCenter.h"
#include "shell/DragDropViewModel.h"

#include <QDragEnterEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>

DragView::DragView(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

LinkType DragView::linkType(const QString &url)
{
    if (QUrl(url).isLocalFile())
        return LinkType::file;
    // Matched against the whole text, case-sensitively: no port, no user, no query or
    // fragment straight after the host, lower-case scheme only.
    static const QRegularExpression webAddress(QRegularExpression::anchoredPattern(
        QStringLiteral("^((http|https)://)?([a-zA-Z0-9-]+\\.)+[a-zA-Z]{2,}(/.*)?$")));
    return webAddress.match(url).hasMatch() ? LinkType::url : LinkType::unknown;
}

bool DragView::noticeDraggedUrls(const QStringList &urls)
{
    if (urls.isEmpty())
        return false;
    const LinkType type = linkType(urls.last());
    if (type != LinkType::file && type != LinkType::url)
        return false;
    NotificationCenter::defaultCenter().post(QString::fromLatin1(DragDropViewModel::dragDidStartNotification));
    return true;
}

void DragView::paintEvent(QPaintEvent *)
{
    // Not fully transparent, so that the window is surely there for the drag to enter; a
    // compositor blends it away.
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), QColor(255, 255, 255, 1));
}

void DragView::dragEnterEvent(QDragEnterEvent *event)
{
    // Refusing the enter keeps every drop off the sensor.
    event->ignore();
    noticeDraggedUrls(DragDropViewModel::urlTexts(event->mimeData()));
}

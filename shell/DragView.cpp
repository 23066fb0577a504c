#include "shell/DragView.h"

#include "platform/DesktopCompositor.h"
#include "platform/NotificationCenter.h"
#include "shell/DragDropViewModel.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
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

void DragView::captureBackdrop()
{
    m_backdrop = QPixmap();
    if (DesktopCompositor::isRunning())
        return;
    const QRect area(mapToGlobal(QPoint(0, 0)), size());
    QScreen *screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QPoint onScreen = area.topLeft() - screen->geometry().topLeft();
    m_backdrop = screen->grabWindow(0, onScreen.x(), onScreen.y(), area.width(), area.height());
}

void DragView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_backdrop.isNull()) {
        painter.drawPixmap(rect(), m_backdrop);
        return;
    }
    // Not fully transparent, so that the window is surely there for the drag to enter.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), QColor(255, 255, 255, 1));
}

void DragView::dragEnterEvent(QDragEnterEvent *event)
{
    // Refusing the enter keeps every drop off the sensor.
    event->ignore();
    const QStringList urls = DragDropViewModel::urlTexts(event->mimeData());
    if (urls.isEmpty())
        return;
    const LinkType type = linkType(urls.last());
    if (type == LinkType::file || type == LinkType::url)
        NotificationCenter::defaultCenter().post(QString::fromLatin1(DragDropViewModel::dragDidStartNotification));
}

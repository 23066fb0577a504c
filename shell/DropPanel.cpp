/*
 * Places the drop zone's window once, at construction, near the lower left of the primary screen,
 * fills it with the drop view, and on each drag-start notification asks the shared model to start
 * dragging and brings the window to the front.
 */
#include "shell/DropPanel.h"

#include "platform/NotificationCenter.h"
#include "shell/DragDropViewModel.h"
#include "shell/DropView.h"

#include <QGuiApplication>
#include <QScreen>

DropPanel::DropPanel(DragDropViewModel *dragViewModel, LinkViewModel *linkViewModel)
    : FloatingPanel(panelSize)
    , m_dragViewModel(dragViewModel)
    , m_linkViewModel(linkViewModel)
{
    Q_ASSERT(m_dragViewModel && m_linkViewModel);
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    // E.g. a 1920×1080 primary screen at the origin gives x = 50 and y = 1080 − 50 − 160 = 870.
    move(primary.x() + screenMargin, primary.y() + primary.height() - screenMargin - panelSize.height());
    setupContent();
    NotificationCenter::defaultCenter().observe(QString::fromLatin1(DragDropViewModel::dragDidStartNotification),
                                                this, [this] { handleDragStarted(); });
}

void DropPanel::setupContent()
{
    m_dropView = new DropView(m_dragViewModel, m_linkViewModel, this);
    m_dropView->setGeometry(rect());
}

void DropPanel::handleDragStarted()
{
    m_dragViewModel->startDragging();
    show();
    raise();
}

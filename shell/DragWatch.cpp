#include "shell/DragWatch.h"

#include "platform/GlobalMouseMonitor.h"
#include "shell/DragDropViewModel.h"
#include "shell/DragPanel.h"
#include "shell/DropPanel.h"

#include <QCursor>
#include <QTimer>

DragWatch::DragWatch(DragPanel *dragPanel, DropPanel *dropPanel, QObject *parent)
    : QObject(parent)
    , m_dragPanel(dragPanel)
    , m_dropPanel(dropPanel)
{
}

bool DragWatch::setupMouseMonitors()
{
    Q_ASSERT(!m_mouseMonitor);
    m_mouseMonitor = new GlobalMouseMonitor(this);
    if (!m_mouseMonitor->available())
        return false;
    connect(m_mouseMonitor, &GlobalMouseMonitor::leftMouseDragged, this, &DragWatch::handleGlobalMouseDragged);
    connect(m_mouseMonitor, &GlobalMouseMonitor::leftMouseUp, this, &DragWatch::handleGlobalMouseUp);
    return true;
}

void DragWatch::handleGlobalMouseDragged()
{
    if (!m_dragPanel)
        return;
    // Placed once per gesture, centred where the pointer is at its first dragged event.
    if (!m_dragPanel->origin()) {
        const QPointF centre = QCursor::pos();
        const QSizeF size = m_dragPanel->size();
        m_dragPanel->setOrigin((centre - QPointF(size.width() * 0.5, size.height() * 0.5)).toPoint());
    }
    if (m_frontPending)
        return;
    m_frontPending = true;
    QMetaObject::invokeMethod(this, &DragWatch::orderSensorFront, Qt::QueuedConnection);
}

void DragWatch::orderSensorFront()
{
    m_frontPending = false;
    // A hide that ran since the dragged event wins.
    if (!m_dragPanel || !m_dragPanel->origin())
        return;
    m_dragPanel->show();
    m_dragPanel->raise();
}

void DragWatch::handleGlobalMouseUp()
{
    // Every mouse-up has its own hide; none is cancelled or moved.
    QTimer::singleShot(hideDelayMs, this, &DragWatch::hideDragAndDropPanels);
}

void DragWatch::hideDragAndDropPanels()
{
    if (m_dropPanel) {
        m_dropPanel->dragViewModel()->endDragging();
        m_dropPanel->hide();
    }
    if (m_dragPanel) {
        m_dragPanel->setOrigin(std::nullopt);
        m_dragPanel->hide();
    }
}

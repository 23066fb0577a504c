#include "shell/DragWatch.h"

#include "platform/DesktopCompositor.h"
#include "platform/DragSelectionWatch.h"
#include "platform/GlobalMouseMonitor.h"
#include "shell/DragDropViewModel.h"
#include "shell/DragPanel.h"
#include "shell/DragView.h"
#include "shell/DropPanel.h"

#include <QCursor>

DragWatch::DragWatch(DragPanel *dragPanel, DropPanel *dropPanel, QObject *parent, Schedule schedule)
    : QObject(parent)
    , m_dragPanel(dragPanel)
    , m_dropPanel(dropPanel)
    , m_schedule(schedule ? std::move(schedule) : DelayedCall::preciseTimer(this))
{
}

bool DragWatch::setupMouseMonitors()
{
    Q_ASSERT(!m_mouseMonitor);
    m_mouseMonitor = new GlobalMouseMonitor(this);
    if (!m_mouseMonitor->available())
        return false;
    connect(m_mouseMonitor, &GlobalMouseMonitor::leftMouseDown, this, &DragWatch::handleGlobalMouseDown);
    connect(m_mouseMonitor, &GlobalMouseMonitor::leftMouseDragged, this, &DragWatch::handleGlobalMouseDragged);
    connect(m_mouseMonitor, &GlobalMouseMonitor::leftMouseUp, this, &DragWatch::handleGlobalMouseUp);
    m_selectionWatch = new DragSelectionWatch(this);
    connect(m_selectionWatch, &DragSelectionWatch::ownerChanged, this, &DragWatch::handleDragSelectionOwned);
    connect(m_selectionWatch, &DragSelectionWatch::uriListRead, this, &DragWatch::handleDraggedUriList);
    return true;
}

DragWatch::Sensing DragWatch::sensing()
{
    if (m_sensing == Sensing::undecided) {
        const bool bySelection = m_selectionWatch && m_selectionWatch->available() && !DesktopCompositor::isRunning();
        m_sensing = bySelection ? Sensing::selection : Sensing::sensor;
    }
    return m_sensing;
}

void DragWatch::handleGlobalMouseDown()
{
    // A source may take the drag selection before its first motion reaches us.
    m_gestureUnderWay = true;
    m_sensing = Sensing::undecided;
}

void DragWatch::handleGlobalMouseDragged()
{
    m_gestureUnderWay = true;
    if (sensing() != Sensing::sensor || !m_dragPanel)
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

void DragWatch::handleDragSelectionOwned(std::uint32_t timestamp)
{
    // Drags begun outside a gesture we follow (from our own windows, say) are not ours.
    if (!m_gestureUnderWay || sensing() != Sensing::selection)
        return;
    m_selectionWatch->readUriList(timestamp);
}

void DragWatch::handleDraggedUriList(const QByteArray &uriList)
{
    if (!m_gestureUnderWay || m_sensing != Sensing::selection)
        return;
    DragView::noticeDraggedUrls(DragDropViewModel::urlTexts(uriList));
}

void DragWatch::handleGlobalMouseUp()
{
    m_gestureUnderWay = false;
    m_sensing = Sensing::undecided;
    // A read still under way belongs to a drag that has ended.
    if (m_selectionWatch)
        m_selectionWatch->cancelRead();
    if (m_dragPanel)
        m_dragPanel->letInputThrough();
    // Every mouse-up has its own hide; none is cancelled or moved.
    m_schedule(std::chrono::milliseconds(hideDelayMs), [watch = QPointer<DragWatch>(this)] {
        if (watch)
            watch->hideDragAndDropPanels();
    });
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

#include "shell/DragPanel.h"

#include "shell/DragView.h"

DragPanel::DragPanel()
    : FloatingPanel(panelSize)
    , m_dragView(new DragView(this))
{
    m_dragView->setGeometry(rect());
}

void DragPanel::setOrigin(const std::optional<QPoint> &origin)
{
    m_origin = origin;
    if (!origin)
        return;
    move(*origin);
    if (!isVisible())
        m_dragView->captureBackdrop();
}

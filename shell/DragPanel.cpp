#include "shell/DragPanel.h"

#include "shell/DragView.h"

DragPanel::DragPanel()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_dragView(new DragView(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(panelSize);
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

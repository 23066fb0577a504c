#include "shell/DragPanel.h"

#include "shell/DragView.h"

#include <QWindow>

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
    setTransparentForInput(false);
    move(*origin);
}

void DragPanel::letInputThrough()
{
    setTransparentForInput(true);
}

void DragPanel::setTransparentForInput(bool transparent)
{
    // On the native window only: changing the widget's flags would hide and recreate it.
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowTransparentForInput, transparent);
}

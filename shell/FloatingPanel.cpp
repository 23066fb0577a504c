/*
 * Builds a fixed-size, frameless, always-on-top tool window that never takes focus, bypasses X11
 * window management, and is translucent.
 */
#include "shell/FloatingPanel.h"

FloatingPanel::FloatingPanel(const QSize &size)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                           | Qt::X11BypassWindowManagerHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size);
}

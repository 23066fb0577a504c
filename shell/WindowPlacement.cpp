#include "shell/WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

void WindowPlacement::orderFront(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
}

QPoint WindowPlacement::centered(const QSize &size)
{
    const QRect available = screenAt(QCursor::pos())->availableGeometry();
    return available.topLeft() + QPoint((available.width() - size.width()) / 2, (available.height() - size.height()) / 2);
}

QScreen *WindowPlacement::screenAt(const QPoint &point)
{
    QScreen *screen = QGuiApplication::screenAt(point);
    return screen ? screen : QGuiApplication::primaryScreen();
}

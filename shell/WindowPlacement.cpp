#include "shell/WindowPlacement.h"

#include "platform/Workspaces.h"
#include "shell/FrameInsideScreen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The window made no larger than the area leaves room for, where its limits allow.
void fitSize(QWidget *window, const QMargins &margins, const QRect &area)
{
    const QSize room = area.size().shrunkBy(margins);
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
}

} // namespace

void WindowPlacement::orderFront(QWidget *window)
{
    // The native window exists before it is first shown, so that it asks for every workspace
    // from the start.
    window->winId();
    Workspaces::bringToCurrent(window->windowHandle());
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
}

void WindowPlacement::center(QWidget *window)
{
    const QRect area = screenAt(QCursor::pos())->availableGeometry();
    const QMargins margins = frameMargins(window);
    fitSize(window, margins, area);
    const QSize frame = window->size().grownBy(margins);
    window->move(area.topLeft() + QPoint((area.width() - frame.width()) / 2, (area.height() - frame.height()) / 2));
    keepInside(window, area);
    FrameInsideScreen::watch(window);
}

void WindowPlacement::keepInside(QWidget *window, const QRect &area)
{
    const QMargins margins = frameMargins(window);
    fitSize(window, margins, area);
    const QRect frame(window->frameGeometry().topLeft(), window->size().grownBy(margins));
    // The lower bound wins where the frame is wider or taller than the area.
    window->move(qMax(area.left(), qMin(frame.left(), area.right() + 1 - frame.width())),
                 qMax(area.top(), qMin(frame.top(), area.bottom() + 1 - frame.height())));
}

QMargins WindowPlacement::frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

QScreen *WindowPlacement::screenAt(const QPoint &point)
{
    QScreen *screen = QGuiApplication::screenAt(point);
    return screen ? screen : QGuiApplication::primaryScreen();
}

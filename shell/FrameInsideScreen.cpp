/*
 * Attaches one watcher to a window as its child object. The watcher filters the window's move and
 * resize events. Whenever the frame margins differ from the last ones seen, it pulls the window
 * back inside its screen's available area.
 */
#include "shell/FrameInsideScreen.h"

#include "shell/WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

FrameInsideScreen::FrameInsideScreen(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

void FrameInsideScreen::watch(QWidget *window)
{
    // Checking the direct children makes a repeated watch on the same window do nothing.
    if (!window->findChild<FrameInsideScreen *>(QString(), Qt::FindDirectChildrenOnly))
        new FrameInsideScreen(window);
}

bool FrameInsideScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // Each frame change moves the window at most once.
        const QMargins margins = WindowPlacement::frameMargins(m_window);
        // Only a new frame counts: where the user moves the window afterwards is theirs.
        if (margins != m_frame) {
            m_frame = margins;
            WindowPlacement::keepInside(m_window, m_window->screen()->availableGeometry());
        }
    }
    return QObject::eventFilter(watched, event);
}

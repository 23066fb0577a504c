#pragma once

#include <QMargins>
#include <QObject>

class QWidget;

// Keeps a placed window's frame inside the available area of its screen when the window
// system frames it: the frame's size is known only then, after the window was placed, and a
// title bar pushed off the screen could not be reached to move the window back.
class FrameInsideScreen : public QObject
{
    Q_OBJECT

public:
    // Watches the window, once: the watcher lives as long as the window.
    static void watch(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FrameInsideScreen(QWidget *window);

    QWidget *m_window;
    QMargins m_frame;
};

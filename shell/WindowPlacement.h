#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

// Where the shell's windows go and how they come forward.
class WindowPlacement
{
public:
    // Shows the window, restored if it was minimised, in front of the others, on the workspace
    // the user is on (and on all the others). Whether it takes the focus is the window's own
    // affair.
    static void orderFront(QWidget *window);

    // Centres the window's frame on the available area of the screen under the pointer (the
    // primary screen when none is), and keeps the frame inside that area then and once the
    // window system has put its frame around it (see FrameInsideScreen).
    static void center(QWidget *window);

    // Moves the window, and makes it smaller where it may be resized, so that its frame lies
    // inside the area, or at least its title bar does: a frame larger than the area keeps its
    // top left corner in it.
    static void keepInside(QWidget *window, const QRect &area);

    // What the window system adds around the window; nothing until it has framed it.
    static QMargins frameMargins(const QWidget *window);

    // The screen that holds the point, or the primary screen when none does.
    static QScreen *screenAt(const QPoint &point);
};

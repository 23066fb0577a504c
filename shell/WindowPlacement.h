#pragma once

#include <QPoint>
#include <QSize>

class QScreen;
class QWidget;

// Where the shell's windows go and how they come forward.
class WindowPlacement
{
public:
    // Shows the window, restored if it was minimised, in front of the others. Whether it
    // takes the focus is the window's own affair.
    static void orderFront(QWidget *window);

    // The top left corner that centres a window of this size on the available area of the
    // screen under the pointer (the primary screen when none is).
    static QPoint centered(const QSize &size);

    // The screen that holds the point, or the primary screen when none does.
    static QScreen *screenAt(const QPoint &point);
};

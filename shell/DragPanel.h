#pragma once

#include "shell/FloatingPanel.h"

#include <QPoint>
#include <QSize>

#include <optional>

class DragView;

// The drag watch's tiny sensor window. Placed once per gesture under the pointer and kept
// in front while the gesture lasts, so that a drag started in another program enters it.
// Nearly transparent, so it is only used where a compositor blends it away.
class DragPanel : public FloatingPanel
{
    Q_OBJECT

public:
    static constexpr QSize panelSize{45, 28};

    DragPanel();

    DragView *dragView() const { return m_dragView; }

    // Where the panel was placed for the current gesture; none between gestures.
    std::optional<QPoint> origin() const { return m_origin; }
    // Moves the panel there and lets it take input again (setting it), or only forgets the
    // place (none).
    void setOrigin(const std::optional<QPoint> &origin);

    // From the gesture's mouse-up on, presses and drags go to whatever lies beneath the panel,
    // though it stays shown until it is hidden: the next click of a double click must reach the
    // program under the pointer.
    void letInputThrough();

private:
    void setTransparentForInput(bool transparent);

    std::optional<QPoint> m_origin;
    DragView *m_dragView;
};

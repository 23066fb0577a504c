#pragma once

#include "shell/FloatingPanel.h"

#include <QPoint>
#include <QSize>

#include <optional>

class DragView;

// The drag watch's tiny sensor window. Placed once per gesture under the pointer and kept
// in front while the gesture lasts, so that a drag started in another program enters it.
class DragPanel : public FloatingPanel
{
    Q_OBJECT

public:
    static constexpr QSize panelSize{45, 28};

    DragPanel();

    DragView *dragView() const { return m_dragView; }

    // Where the panel was placed for the current gesture; none between gestures.
    std::optional<QPoint> origin() const { return m_origin; }
    // Moves the panel there (setting it), or only forgets the place (none).
    void setOrigin(const std::optional<QPoint> &origin);

private:
    std::optional<QPoint> m_origin;
    DragView *m_dragView;
};

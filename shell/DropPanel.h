#pragma once

#include "shell/FloatingPanel.h"

#include <QSize>

class DragDropViewModel;
class DropView;
class LinkViewModel;

// The floating window of the drop zone, fixed near the lower left corner of the primary
// screen. Comes to the front when the drag watch posts "DragDidStartNotification"; the drag
// watch hides it again after the mouse-up.
class DropPanel : public FloatingPanel
{
    Q_OBJECT

public:
    static constexpr QSize panelSize{110, 160};
    // From the left and bottom edges of the primary screen.
    static constexpr int screenMargin = 50;

    // Both must outlive the panel.
    DropPanel(DragDropViewModel *dragViewModel, LinkViewModel *linkViewModel);

    DragDropViewModel *dragViewModel() const { return m_dragViewModel; }
    DropView *dropView() const { return m_dropView; }

    void handleDragStarted();

private:
    void setupContent();

    DragDropViewModel *m_dragViewModel;
    LinkViewModel *m_linkViewModel;
    DropView *m_dropView = nullptr;
};

#pragma once

#include <QWidget>

class DragDropViewModel;
class LinkViewModel;
class SpringAnimation;

// The drop zone: a dashed rounded card with a document symbol and "Drop your link here".
// It springs from half size and transparent to full size while a drag is under way, shows a
// green check while a drag carrying URLs hovers over it, and stores what is dropped on it as
// "Dropped" links. Only the card takes drags, not the margin of the panel around it.
class DropView : public QWidget
{
    Q_OBJECT

public:
    DropView(DragDropViewModel *dragViewModel, LinkViewModel *linkViewModel, QWidget *parent = nullptr);

    // A drag is over the zone.
    bool isTargeted() const { return m_isTargeted; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void answerDrag(QDragMoveEvent *event);
    bool inZone(const QPointF &position) const;
    void animateDragging();
    void progressChanged();
    void setTargeted(bool targeted);
    void updateShape();
    QRectF zoneRect() const;
    qreal scale() const;

    DragDropViewModel *m_dragViewModel;
    LinkViewModel *m_linkViewModel;
    bool m_isTargeted = false;
    // 0: half size and transparent, 1: full size and opaque; the spring overshoots 1 a little.
    SpringAnimation *m_animation;
    // No compositor: the window is shaped to the zone instead of being translucent.
    bool m_shaped = false;
};

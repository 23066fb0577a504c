#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

class QScreen;

// Covers one screen with a frozen picture of it, on which the user drags a rectangle. The
// picture is held in device pixels; what the user picks is cut from it at that resolution.
class RegionPickerOverlay : public QWidget
{
    Q_OBJECT

public:
    // grab: the screen's picture in device pixels, its device pixel ratio set.
    RegionPickerOverlay(QScreen *screen, const QImage &grab);

    // The dragged rectangle in this window's coordinates; empty before a drag.
    QRectF selection() const;
    // The part of a picture at the given device pixel ratio that a rectangle in logical
    // coordinates covers, in the picture's device pixels.
    static QRect deviceRegion(const QRectF &logical, qreal devicePixelRatio, const QSize &deviceSize);

signals:
    // The picked part of the picture, in device pixels.
    void picked(const QImage &region);
    void cancelled();
    // The overlay is on screen for the first time.
    void shown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void paintHint(QPainter &painter);

    QImage m_grab;
    QPointF m_anchor;
    QPointF m_current;
    bool m_dragging = false;
    bool m_wasShown = false;
};

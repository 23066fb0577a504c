#pragma once

#include <QAbstractButton>
#include <QColor>

class QPainter;

// A round colour button: a circle filled with its colour under a thin gray outline. Tab reaches
// it and rings it; a click leaves the focus where it was.
class ColorDotButton : public QAbstractButton
{
    Q_OBJECT

public:
    ColorDotButton(int diameter, qreal outlineOpacity, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A circle of the given diameter centred in bounds, filled, with a 1-pixel outline in the
    // system gray at the given opacity.
    static void paintDot(QPainter &painter, const QRectF &bounds, qreal diameter, const QColor &fill,
                         qreal outlineOpacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_diameter;
    qreal m_outlineOpacity;
    QColor m_color;
};

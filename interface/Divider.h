#pragma once

#include <QWidget>

// A thin horizontal rule between sections, in the palette's text colour at low opacity, so
// that it reads on light and dark backgrounds alike and follows a palette change.
class Divider : public QWidget
{
    Q_OBJECT

public:
    explicit Divider(QWidget *parent = nullptr);

    QColor color() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

#pragma once

#include <QAbstractButton>

class QVariantAnimation;

// The sort button: the up-and-down arrows in indigo, upright while the list runs oldest first
// and turned half a turn while it runs newest first, turning with the ease-in-out animation
// whenever the order changes. Tab reaches it and rings it; a click leaves the focus where it was.
class SortOrderButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SortOrderButton(QWidget *parent = nullptr);

    void setAscending(bool ascending);
    // The arrows' present angle in degrees, and the one they are turning to: 0 or 180.
    qreal angle() const { return m_angle; }
    qreal targetAngle() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *m_turn;
    qreal m_angle = 0.0;
    bool m_ascending = true;
};

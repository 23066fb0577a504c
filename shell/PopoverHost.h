#pragma once

#include "shell/ScreenFactories.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

// The popover under the tray icon: a frameless pop-up of 500 by 400 that hosts the popover
// screen, built once and shown any number of times. A click outside closes it.
class PopoverHost : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize contentSize{500, 400};

    PopoverHost(const ScreenFactories::Factory &makeScreen, const Environment &env);

    QWidget *screen() const { return m_screen; }

    // Shows the popover below the icon, or at the pointer when the tray gives no geometry, and
    // whole on one screen. Does nothing when the press that led here was the one that just
    // closed the popover, so that a click on the icon closes it without reopening it.
    void showBelow(const QRect &iconGeometry);

    // Where the popover goes: centred below the anchor (the icon, or the pointer when the icon
    // has no geometry), above it when there is no room below, and moved inside the screen's
    // available area.
    static QPoint placement(const QRect &iconGeometry, const QPoint &pointer, const QSize &size,
                            const QRect &available);

    // How long after an outside press closed the popover a click on the icon still counts as
    // that same press.
    static constexpr int closingPressMs = 400;
    // The hairline around the screen.
    static constexpr int edgeWidth = 1;

signals:
    // A press outside closed the popover. That press reaches nothing else, whatever lies there.
    void closedByPress(const QPoint &globalPosition, Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_screen;
    void forgetClosingPress();

    QPoint m_closingPress;
    quint64 m_closingPressTimestamp = 0;
    QElapsedTimer m_closingPressTime;
};

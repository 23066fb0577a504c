#include "shell/PopoverHost.h"

#include "interface/SystemColors.h"
#include "shell/WindowPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

PopoverHost::PopoverHost(const ScreenFactories::Factory &makeScreen, const Environment &env)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
{
    setFixedSize(contentSize);
    m_screen = ScreenFactories::host(makeScreen, env, this);
    // A hairline edge keeps the pop-up apart from a window of the same colour behind it; no
    // shadow marks it where no compositor runs.
    layout()->setContentsMargins(edgeWidth, edgeWidth, edgeWidth, edgeWidth);
}

void PopoverHost::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(SystemColors::outline(palette()), edgeWidth));
    painter.setBrush(palette().window());
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void PopoverHost::showBelow(const QRect &iconGeometry)
{
    if (m_closingPressTime.isValid()) {
        const bool sameClick = m_closingPressTime.elapsed() < closingPressMs
                               && (!iconGeometry.isValid() || iconGeometry.contains(m_closingPress));
        forgetClosingPress();
        if (sameClick)
            return;
    }
    const QPoint pointer = QCursor::pos();
    const QPoint anchor = iconGeometry.isValid() ? iconGeometry.center() : pointer;
    move(placement(iconGeometry, pointer, size(), WindowPlacement::screenAt(anchor)->availableGeometry()));
    show();
}

QPoint PopoverHost::placement(const QRect &iconGeometry, const QPoint &pointer, const QSize &size,
                              const QRect &available)
{
    const QRect anchor = iconGeometry.isValid() ? iconGeometry : QRect(pointer, QSize(1, 1));
    int x = anchor.center().x() - size.width() / 2;
    int y = anchor.bottom() + 1;
    if (y + size.height() > available.bottom() + 1 && anchor.top() - size.height() >= available.top())
        y = anchor.top() - size.height();
    // Inside the available area; where it is too small, the top left corner stays visible.
    x = qMax(available.left(), qMin(x, available.right() + 1 - size.width()));
    y = qMax(available.top(), qMin(y, available.bottom() + 1 - size.height()));
    return {x, y};
}

void PopoverHost::mousePressEvent(QMouseEvent *event)
{
    // A press outside closes the pop-up; remember it, since the same press may reach the tray
    // icon next and must not open the popover again. Any later press or key is another gesture
    // and ends that: a user who closes the popover, works the menu and clicks the icon again at
    // once gets the popover, however soon that comes.
    if (!rect().contains(event->position().toPoint())) {
        m_closingPress = event->globalPosition().toPoint();
        m_closingPressTimestamp = event->timestamp();
        m_closingPressTime.start();
        qApp->installEventFilter(this);
        QWidget::mousePressEvent(event);
        emit closedByPress(event->globalPosition().toPoint(), event->button());
        return;
    }
    QWidget::mousePressEvent(event);
}

bool PopoverHost::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress)
        && static_cast<QInputEvent *>(event)->timestamp() != m_closingPressTimestamp)
        forgetClosingPress();
    return QWidget::eventFilter(watched, event);
}

void PopoverHost::forgetClosingPress()
{
    m_closingPressTime.invalidate();
    qApp->removeEventFilter(this);
}

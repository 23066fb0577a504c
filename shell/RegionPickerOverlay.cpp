/*
 * Shows one screen's frozen grab at full size, dims everything outside the dragged rectangle and
 * tracks a left-button drag from press to release. On release, the logical selection is scaled by
 * the grab's device pixel ratio, and the overlay emits picked with that part of the grab. A click,
 * a short drag or an empty region emits cancelled, as do other buttons and Escape. The first paint
 * queues shown exactly once, so the owner can take the keyboard once the window is visible.
 */
#include "shell/RegionPickerOverlay.h"

#include "interface/SystemColors.h"
#include "interface/SystemFonts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyleHints>

namespace {

const QColor dimming(0, 0, 0, 110);
const QString hint = QStringLiteral("Drag a rectangle around the QR code. Esc cancels.");

}

RegionPickerOverlay::RegionPickerOverlay(QScreen *screen, const QImage &grab)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
    , m_grab(grab)
{
    Q_ASSERT(screen && !grab.isNull());
    // Every paint covers the whole window with the grab, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(QStringLiteral("Tovik QR scan"));
    setCursor(Qt::CrossCursor);
    setScreen(screen);
    setGeometry(screen->geometry());
}

QRectF RegionPickerOverlay::selection() const
{
    // Before any press, anchor and current are both the origin, and nothing is selected.
    if (!m_dragging && m_anchor == m_current)
        return QRectF();
    // normalized lets the drag run in any direction; the result is clipped to the window.
    return QRectF(m_anchor, m_current).normalized().intersected(QRectF(rect()));
}

QRect RegionPickerOverlay::deviceRegion(const QRectF &logical, qreal devicePixelRatio, const QSize &deviceSize)
{
    // At ratio 2, the logical rect (10.25, 5, 20×10) becomes (20.5, 10, 40×20). toAlignedRect
    // widens that to (20, 10, 41×20), the smallest whole-pixel rectangle holding it, and the
    // result is then clipped to the picture.
    const QRectF device(logical.topLeft() * devicePixelRatio, logical.size() * devicePixelRatio);
    return device.toAlignedRect().intersected(QRect(QPoint(0, 0), deviceSize));
}

void RegionPickerOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_grab);

    const QRectF picked = selection();
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    if (!picked.isEmpty()) {
        QPainterPath inside;
        inside.addRect(picked);
        // The selection is cut out of the dimmed area, so it shows the grab at full brightness.
        outside = outside.subtracted(inside);
    }
    painter.fillPath(outside, dimming);
    if (!picked.isEmpty()) {
        // Width 0 draws a cosmetic line one device pixel wide.
        QPen pen(SystemColors::blue(), 0);
        painter.setPen(pen);
        // Pulling the right and bottom edges in by one device pixel keeps the whole outline inside
        // the selection.
        painter.drawRect(picked.adjusted(0, 0, -1.0 / devicePixelRatioF(), -1.0 / devicePixelRatioF()));
    } else {
        paintHint(painter);
    }

    // Reported once this first picture is on its way to the screen, not from inside the paint.
    if (!m_wasShown) {
        m_wasShown = true;
        QMetaObject::invokeMethod(this, &RegionPickerOverlay::shown, Qt::QueuedConnection);
    }
}

// A capsule at the top of the screen that says what to do until the user starts dragging.
void RegionPickerOverlay::paintHint(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = SystemFonts::font(this->font(), 14, QFont::Medium);
    const QFontMetrics metrics(font);
    const QSize text = metrics.size(Qt::TextSingleLine, hint);
    // The 32 adds 16 pixels of padding on each side, and the 20 adds 10 above and below; the
    // capsule is centred across the width, 48 pixels from the top.
    const QRectF capsule(QPointF((width() - text.width() - 32) / 2.0, 48), QSizeF(text.width() + 32, text.height() + 20));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 170));
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(capsule, Qt::AlignCenter, hint);
}

void RegionPickerOverlay::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        emit cancelled();
        return;
    }
    // Anchor and current start equal, so the drag grows from a single point.
    m_anchor = m_current = event->position();
    m_dragging = true;
    update();
}

void RegionPickerOverlay::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_current = event->position();
    update();
}

void RegionPickerOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_current = event->position();
    m_dragging = false;
    // A click, or a twitch of the hand during one, picks nothing.
    if ((m_current - m_anchor).manhattanLength() < QGuiApplication::styleHints()->startDragDistance()) {
        emit cancelled();
        return;
    }
    const QRect region = deviceRegion(selection(), m_grab.devicePixelRatio(), m_grab.size());
    // Empty when the scaled rectangle falls outside the grab after clipping.
    if (region.isEmpty()) {
        emit cancelled();
        return;
    }
    QImage picture = m_grab.copy(region);
    // A ratio of 1 makes the cut image's logical size equal its device-pixel size.
    picture.setDevicePixelRatio(1.0);
    emit picked(picture);
}

void RegionPickerOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit cancelled();
        return;
    }
    QWidget::keyPressEvent(event);
}

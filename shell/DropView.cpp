/*
 * Draws the drop zone as a rounded dashed card that springs from half size to full while the
 * shared model reports a drag, and takes URL drops that land on the card. Without a compositor, a
 * mask cuts the window to the card's scaled outline; with one, the card fades in. While a drag
 * hovers over the card, a green check is drawn at full size, and a drop there is copied and passed
 * to the model's handleDrop.
 */
#include "shell/DropView.h"

#include "interface/Icons.h"
#include "interface/SpringAnimation.h"
#include "interface/SystemColors.h"
#include "interface/SystemFonts.h"
#include "platform/DesktopCompositor.h"
#include "shell/DragDropViewModel.h"

#include <QBitmap>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace {

// Centred in the 110 × 160 panel, the card leaves a 5 px margin on every side.
constexpr QSizeF zoneSize(100, 150);
constexpr qreal inset = 16;
constexpr qreal spacing = 12;
constexpr qreal cornerRadius = 12;
constexpr qreal strokeWidth = 2;
constexpr int symbolSize = 32;
constexpr int checkSize = 30;
constexpr qreal hiddenScale = 0.5;

QPainterPath zonePath(const QRectF &zone)
{
    QPainterPath path;
    path.addRoundedRect(zone, cornerRadius, cornerRadius);
    return path;
}

// 6 points drawn, 6 left out; Qt counts dashes in pen widths.
QPen dashedPen(const QColor &color)
{
    QPen pen(color, strokeWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    pen.setDashPattern({6 / strokeWidth, 6 / strokeWidth});
    pen.setDashOffset(0);
    return pen;
}

} // namespace

DropView::DropView(DragDropViewModel *dragViewModel, LinkViewModel *linkViewModel, QWidget *parent)
    : QWidget(parent)
    , m_dragViewModel(dragViewModel)
    , m_linkViewModel(linkViewModel)
    , m_animation(new SpringAnimation(Spring(0.3, 0.7), [this](qreal) { progressChanged(); }, this))
{
    Q_ASSERT(m_dragViewModel && m_linkViewModel);
    setAcceptDrops(true);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(m_dragViewModel, &DragDropViewModel::isDraggingChanged, this, &DropView::animateDragging);
}

void DropView::animateDragging()
{
    // The panel is hidden as the drag ends: nobody would see the zone shrink, and the next
    // appearance starts from half size and transparent again.
    if (!m_dragViewModel->isDragging() && !isVisible()) {
        m_animation->jumpTo(0.0);
        return;
    }
    m_animation->animateTo(m_dragViewModel->isDragging() ? 1.0 : 0.0);
}

void DropView::progressChanged()
{
    updateShape();
    update();
}

// Reshapes as well, because a targeted card adds its full-size outline to the mask.
void DropView::setTargeted(bool targeted)
{
    if (m_isTargeted == targeted)
        return;
    m_isTargeted = targeted;
    updateShape();
    update();
}

QRectF DropView::zoneRect() const
{
    QRectF zone(QPointF(0, 0), zoneSize);
    zone.moveCenter(QRectF(rect()).center());
    return zone;
}

qreal DropView::scale() const
{
    // Maps progress 0..1 to 0.5..1; e.g. progress 0.4 gives 0.5 + 0.5 × 0.4 = 0.7.
    return hiddenScale + (1.0 - hiddenScale) * m_animation->progress();
}

void DropView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Whether a compositor runs may change between two drags.
    m_shaped = !DesktopCompositor::isRunning();
    // With a compositor the mask is cleared, so the whole panel shows and opacity does the fading.
    if (!m_shaped)
        window()->clearMask();
    updateShape();
}

void DropView::updateShape()
{
    if (!m_shaped)
        return;
    // The window keeps the zone's rounded outline (its stroke included) as its shape, as it
    // scales; what a compositor would fade in shows at once.
    QBitmap shape(window()->size());
    // color0 pixels are cut out of the window; only color1 pixels remain.
    shape.fill(Qt::color0);
    {
        QPainter painter(&shape);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::color1);
        // The mask is in window coordinates, so the zone is shifted by the view's offset inside
        // the window.
        const QPointF offset = mapTo(window(), QPointF(0, 0));
        // Half the stroke lies outside the path, so the outline is grown by 1 px on each side to
        // keep it.
        const qreal margin = strokeWidth / 2;
        const QRectF zone = zoneRect().translated(offset);
        // Scales about the zone's centre, the same way paintEvent scales the card.
        QTransform scaling;
        scaling.translate(zone.center().x(), zone.center().y());
        scaling.scale(scale(), scale());
        scaling.translate(-zone.center().x(), -zone.center().y());
        painter.drawPath(scaling.map(zonePath(zone.adjusted(-margin, -margin, margin, margin))));
        // The check is drawn at full size, so while the card is targeted the mask must also cover
        // the unscaled card.
        if (m_isTargeted)
            painter.drawPath(zonePath(zone.adjusted(-margin, -margin, margin, margin)));
    }
    window()->setMask(shape);
}

void DropView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF zone = zoneRect();
    const QColor background = palette().color(QPalette::Window);
    // A shaped window shows the card fully opaque and lets the mask do the appearing; otherwise
    // opacity follows progress, clamped into 0..1.
    const qreal opacity = m_shaped ? 1.0 : qBound(0.0, m_animation->progress(), 1.0);

    if (opacity > 0.0) {
        painter.save();
        painter.setOpacity(opacity);
        painter.translate(zone.center());
        painter.scale(scale(), scale());
        painter.translate(-zone.center());
        painter.fillPath(zonePath(zone), background);
        painter.strokePath(zonePath(zone), dashedPen(SystemColors::indigo()));

        const QRectF content = zone.adjusted(inset, inset, -inset, -inset);
        const QString text = QStringLiteral("Drop your link here");
        const QFont headline = SystemFonts::font(font(), 13, QFont::DemiBold);
        const QRectF textBounds = QFontMetricsF(headline).boundingRect(
            QRectF(0, 0, content.width(), content.height()), Qt::AlignHCenter | Qt::TextWordWrap, text);
        // Symbol, gap and wrapped text are centred together vertically in the inset content area.
        const qreal stackHeight = symbolSize + spacing + textBounds.height();
        const qreal top = content.center().y() - stackHeight / 2;
        // The symbol is rendered at the device ratio times the current scale, so it stays sharp
        // after the painter scales it.
        const qreal ratio = devicePixelRatioF() * scale();
        const QPixmap symbol =
            Icons::pixmap(QStringLiteral("arrow.down.doc"), SystemColors::indigo(), symbolSize, ratio);
        painter.drawPixmap(QRectF(content.center().x() - symbolSize / 2.0, top, symbolSize, symbolSize), symbol,
                           QRectF(symbol.rect()));
        painter.setFont(headline);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRectF(content.left(), top + symbolSize + spacing, content.width(), textBounds.height()),
                         Qt::AlignHCenter | Qt::TextWordWrap, text);
        painter.restore();
    }

    // The check is neither scaled, faded nor animated.
    if (m_isTargeted) {
        // Fills over the card so that the check replaces the scaled symbol and text.
        painter.fillPath(zonePath(zone), background);
        const QRectF check(zone.center().x() - checkSize / 2.0, zone.center().y() - checkSize / 2.0, checkSize,
                           checkSize);
        const QPixmap symbol =
            Icons::pixmap(QStringLiteral("checkmark.circle"), SystemColors::green(), checkSize, devicePixelRatioF());
        painter.drawPixmap(check, symbol, QRectF(symbol.rect()));
        painter.strokePath(zonePath(zone), dashedPen(SystemColors::green()));
    }
}

void DropView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // A drag carrying URLs is followed wherever it enters, the margin included: only then do
    // its moves reach the zone, and they say where a drop may land.
    answerDrag(event);
    event->accept();
}

void DropView::dragMoveEvent(QDragMoveEvent *event)
{
    answerDrag(event);
}

void DropView::answerDrag(QDragMoveEvent *event)
{
    // Only the full-size card takes a drop; e.g. a pointer at (2, 2) is in the margin, so the drag
    // is refused there but still followed.
    const bool taken = event->mimeData()->hasUrls() && inZone(event->position());
    setTargeted(taken);
    if (!taken) {
        event->ignore();
        return;
    }
    // A move would let some file managers delete the source.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

bool DropView::inZone(const QPointF &position) const
{
    // The card at its full size; the panel's margin around it takes nothing.
    return zonePath(zoneRect()).contains(position);
}

void DropView::dragLeaveEvent(QDragLeaveEvent *)
{
    setTargeted(false);
}

void DropView::dropEvent(QDropEvent *event)
{
    // Cleared before any check, so the check never stays up after a drop, whether or not the drop
    // is taken.
    setTargeted(false);
    if (!event->mimeData()->hasUrls() || !inZone(event->position())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Called only after the drop is accepted; handleDrop reads the URLs at once and queues their
    // storing.
    m_dragViewModel->handleDrop(event->mimeData(), m_linkViewModel);
}

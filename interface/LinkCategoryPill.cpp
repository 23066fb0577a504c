/*
 * Paints a category tag as a rounded rectangle filled with the category colour at reduced opacity,
 * with the label on top. setCategory asks for a new layout only when the label changes, since only
 * the label sets the size. The size hints measure the label in the widget's font plus fixed
 * padding. The minimum lets the pill shrink to about three ellipses, and paintEvent elides the
 * label only when it truly overflows.
 */
#include "interface/LinkCategoryPill.h"

#include "interface/FocusRing.h"
#include "interface/ReturnKeyClick.h"
#include "interface/SystemColors.h"
#include "interface/SystemFonts.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 4;
constexpr qreal cornerRadius = 6;
constexpr float fillOpacity = 0.2f;

} // namespace

LinkCategoryPill::LinkCategoryPill(QWidget *parent)
    : QAbstractButton(parent)
{
    setFont(SystemFonts::font(font(), 12, QFont::Medium));
    // NoFocus: a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    ReturnKeyClick::install(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LinkCategoryPill::setCategory(const QString &label, const QColor &color)
{
    // Nothing to redo when neither label nor colour changes.
    if (label == m_label && color == m_color)
        return;
    // A colour alone changes no size, so a repaint is enough.
    const bool resized = label != m_label;
    m_label = label;
    m_color = color;
    if (resized)
        updateGeometry();
    update();
}

QSize LinkCategoryPill::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(m_label))) + 2 * horizontalPadding,
            int(std::ceil(metrics.height())) + 2 * verticalPadding};
}

QSize LinkCategoryPill::minimumSizeHint() const
{
    const QFontMetricsF metrics(font());
    // The least width is the label's own, or three ellipsis widths if that is shorter, so a long
    // label can shrink to an ellipsis with room around it.
    const qreal shortest = std::min(metrics.horizontalAdvance(m_label), metrics.horizontalAdvance(QChar(0x2026)) * 3);
    return {int(std::ceil(shortest)) + 2 * horizontalPadding, int(std::ceil(metrics.height())) + 2 * verticalPadding};
}

void LinkCategoryPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    QColor background = m_color;
    // The fill's alpha is scaled from the colour's own: an opaque colour gives 0.2, one at 0.5
    // gives 0.1.
    background.setAlphaF(m_color.alphaF() * fillOpacity);
    painter.fillPath(shape, background);
    if (hasFocus())
        FocusRing::paint(painter, QRectF(rect()), cornerRadius, palette());
    painter.setPen(SystemColors::foreground(m_color, palette(), fillOpacity));
    // Only the sides are padded; the text is centred in the full height.
    const QRect textArea = rect().adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    // Elided only when it does not fit: the rounded measure of the size hint may fall a fraction
    // short of what elidedText counts.
    const QString shown = QFontMetricsF(font()).horizontalAdvance(m_label) <= textArea.width()
        ? m_label
        : fontMetrics().elidedText(m_label, Qt::ElideRight, textArea.width());
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

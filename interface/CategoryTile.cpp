/*
 * Draws one sidebar row and turns mouse, key and context-menu input into the row's two callbacks.
 * set stores the label, colour, selection and callbacks; the list calls it again each time it
 * reuses the row. paintEvent draws only from those fields. Mouse release and the activation keys
 * both go through tap. The preferred width follows the label's text; the minimum leaves room for
 * an ellipsis only, so a narrow sidebar elides the label.
 */
#include "interface/CategoryTile.h"

#include "interface/ColorDotButton.h"
#include "interface/FocusRing.h"
#include "interface/Icons.h"
#include "interface/SystemColors.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Left to right: an 8 px margin, a 12 px dot, a 4 px gap, the label and 8 px at the end. There are
// 8 px above and below the text.
constexpr int dotDiameter = 12;
constexpr int dotLeading = 8;
constexpr int spacing = 4;
constexpr int textPadding = 8;
constexpr int trailing = 8;
constexpr qreal cornerRadius = 8;

} // namespace

CategoryTile::CategoryTile(const QString &label, const QColor &color, bool isSelected, std::function<void()> onTap,
                           std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Neither clicks nor Tab focus the row; only an explicit setFocus from the list does.
    setFocusPolicy(Qt::NoFocus);
    set(label, color, isSelected, std::move(onTap), std::move(onDelete));
}

void CategoryTile::set(const QString &label, const QColor &color, bool isSelected, std::function<void()> onTap,
                       std::function<void()> onDelete)
{
    // Only a new label changes the size hint, so only then is the layout asked to recompute;
    // colour and selection need just a repaint.
    const bool relabelled = label != m_label;
    m_label = label;
    m_color = color;
    m_isSelected = isSelected;
    m_onTap = std::move(onTap);
    m_onDelete = std::move(onDelete);
    setAccessibleName(label);
    if (relabelled)
        updateGeometry();
    update();
}

QSize CategoryTile::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Example: font height 16 gives 32 px high; the width is 32 px plus the label's advance.
    return QSize(dotLeading + dotDiameter + spacing + metrics.horizontalAdvance(m_label) + trailing,
                 metrics.height() + 2 * textPadding);
}

QSize CategoryTile::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(dotLeading + dotDiameter + spacing + metrics.horizontalAdvance(QStringLiteral("…")) + trailing,
                 metrics.height() + 2 * textPadding);
}

void CategoryTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Focused, the highlight draws in a little, inside the ring.
    if (hasFocus())
        FocusRing::paint(painter, QRectF(rect()), cornerRadius, palette());
    if (m_isSelected) {
        const qreal inset = hasFocus() ? FocusRing::inset : 0;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius - inset,
                             cornerRadius - inset);
        painter.fillPath(shape, SystemColors::indigo());
    }
    // Vertically centred: a 32 px row puts the dot's top at 10.
    const QRectF dot(dotLeading, (height() - dotDiameter) / 2.0, dotDiameter, dotDiameter);
    ColorDotButton::paintDot(painter, dot, dotDiameter, m_color, 0.3);

    const int textLeft = dotLeading + dotDiameter + spacing;
    // Clamped to 0: the text starts at 24 and keeps 8 clear, so a row narrower than 32 px gets an
    // empty label area.
    const QRect textRect(textLeft, 0, std::max(0, width() - textLeft - trailing), height());
    const QString shown = QFontMetrics(font()).elidedText(m_label, Qt::ElideRight, textRect.width());
    // White on the indigo fill, otherwise the palette's window text colour.
    painter.setPen(m_isSelected ? QColor(Qt::white) : palette().color(QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

void CategoryTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The release taps only when the press began on this row.
    m_pressed = true;
    event->accept();
}

void CategoryTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    event->accept();
    // A click is a press and a release inside the row; dragging out of it cancels.
    if (rect().contains(event->position().toPoint()))
        tap();
}

// The local copy keeps the running callable alive if set replaces m_onTap meanwhile; an empty
// onTap does nothing.
void CategoryTile::tap()
{
    // The tap may rebuild the list, and with it this row's action.
    if (const std::function<void()> onTap = m_onTap)
        onTap();
}

void CategoryTile::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool activates = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // The keypad modifier is ignored so keypad Enter counts. Any other modifier, e.g.
    // Shift+Return, goes to the base class.
    if (!activates || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // Held down, the key taps once.
    if (!event->isAutoRepeat())
        tap();
}

void CategoryTile::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // Accepted even without a menu, so the event does not travel on to the parent.
    if (!m_onDelete)
        return;
    auto *menu = new QMenu(this);
    // A fresh menu each time, freed when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *remove = menu->addAction(Icons::icon(QStringLiteral("trash"), SystemColors::red()), QStringLiteral("Delete"));
    // The action deletes the category the row showed when the menu opened.
    connect(remove, &QAction::triggered, this, [onDelete = m_onDelete] { onDelete(); });
    // popup returns at once, so the list may rebuild this row while the menu is open; that is why
    // the callback was copied.
    menu->popup(event->globalPos());
}

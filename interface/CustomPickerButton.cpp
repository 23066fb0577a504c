/*
 * Paints a picker's face: the shared field frame, the title left-aligned and elided, and a chevron
 * at the right end. The size hints and paintEvent share one horizontal layout: padding, text, an
 * 8-pixel gap, a 12-pixel chevron, padding. setTitle keeps the drawn title and the accessible text
 * apart and asks for a new layout and repaint.
 */
#include "interface/CustomPickerButton.h"

#include "interface/FieldFrame.h"
#include "interface/Icons.h"
#include "interface/Mnemonics.h"
#include "interface/ReturnKeyClick.h"
#include "interface/SystemColors.h"

#include <QPainter>

namespace {

constexpr int chevronSize = 12;
constexpr int chevronSpacing = 8;

}

CustomPickerButton::CustomPickerButton(QWidget *parent)
    : QPushButton(parent)
{
    // Tab focuses it but a click does not.
    setFocusPolicy(Qt::TabFocus);
    ReturnKeyClick::install(this);
}

void CustomPickerButton::setTitle(const QString &title)
{
    m_title = title;
    // The button's own text serves accessibility only; it must not make a mnemonic of an "&".
    setText(withoutMnemonics(title));
    // The width hint depends on the title, so the layout must ask again.
    updateGeometry();
    update();
}

QSize CustomPickerButton::sizeHint() const
{
    const int padding = FieldFrame::padding;
    const QFontMetrics metrics = fontMetrics();
    // The full title, unelided, plus the fixed parts; the height is the shared field height.
    return {padding + metrics.horizontalAdvance(m_title) + chevronSpacing + chevronSize + padding,
            FieldFrame::height(metrics)};
}

QSize CustomPickerButton::minimumSizeHint() const
{
    const int padding = FieldFrame::padding;
    // Leaves room for three ellipsis characters, so an elided title still shows something.
    return {padding + fontMetrics().horizontalAdvance(QChar(0x2026)) * 3 + chevronSpacing + chevronSize + padding,
            sizeHint().height()};
}

void CustomPickerButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FieldFrame::paint(painter, rect(), palette(), hasFocus());

    const int padding = FieldFrame::padding;
    // A square right-aligned inside the padding and vertically centred.
    const QRect chevron(width() - padding - chevronSize, (height() - chevronSize) / 2, chevronSize, chevronSize);
    painter.drawPixmap(chevron, Icons::pixmap(QStringLiteral("chevron.down"), SystemColors::secondaryLabel(palette()),
                                              chevronSize, devicePixelRatioF()));

    // From the left padding up to the gap before the chevron.
    const QRect textArea(padding, 0, chevron.left() - chevronSpacing - padding, height());
    painter.setPen(palette().color(QPalette::ButtonText));
    // A title too long for the area is cut at its end with an ellipsis.
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     fontMetrics().elidedText(m_title, Qt::ElideRight, textArea.width()));
}

/*
 * Paints a rounded, colour-filled button whose size follows its title and symbol. contentSize
 * measures the title and symbol side by side. sizeHint adds the padding to that, caps the width at
 * the limit derived from the constructor's width and raises the height to the given least height.
 * paintEvent fills the rounded shape, darkens it while pressed and draws the focus ring when
 * focused. It then centres the same content measured by contentSize, so measuring and drawing must
 * change together.
 */
#include "interface/CustomButton.h"

#include "interface/FocusRing.h"
#include "interface/Icons.h"
#include "interface/ReturnKeyClick.h"
#include "interface/SystemColors.h"
#include "interface/SystemFonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace {

constexpr int cornerRadius = 16;
constexpr int contentSpacing = 8;
constexpr float translucentFillOpacity = 0.3f;

int widthLimit(double width)
{
    // An infinite width, such as unbounded, lifts the limit. A finite one is rounded and never
    // negative: 100.4 becomes 100, and -5 becomes 0.
    return std::isfinite(width) ? qMax(0, qRound(width)) : QWIDGETSIZE_MAX;
}

}

CustomButton::CustomButton(ButtonType type, const std::optional<QString> &label, const std::optional<QString> &imageName,
                           double fontSize, double paddingVertical, double paddingHorizontal, double width,
                           double height, const QColor &color, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
    , m_type(type)
    , m_label(label)
    , m_imageName(imageName)
    , m_fontSize(fontSize)
    , m_paddingVertical(paddingVertical)
    , m_paddingHorizontal(paddingHorizontal)
    , m_height(height)
    , m_color(color)
{
    // Set here, and a host may override it afterwards.
    setFocusPolicy(Qt::NoFocus);
    ReturnKeyClick::install(this);
    setMaximumWidth(widthLimit(width));
    // Grows sideways up to the maximum width; the height stays at the size hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (m_label)
        setText(*m_label);
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

QColor CustomButton::foregroundColor() const
{
    return m_type == ButtonType::prominent ? QColor(Qt::white)
                                           : SystemColors::foreground(m_color, palette(), translucentFillOpacity);
}

QColor CustomButton::backgroundColor() const
{
    if (m_type == ButtonType::prominent)
        return m_color;
    QColor tinted = m_color;
    // The existing alpha is scaled, not replaced: 1.0 becomes 0.3, and 0.5 becomes 0.15.
    tinted.setAlphaF(tinted.alphaF() * translucentFillOpacity);
    return tinted;
}

QFont CustomButton::titleFont() const
{
    // The font size is rounded, at least 1.
    return SystemFonts::font(font(), qMax(1, qRound(m_fontSize)), QFont::Medium);
}

QSize CustomButton::contentSize() const
{
    const QFontMetrics metrics(titleFont());
    int width = 0;
    int height = 0;
    if (m_label) {
        width += metrics.horizontalAdvance(*m_label);
        height = metrics.height();
    }
    if (m_imageName) {
        const int symbol = qRound(m_fontSize);
        // The symbol is a square whose side is the rounded font size, and the gap comes only after
        // a title. Example: a 60-pixel title at size 14 gives 60 + 8 + 14 = 82 wide.
        width += (m_label ? contentSpacing : 0) + symbol;
        height = qMax(height, symbol);
    }
    return QSize(width, height);
}

QSize CustomButton::sizeHint() const
{
    const QSize content = contentSize();
    const int width = content.width() + 2 * qRound(m_paddingHorizontal);
    const int height = content.height() + 2 * qRound(m_paddingVertical);
    // Example: content 82 by 17 with padding 8 and 8 gives 98 by 33, and a least height of 44
    // raises it to 98 by 44.
    return QSize(qMin(width, maximumWidth()), qMax(height, qRound(m_height)));
}

QSize CustomButton::minimumSizeHint() const
{
    // The layout may not squeeze the button below its content and padding.
    return sizeHint();
}

void CustomButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Focused, the shape draws in a little, inside the ring.
    const qreal inset = hasFocus() ? FocusRing::inset : 0;
    if (hasFocus())
        FocusRing::paint(painter, QRectF(rect()), cornerRadius, palette());
    QPainterPath shape;
    // The radius shrinks by the same inset, so the shape stays concentric with the ring around it.
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius - inset,
                         cornerRadius - inset);
    QColor background = backgroundColor();
    if (isDown())
        background = background.darker(115);
    painter.fillPath(shape, background);
    // Clipped to the shape, so content wider than a capped button is cut at the rounded edge.
    painter.setClipPath(shape);

    const QSize content = contentSize();
    // The content is centred as one block. x may go negative when the block is wider than the
    // button, and the clip hides the overflow.
    qreal x = (width() - content.width()) / 2.0;
    const qreal centreY = height() / 2.0;
    const QColor foreground = foregroundColor();
    if (m_label) {
        painter.setFont(titleFont());
        painter.setPen(foreground);
        const int textWidth = QFontMetrics(titleFont()).horizontalAdvance(*m_label);
        painter.drawText(QRectF(x, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         *m_label);
        // The same gap contentSize counts between the title and the symbol.
        x += textWidth + contentSpacing;
    }
    if (m_imageName) {
        const int symbol = qRound(m_fontSize);
        // The symbol is centred vertically on the button's middle.
        painter.drawPixmap(QPointF(x, centreY - symbol / 2.0),
                           Icons::pixmap(*m_imageName, foreground, symbol, devicePixelRatioF()));
    }
}

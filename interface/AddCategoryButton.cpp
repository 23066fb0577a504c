/*
 * Draws and sizes the sidebar button that adds a category: a plus icon and the button's text,
 * centred together and tinted system blue. Each clicked signal asks the shared category view model
 * to add a category labelled "New Category". The button keeps no state of its own beyond the
 * environment it was given.
 */
#include "interface/AddCategoryButton.h"

#include "interface/FocusRing.h"
#include "interface/Icons.h"
#include "interface/ReturnKeyClick.h"
#include "interface/SystemColors.h"
#include "library/CategoryViewModel.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Layout in pixels: a 14 px icon, a 6 px gap before the text, and 8 px above and below the taller
// of icon and text.
constexpr int symbolSize = 14;
constexpr int spacing = 6;
constexpr int verticalPadding = 8;
constexpr qreal cornerRadius = 8;

} // namespace

AddCategoryButton::AddCategoryButton(const Environment &environment, QWidget *parent)
    : QAbstractButton(parent)
    , m_environment(environment)
{
    Q_ASSERT(m_environment.categoryViewModel);
    setText(QStringLiteral("New Category"));
    setFocusPolicy(Qt::TabFocus);
    ReturnKeyClick::install(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this,
            [this] { m_environment.categoryViewModel->addCategory(QStringLiteral("New Category")); });
}

QSize AddCategoryButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Example: text advance 90 and font height 16 give 14 + 6 + 90 = 110 wide and max(14, 16) + 2
    // × 8 = 32 high.
    return QSize(symbolSize + spacing + metrics.horizontalAdvance(text()),
                 std::max(symbolSize, metrics.height()) + 2 * verticalPadding);
}

QSize AddCategoryButton::minimumSizeHint() const
{
    // Equal to the hint, so a layout never squeezes the label.
    return sizeHint();
}

void AddCategoryButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (hasFocus())
        FocusRing::paint(painter, QRectF(rect()), cornerRadius, palette());
    // Set after the ring is drawn, so only the icon and text dim while pressed.
    if (isDown())
        painter.setOpacity(0.6);
    const QFontMetrics metrics(font());
    const int contentWidth = symbolSize + spacing + metrics.horizontalAdvance(text());
    // Icon and text are centred as one block: width 200 and content 110 give left = 45.
    const int left = (width() - contentWidth) / 2;
    const QColor tint = SystemColors::blue();
    painter.drawPixmap(QRect(left, (height() - symbolSize) / 2, symbolSize, symbolSize),
                       Icons::pixmap(QStringLiteral("plus"), tint, symbolSize, devicePixelRatioF()));
    painter.setPen(tint);
    painter.drawText(QRect(left + symbolSize + spacing, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}

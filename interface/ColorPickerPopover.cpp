/*
 * Builds a popup window with a centred title over a grid of round swatches, one per entry of
 * predefinedColors(), each emitting picked with its own palette row when clicked. popUp lays the
 * window out, places it under the anchor, moves it above the anchor when the screen has no room
 * below, and keeps it on the screen before showing it. paintEvent outlines the opaque background,
 * and hideEvent reports every hide as dismissed.
 */
#include "interface/ColorPickerPopover.h"

#include "interface/ColorDotButton.h"
#include "interface/SystemColors.h"
#include "interface/SystemFonts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int padding = 8;
constexpr int spacing = 8;

} // namespace

ColorPickerPopover::ColorPickerPopover(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    // Square and opaque: without a compositor a translucent window shows black corners.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setFixedWidth(popoverWidth);

    auto *title = new QLabel(QStringLiteral("Choose a color"), this);
    title->setFont(SystemFonts::font(title->font(), 13, QFont::DemiBold));
    title->setAlignment(Qt::AlignCenter);

    // As many columns as fit the swatches across the popover.
    const int available = popoverWidth - 2 * padding;
    // One gap fewer than swatches fits in a row, hence the extra spacing in the numerator.
    // Example: available = 200 - 16 = 184, and (184 + 8) / (30 + 8) = 5 columns, which take 5*30 +
    // 4*8 = 182 pixels. std::max keeps at least one column.
    m_columns = std::max(1, (available + spacing) / (swatchDiameter + spacing));
    auto *grid = new QGridLayout;
    grid->setSpacing(spacing);
    grid->setContentsMargins(padding, padding, padding, padding);
    grid->setAlignment(Qt::AlignHCenter);
    const QList<PaletteColor> &palette = predefinedColors();
    for (qsizetype i = 0; i < palette.size(); ++i) {
        const PaletteColor &row = palette.at(i);
        auto *swatch = new ColorDotButton(swatchDiameter, 0.3, this);
        swatch->setColor(row.color);
        swatch->setObjectName(row.hex);
        swatch->setAccessibleName(row.name);
        swatch->setToolTip(row.hex);
        // The row is captured by value, so each swatch emits its own palette entry after the loop
        // variable is gone.
        connect(swatch, &QAbstractButton::clicked, this, [this, row] { emit picked(row); });
        // Filled row by row: with 5 columns, swatch 7 lands in row 1, column 2.
        grid->addWidget(swatch, int(i) / m_columns, int(i) % m_columns, Qt::AlignCenter);
        m_swatches.append(swatch);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addLayout(grid);
}

void ColorPickerPopover::popUp(QWidget *anchor)
{
    // Laid out first, so width() and height() below are the real size, also on the first show.
    adjustSize();
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height() + 4));
    // Horizontally centred on the anchor's middle, 4 pixels below its bottom edge.
    QRect frame(QPoint(below.x() - width() / 2, below.y()), size());
    if (const QScreen *screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        // Above the anchor when there is no room below it; always inside the screen.
        if (frame.bottom() > room.bottom())
            frame.moveBottom(anchor->mapToGlobal(QPoint(0, -4)).y());
        // The upper bound is the last left edge at which the whole width still fits. std::max
        // keeps it at least room.left() when the popover is wider than the screen, because
        // std::clamp needs its low bound not above its high one.
        frame.moveLeft(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() - width() + 1)));
        frame.moveTop(std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - height() + 1)));
    }
    move(frame.topLeft());
    show();
}

void ColorPickerPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(SystemColors::outline(palette()));
    // Shrunk by one pixel so the 1-pixel pen's right and bottom lines fall inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ColorPickerPopover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Emitted from the hide itself, so a click outside, Escape and hide() all reach listeners the
    // same way.
    emit dismissed();
}

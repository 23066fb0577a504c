/*
 * Lays out plain text with QTextLayout at the widget's width and cuts the result to
 * m_maximumLines, with the last line taking the rest of the text, elided. shownLines serves
 * heightForWidth, sizeHint and paintEvent alike, so the height asked for and the lines drawn
 * always agree. resizeEvent records the height the actual width needs in m_heightAtWidth, and both
 * size hints then report at least that height. A font change drops that record until the next
 * resize.
 */
#include "interface/LineLimitedLabel.h"

#include "interface/SystemColors.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

LineLimitedLabel::LineLimitedLabel(const QString &text, int maximumLines, Style style, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_maximumLines(maximumLines)
    , m_style(style)
{
    Q_ASSERT(maximumLines > 0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets layouts that honour it give the label the height its wrapped lines
    // need.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

QStringList LineLimitedLabel::shownLines(int width) const
{
    QStringList lines;
    // A zero or negative width yields no lines; heightForWidth still reserves one.
    if (width <= 0)
        return lines;
    QTextLayout layout(m_text, font());
    QTextOption option;
    // A word wider than the line is broken anywhere, so no line overflows the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With maximumLines 2, the first line is taken as laid out and the second takes everything
        // left; with 1, the first line already does.
        if (lines.size() + 1 == m_maximumLines) {
            // The last line allowed takes whatever is left, elided.
            const QString rest = m_text.mid(line.textStart()).simplified();
            lines.append(fontMetrics().elidedText(rest, Qt::ElideRight, width));
            break;
        }
        // trimmed drops the space a wrap leaves at a line's end.
        lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int LineLimitedLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // Empty text still takes one line's height.
    const qsizetype count = qMax<qsizetype>(1, shownLines(width - margins.left() - margins.right()).size());
    // For example, 3 lines of 16.4-pixel spacing give 49.2, rounded up to 50, plus the top and
    // bottom margins.
    return int(std::ceil(count * QFontMetricsF(font()).lineSpacing())) + margins.top() + margins.bottom();
}

QSize LineLimitedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Wide enough to show the whole text on one line.
    const int width =
        int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text))) + margins.left() + margins.right();
    return {width, std::max(heightForWidth(width), m_heightAtWidth)};
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    const int oneLine = int(std::ceil(QFontMetricsF(font()).lineSpacing())) + margins.top() + margins.bottom();
    // Only the margins as the least width, so the label can narrow as far as the layout likes and
    // wrap into more lines instead.
    return {margins.left() + margins.right(), std::max(oneLine, m_heightAtWidth)};
}

void LineLimitedLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A window sizes itself from its children's hints, which know no width: once the width is
    // known, the lines it takes become the least height, and the window grows to show them.
    const int height = heightForWidth(width());
    // Only a changed height calls updateGeometry, so a resize that keeps the same line count does
    // not ask the layout again.
    if (height != m_heightAtWidth) {
        m_heightAtWidth = height;
        updateGeometry();
    }
}

void LineLimitedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The colour is chosen at paint time from the current palette.
    painter.setPen(m_style == Style::secondary ? SystemColors::secondaryLabel(palette())
                                               : palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    const QRect area = contentsRect();
    qreal y = area.top();
    for (const QString &line : shownLines(area.width())) {
        painter.drawText(QRectF(area.left(), y, area.width(), metrics.lineSpacing()),
                         int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine), line);
        y += metrics.lineSpacing();
    }
}

void LineLimitedLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // The stored height was measured in the old font; it is dropped, and the next resize
        // measures it again.
        m_heightAtWidth = 0;
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

/*
 * Measures and paints the toast capsule. setToast and setAvailableSize store their state, drop the
 * cached text layout and request a repaint. textLayout rebuilds that cache on demand, and also
 * when the font changes; capsuleSize, shownLines, sizeHint and paintEvent all read it. paintEvent
 * draws a cached blurred shadow, then the outlined rounded background, the success or error symbol
 * and the wrapped lines, centred vertically, all at the view's opacity.
 */
#include "interface/ToastView.h"

#include "interface/Icons.h"
#include "interface/SystemColors.h"
#include "interface/SystemFonts.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QtMath>

namespace {

constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 12;
constexpr int spacing = 12;
constexpr int cornerRadius = 12;
constexpr int symbolSize = 16;
constexpr int shadowBlur = 10;
constexpr int shadowOffsetY = 5;

// A soft shadow: the shape drawn in black, blurred by repeated box blurs.
QImage shadowImage(const QSize &size, const QRectF &shape, qreal ratio)
{
    // The image is sized in device pixels (size × ratio) and tagged with the ratio, so it is drawn
    // at logical size.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(shape, cornerRadius, cornerRadius);
        painter.fillPath(path, QColor(0, 0, 0, int(255 * 0.1)));
    }
    // Three box blurs of this radius approximate a Gaussian of the shadow's blur radius.
    const int radius = qMax(1, qRound(shadowBlur * ratio / 3.0));
    const int width = image.width();
    const int height = image.height();
    // Only the alpha channel is blurred; the colour is black everywhere and is written back at the
    // end.
    QList<int> alpha(qsizetype(width) * height);
    for (int y = 0; y < height; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[qsizetype(y) * width + x] = qAlpha(line[x]);
    }
    QList<int> scratch(alpha.size());
    const auto blurPass = [&](bool horizontal) {
        const int lines = horizontal ? height : width;
        const int length = horizontal ? width : height;
        for (int l = 0; l < lines; ++l) {
            const auto at = [&](int i) -> int & {
                return horizontal ? alpha[qsizetype(l) * width + i] : alpha[qsizetype(i) * width + l];
            };
            const auto out = [&](int i) -> int & {
                return horizontal ? scratch[qsizetype(l) * width + i] : scratch[qsizetype(i) * width + l];
            };
            // This is a sliding-window sum, with pixels outside the line counted as zero so the
            // edges fade out. Each step adds the entering pixel and drops the leaving one, so a
            // pass costs O(length) whatever the radius.
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < length) ? at(i) : 0;
            for (int i = 0; i < length; ++i) {
                out(i) = sum / (2 * radius + 1);
                const int leaving = i - radius;
                const int entering = i + radius + 1;
                sum += (entering < length ? at(entering) : 0) - (leaving >= 0 ? at(leaving) : 0);
            }
        }
        // Each line writes all of its entries to scratch, so after the swap the next pass reads
        // exactly this pass's output.
        alpha.swap(scratch);
    };
    for (int pass = 0; pass < 3; ++pass) {
        blurPass(true);
        blurPass(false);
    }
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgba(0, 0, 0, alpha[qsizetype(y) * width + x]);
    }
    return image;
}

}

ToastView::ToastView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void ToastView::setToast(const QString &message, ToastType type)
{
    // An unchanged message and type keep the cached layout and skip the repaint.
    if (m_message == message && m_type == type)
        return;
    m_message = message;
    m_type = type;
    m_layoutValid = false;
    update();
}

void ToastView::setOpacity(qreal opacity)
{
    // Values outside 0..1 are clamped before they are stored.
    opacity = qBound(0.0, opacity, 1.0);
    if (qFuzzyCompare(m_opacity, opacity))
        return;
    m_opacity = opacity;
    update();
}

QFont ToastView::messageFont() const
{
    return SystemFonts::font(font(), 14, QFont::Medium);
}

void ToastView::setAvailableSize(const QSize &available)
{
    if (m_available == available)
        return;
    m_available = available;
    m_layoutValid = false;
    update();
}

const ToastView::TextLayout &ToastView::textLayout() const
{
    const QFont font = messageFont();
    // The cache also depends on the font, since messageFont derives from the widget's current
    // font.
    if (m_layoutValid && m_layoutFont == font)
        return m_layout;

    const QFontMetricsF metrics(font);
    const qreal lineHeight = metrics.lineSpacing();
    // Text width is the room less the paddings, symbol and gap, at least 1: 400 px of room gives
    // 400 − 32 − 16 − 12 = 340.
    const int maxWidth = qMax(1, m_available.width() - 2 * horizontalPadding - symbolSize - spacing);
    // A height of 100 with a 17 px line spacing gives (100 − 24) / 17 = 4 lines; at least one line
    // is always allowed.
    const int maxLines = qMax(1, int((m_available.height() - 2 * verticalPadding) / lineHeight));

    // Line breaks of the message are kept; a line too long for the room wraps between words,
    // or anywhere when a single word (an address) is longer than the room.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    bool cut = false;
    // Carriage returns are dropped, so CRLF text splits into paragraphs the same way as LF text.
    const QStringList paragraphs = QString(m_message).remove(u'\r').split(u'\n');
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The limit is checked before a line is laid out, so the first line past maxLines is
            // discarded and marks the text as cut.
            if (lines.size() == maxLines) {
                cut = true;
                break;
            }
            line.setLineWidth(maxWidth);
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        if (cut)
            break;
    }
    if (cut)
        lines.last() = metrics.elidedText(lines.last().trimmed() + QChar(0x2026), Qt::ElideRight, maxWidth);

    qreal width = 0;
    for (const QString &line : std::as_const(lines))
        width = qMax(width, metrics.horizontalAdvance(line));
    // Width is the widest line rounded up and capped at maxWidth; height is the number of lines
    // times the line spacing.
    m_layout = TextLayout{lines, qMin(maxWidth, qCeil(width)), qCeil(lines.size() * lineHeight)};
    m_layoutFont = font;
    m_layoutValid = true;
    return m_layout;
}

QSize ToastView::capsuleSize() const
{
    const TextLayout &text = textLayout();
    // Short text still leaves room for the symbol, so a one-line capsule is at least 16 + 24 = 40
    // px tall.
    const int contentHeight = qMax(symbolSize, text.height);
    // A text width of 100 gives 16 + 16 + 12 + 100 + 16 = 160 px.
    return QSize(horizontalPadding + symbolSize + spacing + text.width + horizontalPadding,
                 verticalPadding + contentHeight + verticalPadding);
}

QStringList ToastView::shownLines() const
{
    return textLayout().lines;
}

QSize ToastView::sizeHint() const
{
    return capsuleSize() + QSize(2 * shadowMargin, 2 * shadowMargin);
}

void ToastView::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0.0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);

    const QRectF capsule = QRectF(rect()).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
    // The cache is keyed on the device-pixel size, so a resize or a ratio change redraws the
    // shadow, drawn shadowOffsetY lower than the capsule.
    if (m_shadow.size() != size() * devicePixelRatioF())
        m_shadow = shadowImage(size(), capsule.translated(0, shadowOffsetY), devicePixelRatioF());
    painter.drawImage(QPointF(0, 0), m_shadow);

    // The hairline sits on the capsule's edge: half a pixel in, so that it stays sharp.
    QPainterPath path;
    path.addRoundedRect(capsule.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    painter.fillPath(path, SystemColors::raisedBackground(palette()));
    painter.strokePath(path, QPen(SystemColors::outline(palette()), 1));

    const bool success = m_type == ToastType::success;
    const QPixmap symbol =
        Icons::pixmap(success ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"),
                      success ? SystemColors::green() : SystemColors::red(), symbolSize, devicePixelRatioF());
    const qreal symbolX = capsule.x() + horizontalPadding;
    // The symbol is centred vertically on the capsule.
    painter.drawPixmap(QPointF(symbolX, capsule.center().y() - symbolSize / 2.0), symbol);

    const TextLayout &text = textLayout();
    const QFontMetricsF metrics(messageFont());
    painter.setFont(messageFont());
    painter.setPen(palette().color(QPalette::WindowText));
    const qreal textX = symbolX + symbolSize + spacing;
    // The first baseline is the top of the text block (centre less half its height) plus the
    // ascent.
    qreal baseline = capsule.center().y() - text.height / 2.0 + metrics.ascent();
    for (const QString &line : text.lines) {
        painter.drawText(QPointF(textX, baseline), line);
        baseline += metrics.lineSpacing();
    }
}

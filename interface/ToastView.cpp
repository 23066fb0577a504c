#include "interface/ToastView.h"

#include "interface/Icons.h"
#include "interface/SystemColors.h"
#include "interface/SystemFonts.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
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
    if (m_message == message && m_type == type)
        return;
    m_message = message;
    m_type = type;
    update();
}

void ToastView::setOpacity(qreal opacity)
{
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

QSize ToastView::capsuleSize() const
{
    const QSize text = QFontMetrics(messageFont()).size(0, m_message);
    const int contentHeight = qMax(symbolSize, text.height());
    return QSize(horizontalPadding + symbolSize + spacing + text.width() + horizontalPadding,
                 verticalPadding + contentHeight + verticalPadding);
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

    const QRectF capsule(QPointF(shadowMargin, shadowMargin), capsuleSize());
    if (m_shadow.size() != size() * devicePixelRatioF())
        m_shadow = shadowImage(size(), capsule.translated(0, shadowOffsetY), devicePixelRatioF());
    painter.drawImage(QPointF(0, 0), m_shadow);

    QPainterPath path;
    path.addRoundedRect(capsule, cornerRadius, cornerRadius);
    painter.fillPath(path, palette().color(QPalette::Window));

    const bool success = m_type == ToastType::success;
    const QPixmap symbol =
        Icons::pixmap(success ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"),
                      success ? SystemColors::green() : SystemColors::red(), symbolSize, devicePixelRatioF());
    const qreal symbolX = capsule.x() + horizontalPadding;
    painter.drawPixmap(QPointF(symbolX, capsule.center().y() - symbolSize / 2.0), symbol);

    painter.setFont(messageFont());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRectF textRect(symbolX + symbolSize + spacing, capsule.y(),
                          capsule.right() - horizontalPadding - (symbolX + symbolSize + spacing), capsule.height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, m_message);
}

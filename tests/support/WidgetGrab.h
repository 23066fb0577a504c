#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

// Pixels as the user sees them, for widget tests that also run at a scale factor of 2: grabs
// carry device pixels, positions are given in logical ones.
namespace WidgetGrab {

// What the widget shows, over its window's background and under nothing else of it.
inline QImage shown(QWidget *widget)
{
    QWidget *window = widget->window();
    return window->grab(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())).toImage();
}

// The colour at a logical position of a grab.
inline QColor at(const QImage &image, const QPointF &logical)
{
    const QPointF device = logical * image.devicePixelRatio();
    return image.pixelColor(qBound(0, int(device.x()), image.width() - 1), qBound(0, int(device.y()), image.height() - 1));
}

// Whether two colours differ by no more than the tolerance in each channel: the same colour
// drawn, give or take antialiasing and rounding.
inline bool near(const QColor &a, const QColor &b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The lightest and the darkest pixel within a logical rectangle.
inline std::pair<QColor, QColor> extremes(const QImage &image, const QRect &logical)
{
    const qreal ratio = image.devicePixelRatio();
    const QRect device = QRect(QPoint(qFloor(logical.left() * ratio), qFloor(logical.top() * ratio)),
                               QPoint(qCeil((logical.right() + 1) * ratio) - 1, qCeil((logical.bottom() + 1) * ratio) - 1))
                             .intersected(image.rect());
    QColor lightest(Qt::black);
    QColor darkest(Qt::white);
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.lightness() > lightest.lightness())
                lightest = pixel;
            if (pixel.lightness() < darkest.lightness())
                darkest = pixel;
        }
    }
    return {lightest, darkest};
}

// The lightness of the lightest and of the darkest pixel within a logical rectangle.
inline std::pair<int, int> lightnessRange(const QImage &image, const QRect &logical)
{
    const auto [lightest, darkest] = extremes(image, logical);
    return {lightest.lightness(), darkest.lightness()};
}

}

/*
 * Draws named monochrome symbols from SVG resources as tinted icons and pixmaps. rendererFor loads
 * each symbol once and keeps it for the program's run. renderTinted draws the symbol's shape
 * group, punches out its cutout group and then replaces every colour with the tint. pixmap keeps
 * each result in the pixmap cache, keyed by name, tint and device size. exists asks the same
 * renderer cache, so a name that draws nothing reports false.
 */
#include "interface/Icons.h"

#include "interface/TintedIconEngine.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QtMath>

#include <memory>

// Kept at file scope, outside the anonymous namespace, where the resource macro can be expanded.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

// Symbols are drawn from group "shape"; a group "cutout", where present, is punched out of it
// (the check of a filled circle), so the background shows through whatever the tint.
const QString shapeId = QStringLiteral("shape");
const QString cutoutId = QStringLiteral("cutout");

QSvgRenderer *rendererFor(const QString &symbolName)
{
    // Misses are stored too, as null renderers, so an unknown, empty or broken symbol is looked up
    // on disk only once.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto found = renderers.constFind(symbolName);
    if (found != renderers.constEnd())
        return found->get();
    initIconResources();
    std::shared_ptr<QSvgRenderer> renderer;
    const QString path = QStringLiteral(":/icons/") + symbolName + QStringLiteral(".svg");
    if (!symbolName.isEmpty() && QFile::exists(path)) {
        renderer = std::make_shared<QSvgRenderer>(path);
        // A file that fails to parse or has no "shape" group counts as unknown and draws nothing.
        if (!renderer->isValid() || !renderer->elementExists(shapeId))
            renderer.reset();
    }
    renderers.insert(symbolName, renderer);
    return renderer.get();
}

void renderElement(QSvgRenderer *renderer, QPainter &painter, const QString &id, qreal scale)
{
    // Each group is drawn at its own bounds scaled, so it keeps its place in the view box; for
    // example, bounds at x 2 with scale 1.5 draw at x 3.
    const QRectF bounds = renderer->boundsOnElement(id);
    renderer->render(&painter, id,
                     QRectF(bounds.x() * scale, bounds.y() * scale, bounds.width() * scale, bounds.height() * scale));
}

QImage renderTinted(QSvgRenderer *renderer, const QColor &tint, int devicePixels)
{
    QImage image(devicePixels, devicePixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // One scale for both axes, from the view box's width; for example, a 24-wide view box drawn at
    // 36 device pixels gives 1.5.
    const qreal scale = devicePixels / renderer->viewBoxF().width();
    renderElement(renderer, painter, shapeId, scale);
    if (renderer->elementExists(cutoutId)) {
        // DestinationOut clears the pixels already drawn wherever the cutout paints.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        renderElement(renderer, painter, cutoutId, scale);
    }
    // SourceIn keeps each pixel's coverage and swaps its colour for the tint, so the SVG's own
    // colours never show.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    return image;
}

}

QIcon Icons::icon(const QString &symbolName, const QColor &tint)
{
    return QIcon(new TintedIconEngine(symbolName, tint));
}

QPixmap Icons::pixmap(const QString &symbolName, const QColor &tint, int pixelSize, qreal devicePixelRatio)
{
    // Rounded up and at least 1: 16 pixels at ratio 1.5 gives 24; 15 at 1.5 gives 23.
    const int devicePixels = qMax(1, qCeil(pixelSize * devicePixelRatio));
    const QString key = QStringLiteral("tovik-icon:%1:%2:%3").arg(symbolName).arg(tint.rgba()).arg(devicePixels);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        QSvgRenderer *renderer = rendererFor(symbolName);
        if (renderer) {
            pixmap = QPixmap::fromImage(renderTinted(renderer, tint, devicePixels));
        } else {
            pixmap = QPixmap(devicePixels, devicePixels);
            pixmap.fill(Qt::transparent);
        }
        QPixmapCache::insert(key, pixmap);
    }
    // The ratio is set after the lookup, so a cached 32-device-pixel image serves 16 at ratio 2
    // and still measures 16 logical pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

bool Icons::exists(const QString &symbolName)
{
    return rendererFor(symbolName) != nullptr;
}

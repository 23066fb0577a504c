#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

// QR code pictures for tests and benchmarks, drawn by ZXing's encoder: black modules on white,
// each module a square of modulePixels, with the standard four-module quiet zone.
namespace QrPicture {
QImage ofText(const QString &text, int modulePixels = 4);
// A code holding raw bytes, which decoders report as binary content rather than text.
QImage ofBytes(const QByteArray &bytes, int modulePixels = 4);
// A white picture of the given size with the code drawn at the given place.
QImage onCanvas(const QSize &size, const QImage &code, const QPoint &at);
}

/*
 * Carries out the scan one call at a time: takeScreenshot has the capture put a region on the
 * clipboard, imageFromPasteboard reads the picture back, ciImage makes it opaque 32-bit RGB,
 * detectQRCodes runs the ZXing reader limited to QR codes, and messages keeps the text payloads
 * and publishes them. The caller orders the calls. The only state kept between them is the
 * capturing flag and the latest texts.
 */
#include "platform/QRViewModel.h"

#include "platform/ScreenCapture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSysInfo>

// The decoder hands out its texts as UTF-8.
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <exception>

namespace {

// Content the decoder labels as text, GS1 or ISO 15434 is handed out as a string. Binary, mixed or
// unknown-ECI content still counts as a found code, but without text.
bool holdsText(ZXing::ContentType type)
{
    switch (type) {
    case ZXing::ContentType::Text:
    case ZXing::ContentType::GS1:
    case ZXing::ContentType::ISO15434:
        return true;
    case ZXing::ContentType::Binary:
    case ZXing::ContentType::Mixed:
    case ZXing::ContentType::UnknownECI:
        return false;
    }
    return false;
}

}

QRViewModel::QRViewModel(ScreenCapture *capture, QObject *parent)
    : QObject(parent)
    , m_capture(capture)
{
    Q_ASSERT(m_capture);
}

bool QRViewModel::takeScreenshot()
{
    // The capture keeps the event loop turning, so a timer or a click could ask again.
    if (m_capturing)
        return false;
    // The flag is set around the blocking call so that isCapturing and capturingChanged show the
    // screens a capture is under way, and the guard above turns away a second one.
    setCapturing(true);
    const bool captured = m_capture->captureRegion();
    setCapturing(false);
    return captured;
}

QImage QRViewModel::imageFromPasteboard() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return QImage();
    return qvariant_cast<QImage>(data->imageData());
}

std::optional<QImage> QRViewModel::ciImage(const QImage &image) const
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    // Screen pictures come as 32-bit RGB already, which the decoder reads as it is.
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    // Dark modules on a transparent background would read as dark on dark.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    painter.end();
    return opaque;
}

std::optional<QList<QRCodeFeature>> QRViewModel::detectQRCodes(const QImage &input) const
{
    // The pixel layout and row stride given below assume four bytes a pixel, which ciImage
    // guarantees.
    Q_ASSERT(input.format() == QImage::Format_RGB32);
    // 32-bit RGB is one native-endian 0xffRRGGBB word a pixel.
    constexpr ZXing::ImageFormat layout =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ZXing::ImageFormat::BGRX : ZXing::ImageFormat::XRGB;
    // On a little-endian machine the word 0xffRRGGBB lies in memory as B, G, R, 0xff, hence BGRX.
    // bytesPerLine passes Qt's row padding on to the decoder.
    const ZXing::ImageView view(input.constBits(), input.width(), input.height(), layout, int(input.bytesPerLine()));
    const auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true);
    ZXing::Results results;
    // A throw from the reader becomes no list at all, so callers can tell an unreadable picture
    // from one with no codes.
    try {
        results = ZXing::ReadBarcodes(view, hints);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    QList<QRCodeFeature> features;
    features.reserve(qsizetype(results.size()));
    for (const ZXing::Result &result : results) {
        QRCodeFeature feature;
        if (holdsText(result.contentType()))
            feature.messageString = QString::fromStdString(result.text());
        features.append(std::move(feature));
    }
    return features;
}

QStringList QRViewModel::messages(const QList<QRCodeFeature> &features)
{
    QStringList texts;
    for (const QRCodeFeature &feature : features) {
        if (feature.messageString)
            texts.append(*feature.messageString);
    }
    m_message = texts;
    emit messageChanged();
    return texts;
}

void QRViewModel::setCapturing(bool capturing)
{
    if (m_capturing == capturing)
        return;
    m_capturing = capturing;
    emit capturingChanged();
}

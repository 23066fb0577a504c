/*
 * Turns text or raw bytes into a QR code picture. Both public functions feed one drawing routine,
 * which asks ZXing for a matrix of modules and paints each set module as a black square of
 * modulePixels on white. onCanvas then places such a picture on a larger white canvas.
 */
#include "QrPicture.h"

#include <QPainter>

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <string>

namespace {

QImage draw(const std::wstring &content, ZXing::CharacterSet encoding, int modulePixels)
{
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setEncoding(encoding).setMargin(4);
    // Width and height 0: one pixel a module.
    const ZXing::BitMatrix modules = writer.encode(content, 0, 0);
    // The picture scales the matrix, margin included: a matrix 29 modules wide gives 116 pixels at
    // the default of 4.
    QImage image(modules.width() * modulePixels, modules.height() * modulePixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < modules.height(); ++y) {
        for (int x = 0; x < modules.width(); ++x) {
            if (modules.get(x, y))
                painter.fillRect(x * modulePixels, y * modulePixels, modulePixels, modulePixels, Qt::black);
        }
    }
    return image;
}

}

QImage QrPicture::ofText(const QString &text, int modulePixels)
{
    return draw(text.toStdWString(), ZXing::CharacterSet::UTF8, modulePixels);
}

QImage QrPicture::ofBytes(const QByteArray &bytes, int modulePixels)
{
    std::wstring content;
    // Going through uchar keeps bytes above 127 positive, so 0xFF becomes 255 rather than a
    // negative wchar_t, and BINARY writes each back as one byte.
    for (const char byte : bytes)
        content.push_back(wchar_t(uchar(byte)));
    return draw(content, ZXing::CharacterSet::BINARY, modulePixels);
}

QImage QrPicture::onCanvas(const QSize &size, const QImage &code, const QPoint &at)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(at, code);
    return canvas;
}

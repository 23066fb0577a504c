#pragma once

#include "platform/QRCodeFeature.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

class ScreenCapture;

// The steps that read QR codes off a region of the screen: capture the region onto the
// clipboard, read the picture back, bring it into the form the decoder takes, find the codes
// and collect their texts. The scan itself (order, messages, what becomes a link) belongs to
// the screen that runs it. Every step reports failure only by its result.
class QRViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)
    Q_PROPERTY(QStringList message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool capturing READ isCapturing NOTIFY capturingChanged)

public:
    // The capture must outlive this object.
    explicit QRViewModel(ScreenCapture *capture, QObject *parent = nullptr);

    // Kept for the screens; nothing assigns it.
    const QImage &image() const { return m_image; }
    // The texts of the codes found by the latest messages().
    const QStringList &message() const { return m_message; }
    // True while takeScreenshot() waits for the user.
    bool isCapturing() const { return m_capturing; }

    // Lets the user pick a region; true when its picture is now on the clipboard. A call made
    // while a capture runs returns false at once.
    bool takeScreenshot();
    // The clipboard's picture, or a null image when it holds none.
    QImage imageFromPasteboard() const;
    // The picture as the decoder reads it (opaque 32-bit RGB, transparency laid on white); none
    // for a null or empty picture.
    std::optional<QImage> ciImage(const QImage &image) const;
    // The QR codes in a picture made by ciImage(), in the decoder's order (possibly none); no
    // list when the decoder cannot read the picture at all.
    std::optional<QList<QRCodeFeature>> detectQRCodes(const QImage &input) const;
    // The texts of the codes that hold text, in order; also published as message.
    QStringList messages(const QList<QRCodeFeature> &features);

signals:
    void imageChanged();
    void messageChanged();
    void capturingChanged();

private:
    void setCapturing(bool capturing);

    ScreenCapture *m_capture;
    QImage m_image;
    QStringList m_message;
    bool m_capturing = false;
};

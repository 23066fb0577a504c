#pragma once

#include "interface/ToastCenter.h"

#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>

// The toast's capsule: the symbol of its kind and the message, on a rounded raised background
// with a hairline edge and a soft shadow, so that it stands out in light and dark palettes
// alike. The message wraps to the room the capsule is given; should it need more lines than fit,
// the last line shown ends in an ellipsis. Paints with its own opacity; takes no input.
class ToastView : public QWidget
{
    Q_OBJECT

public:
    // Room around the capsule for its shadow.
    static constexpr int shadowMargin = 16;

    explicit ToastView(QWidget *parent = nullptr);

    void setToast(const QString &message, ToastType type);
    QString message() const { return m_message; }
    ToastType type() const { return m_type; }
    void setOpacity(qreal opacity);

    // The most room the capsule may take, shadow margin not included; the host's room less its
    // margins. Unbounded at first.
    void setAvailableSize(const QSize &available);
    // The capsule alone, without the shadow margin.
    QSize capsuleSize() const;
    // The lines of text that the capsule shows.
    QStringList shownLines() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct TextLayout
    {
        QStringList lines;
        int width = 0;
        int height = 0;
    };

    QFont messageFont() const;
    const TextLayout &textLayout() const;

    QString m_message;
    ToastType m_type = ToastType::success;
    qreal m_opacity = 1.0;
    QSize m_available{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    // The blurred shadow, redrawn when the size changes.
    QImage m_shadow;
    // The last layout, asked for on every frame of the slide.
    mutable TextLayout m_layout;
    mutable QFont m_layoutFont;
    mutable bool m_layoutValid = false;
};

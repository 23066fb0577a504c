#pragma once

#include "interface/ToastCenter.h"

#include <QImage>
#include <QWidget>

// The toast's capsule: the symbol of its kind and the message, on a rounded window-coloured
// background with a soft shadow. Paints with its own opacity; takes no input.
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

    // The capsule alone, without the shadow margin.
    QSize capsuleSize() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont messageFont() const;

    QString m_message;
    ToastType m_type = ToastType::success;
    qreal m_opacity = 1.0;
    // The blurred shadow, redrawn when the size changes.
    QImage m_shadow;
};

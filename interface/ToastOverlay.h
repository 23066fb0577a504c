#pragma once

#include <QPointer>
#include <QWidget>

class SpringAnimation;
class ToastCenter;
class ToastView;

// Draws the shared toast over a host widget, 16 px above the host's bottom edge and at least
// 16 px from its other edges (the message wraps to fit), sliding up and fading in on the spring
// when shown and out when hidden. A host just constructs one. Clicks outside the capsule reach
// the host; clicks on the capsule do nothing.
class ToastOverlay : public QWidget
{
    Q_OBJECT

public:
    ToastOverlay(ToastCenter *center, QWidget *host);
    ~ToastOverlay() override;

    // The shown fraction: 0 hidden, 1 fully in place (the spring overshoots a little).
    qreal progress() const;
    // The capsule's rectangle in host coordinates, where it rests when fully shown.
    QRect toastRect() const;
    ToastView *toastView() const { return m_view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateContent();
    void animateTo(qreal target);
    void layoutToast();
    void bringToFront();

    ToastCenter *m_center;
    ToastView *m_view;
    // Stands over the capsule so that a click on the toast is not taken by the host beneath;
    // the overlay itself lets every click through.
    QPointer<QWidget> m_clickShield;
    SpringAnimation *m_animation;
};

#include "interface/ToastOverlay.h"

#include "interface/Spring.h"
#include "interface/ToastCenter.h"
#include "interface/ToastView.h"

#include <QChildEvent>
#include <QEvent>
#include <QVariantAnimation>

namespace {

constexpr int bottomPadding = 16;

}

ToastOverlay::ToastOverlay(ToastCenter *center, QWidget *host)
    : QWidget(host)
    , m_center(center)
    , m_view(new ToastView(this))
    , m_clickShield(new QWidget(host))
    , m_animation(new QVariantAnimation(this))
{
    Q_ASSERT(center && host);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    m_clickShield->setAttribute(Qt::WA_NoMousePropagation);
    m_clickShield->setFocusPolicy(Qt::NoFocus);
    m_clickShield->hide();

    // The presenters' change is animated on the spring; the overlay follows it both ways.
    const Spring spring(0.5, 0.7);
    m_animation->setDuration(spring.durationMs());
    m_animation->setEasingCurve(spring.easingCurve());
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setProgress(value.toReal()); });
    connect(m_animation, &QVariantAnimation::finished, this,
            [this] { setProgress(m_animation->endValue().toReal()); });

    connect(m_center, &ToastCenter::showToastChanged, this, [this] { animateTo(m_center->showToast() ? 1.0 : 0.0); });
    connect(m_center, &ToastCenter::toastMessageChanged, this, &ToastOverlay::updateContent);
    connect(m_center, &ToastCenter::toastTypeChanged, this, &ToastOverlay::updateContent);

    host->installEventFilter(this);
    setGeometry(host->rect());
    updateContent();
    // A host opened while a toast is up shows it at once.
    setProgress(m_center->showToast() ? 1.0 : 0.0);
    bringToFront();
    show();
}

ToastOverlay::~ToastOverlay()
{
    delete m_clickShield.data();
}

QRect ToastOverlay::toastRect() const
{
    const QSize capsule = m_view->capsuleSize();
    return QRect(QPoint((width() - capsule.width()) / 2, height() - bottomPadding - capsule.height()), capsule);
}

bool ToastOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            layoutToast();
            break;
        case QEvent::ChildAdded:
            // Content the host adds later (an overlaid form) must stay under the toast.
            if (static_cast<QChildEvent *>(event)->child()->isWidgetType())
                bringToFront();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ToastOverlay::updateContent()
{
    m_view->setToast(m_center->toastMessage(), m_center->toastType());
    layoutToast();
}

void ToastOverlay::animateTo(qreal target)
{
    m_animation->stop();
    if (target > 0.0)
        bringToFront();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(target);
    m_animation->start();
    layoutToast();
}

void ToastOverlay::setProgress(qreal progress)
{
    m_progress = progress;
    layoutToast();
}

void ToastOverlay::layoutToast()
{
    const QRect rest = toastRect();
    // At 0 the capsule sits just below the host's bottom edge; it slides up into place.
    const int travel = height() - rest.top();
    const QRect capsule = rest.translated(0, qRound((1.0 - m_progress) * travel));
    const int margin = ToastView::shadowMargin;
    m_view->setGeometry(capsule.adjusted(-margin, -margin, margin, margin));
    m_view->setOpacity(m_progress);
    m_view->setVisible(m_progress > 0.0);

    if (m_clickShield) {
        m_clickShield->setGeometry(rest);
        m_clickShield->setVisible(m_center->showToast());
    }
}

void ToastOverlay::bringToFront()
{
    raise();
    if (m_clickShield)
        m_clickShield->raise();
}

#include "interface/ToastOverlay.h"

#include "interface/SpringAnimation.h"
#include "interface/ToastCenter.h"
#include "interface/ToastView.h"

#include <QChildEvent>
#include <QEvent>

namespace {

constexpr int bottomPadding = 16;
// The toast never reaches closer than this to the host's other edges.
constexpr int edgeMargin = 16;

}

ToastOverlay::ToastOverlay(ToastCenter *center, QWidget *host)
    : QWidget(host)
    , m_center(center)
    , m_view(new ToastView(this))
    , m_clickShield(new QWidget(host))
    // The presenters' change is animated on the spring; the overlay follows it both ways.
    , m_animation(new SpringAnimation(Spring(0.5, 0.7), [this](qreal) { layoutToast(); }, this))
{
    Q_ASSERT(center && host);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    m_clickShield->setAttribute(Qt::WA_NoMousePropagation);
    m_clickShield->setFocusPolicy(Qt::NoFocus);
    m_clickShield->hide();

    connect(m_center, &ToastCenter::showToastChanged, this, [this] { animateTo(m_center->showToast() ? 1.0 : 0.0); });
    connect(m_center, &ToastCenter::toastMessageChanged, this, &ToastOverlay::updateContent);
    connect(m_center, &ToastCenter::toastTypeChanged, this, &ToastOverlay::updateContent);

    host->installEventFilter(this);
    setGeometry(host->rect());
    updateContent();
    // A host opened while a toast is up shows it at once.
    m_animation->jumpTo(m_center->showToast() ? 1.0 : 0.0);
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
    if (target > 0.0)
        bringToFront();
    m_animation->animateTo(target);
    layoutToast();
}

qreal ToastOverlay::progress() const
{
    return m_animation->progress();
}

void ToastOverlay::layoutToast()
{
    // The capsule fits the host: its text wraps to the host's width.
    m_view->setAvailableSize(QSize(width() - 2 * edgeMargin, height() - bottomPadding - edgeMargin));
    const QRect rest = toastRect();
    // At 0 the capsule sits just below the host's bottom edge; it slides up into place.
    const int travel = height() - rest.top();
    const QRect capsule = rest.translated(0, qRound((1.0 - progress()) * travel));
    const int margin = ToastView::shadowMargin;
    m_view->setGeometry(capsule.adjusted(-margin, -margin, margin, margin));
    m_view->setOpacity(progress());
    m_view->setVisible(progress() > 0.0);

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

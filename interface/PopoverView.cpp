#include "interface/PopoverView.h"

#include "interface/CustomButton.h"
#include "interface/CustomTextField.h"
#include "interface/Icons.h"
#include "interface/LinkTableView.h"
#include "interface/NewLinkView.h"
#include "interface/PaletteFollower.h"
#include "interface/Spring.h"
#include "interface/SystemColors.h"
#include "interface/SystemFonts.h"
#include "interface/ToastCenter.h"
#include "interface/ToastOverlay.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"
#include "library/UrlReference.h"
#include "platform/QRViewModel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int padding = 16;
constexpr int titlePixelSize = 22;
constexpr int scanSymbolSize = 18;

}

PopoverView::PopoverView(const Environment &env, QWidget *parent)
    : QWidget(parent)
    , m_environment(env)
    , m_scanButton(new QToolButton(this))
    , m_heading(new QLabel(QStringLiteral("Recent Links"), this))
    , m_linkTable(new LinkTableView(env, this))
    , m_addLinkButton(new CustomButton(CustomButton::ButtonType::translucent, QStringLiteral("Add new link"),
                                       QStringLiteral("plus"), 16, 16, 8, CustomButton::unbounded, 44,
                                       SystemColors::indigo(), [this] {
                                           const Spring spring(0.5, 0.7);
                                           setShowCreateLink(true, spring.easingCurve(), spring.durationMs());
                                       },
                                       this))
    , m_newLinkView(new NewLinkView(env, this))
    , m_formEffect(new QGraphicsOpacityEffect(m_newLinkView))
    , m_formAnimation(new QVariantAnimation(this))
    , m_toastOverlay(nullptr)
{
    Q_ASSERT(m_environment.linkViewModel && m_environment.categoryViewModel && m_environment.qrViewModel
             && m_environment.toastCenter);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto *title = new QLabel(QStringLiteral("Tovik"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(SystemFonts::font(title->font(), titlePixelSize, QFont::Medium));

    m_scanButton->setObjectName(QStringLiteral("scanButton"));
    m_scanButton->setAutoRaise(true);
    m_scanButton->setFocusPolicy(Qt::NoFocus);
    m_scanButton->setIconSize(QSize(scanSymbolSize, scanSymbolSize));
    m_scanButton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    m_scanButton->setAccessibleName(QStringLiteral("Scan QR code"));
    m_scanButton->setToolTip(QStringLiteral("Scan a QR code on the screen"));
    // The symbol in the primary text colour, also after a change between light and dark.
    PaletteFollower::follow(m_scanButton, [this](const QPalette &inherited) {
        m_scanButton->setIcon(Icons::icon(QStringLiteral("qrcode"), inherited.color(QPalette::WindowText)));
    });
    connect(m_scanButton, &QToolButton::clicked, this, &PopoverView::scanQRCode);

    auto *header = new QHBoxLayout;
    header->addWidget(title);
    header->addWidget(m_scanButton);
    header->addStretch();

    m_heading->setFont(SystemFonts::font(m_heading->font(), 14, QFont::Medium));
    PaletteFollower::useSecondaryText(m_heading);

    auto *recent = new QVBoxLayout;
    recent->addWidget(m_heading);
    recent->addWidget(m_linkTable, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(16);
    layout->addLayout(header);
    layout->addLayout(recent, 1);
    layout->addWidget(m_addLinkButton);

    // The form lies over everything but the toast; it fades in and out with the flag.
    m_newLinkView->raise();
    m_newLinkView->setGraphicsEffect(m_formEffect);
    m_formEffect->setOpacity(0.0);
    m_newLinkView->hide();
    connect(m_newLinkView, &NewLinkView::closeRequested, this,
            [this](const QEasingCurve &easing, int durationMs) { setShowCreateLink(false, easing, durationMs); });
    connect(m_formAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setFormOpacity(value.toReal()); });
    connect(m_formAnimation, &QVariantAnimation::finished, this,
            [this] { setFormOpacity(m_formAnimation->endValue().toReal()); });

    m_toastOverlay = new ToastOverlay(m_environment.toastCenter, this);

    connect(m_environment.linkViewModel, &LinkViewModel::linksChanged, this, &PopoverView::showLinks);
}

qreal PopoverView::formOpacity() const
{
    return m_newLinkView->isVisible() ? m_formEffect->opacity() : 0.0;
}

void PopoverView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        refresh();
    // A refresh that could not read leaves the list as the library was last read.
    if (m_linksOutdated)
        showLinks();
}

void PopoverView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_newLinkView->setGeometry(rect());
}

void PopoverView::refresh()
{
    m_environment.linkViewModel->fetchLinks();
    m_environment.categoryViewModel->fetchCategories();
}

// The popover lives hidden most of the time, while the main window and the drop zone change the
// library; its list follows only while it is shown, and catches up when it is shown again.
void PopoverView::showLinks()
{
    m_linksOutdated = !isVisible();
    if (m_linksOutdated)
        return;
    const LinkViewModel *links = m_environment.linkViewModel;
    const std::optional<LinkViewModel::ListChange> change = links->changeSince(m_shownRevision);
    m_shownRevision = links->linksRevision();
    m_linkTable->setLinks(links->links(), change);
}

void PopoverView::setShowCreateLink(bool show, const QEasingCurve &easing, int durationMs)
{
    if (m_showCreateLink == show)
        return;
    m_showCreateLink = show;
    if (show) {
        m_newLinkView->setGeometry(rect());
        m_newLinkView->show();
        m_newLinkView->labelField()->lineEdit()->setFocus(Qt::OtherFocusReason);
    } else if (m_newLinkView->isAncestorOf(focusWidget())) {
        setFocus(Qt::OtherFocusReason);
    }
    m_formAnimation->stop();
    m_formAnimation->setStartValue(m_formEffect->opacity());
    m_formAnimation->setEndValue(show ? 1.0 : 0.0);
    m_formAnimation->setEasingCurve(easing);
    m_formAnimation->setDuration(durationMs);
    m_formAnimation->start();
}

// The spring overshoots; opacity stays within 0..1. Fully shown, the form is drawn without the
// effect, which would otherwise render it through an extra picture on every change.
void PopoverView::setFormOpacity(qreal opacity)
{
    m_formEffect->setOpacity(qBound(0.0, opacity, 1.0));
    m_formEffect->setEnabled(m_formEffect->opacity() < 1.0);
    if (!m_showCreateLink && m_formAnimation->state() != QAbstractAnimation::Running && m_formEffect->opacity() <= 0.0)
        m_newLinkView->hide();
}

void PopoverView::scanQRCode()
{
    // The capture keeps the event loop turning: a second press must not start another scan.
    if (m_scanning)
        return;
    QRViewModel *qr = m_environment.qrViewModel;
    ToastCenter *toasts = m_environment.toastCenter;

    m_scanning = true;
    m_scanButton->setEnabled(false);
    const bool captured = qr->takeScreenshot();
    m_scanButton->setEnabled(true);
    m_scanning = false;
    if (!captured) {
        toasts->showErrorToast(QStringLiteral("Failed to take screenshot"));
        return;
    }

    const QImage image = qr->imageFromPasteboard();
    const std::optional<QImage> input = qr->ciImage(image);
    if (!input) {
        toasts->showErrorToast(QStringLiteral("Failed to process QR code"));
        return;
    }
    const std::optional<QList<QRCodeFeature>> features = qr->detectQRCodes(*input);
    if (!features) {
        toasts->showErrorToast(QStringLiteral("Failed to process QR code"));
        return;
    }
    const QStringList texts = qr->messages(*features);
    if (texts.isEmpty()) {
        toasts->showErrorToast(QStringLiteral("No QR code found in the screenshot"));
        return;
    }
    // The first code's text as it stands: no trimming and no address check.
    const std::optional<UrlReference> url = UrlReference::parse(texts.first());
    if (!url) {
        toasts->showErrorToast(QStringLiteral("Invalid URL in QR code"));
        return;
    }

    // Stored on a later turn of the event loop, after the button's action has returned; the
    // link view model carries it, so it lands even if this screen is gone by then.
    const QString address = url->absoluteString();
    const Environment env = m_environment;
    QMetaObject::invokeMethod(
        m_environment.linkViewModel,
        [env, address] {
            if (env.linkViewModel->addLink(QStringLiteral("Scanned"), address, std::nullopt))
                env.toastCenter->showSuccessToast(QStringLiteral("URL scanned successfully!"));
            else
                env.toastCenter->showErrorToast(QStringLiteral("Cannot add link"));
        },
        Qt::QueuedConnection);
}

/*
 * Builds the settings content: two sections, each with a bold heading, the CSV hint capped at two
 * lines and a centred button, separated by dividers. A stretch pushes the version line to the
 * bottom. Import hands the whole environment to LinkImport::start. Export asks the link view model
 * to write its current links and turns a reported failure into an error toast. The environment
 * must carry the link and category view models and the toast centre.
 */
#include "interface/SettingsView.h"

#include "interface/Divider.h"
#include "interface/LineLimitedLabel.h"
#include "interface/LinkImport.h"
#include "interface/ReturnKeyClick.h"
#include "interface/SystemColors.h"
#include "interface/SystemFonts.h"
#include "interface/ToastCenter.h"
#include "interface/ToastOverlay.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr int sectionSpacing = 16;
constexpr int verticalPadding = 32;
constexpr int horizontalPadding = 24;
constexpr int trailingPadding = 8;
constexpr int headlineSize = 13;
constexpr int captionSize = 10;
constexpr int footnoteSize = 10;
// The same hint is shown under both the import and the export heading.
const QString hint = QStringLiteral("CSV format: label, url, category label, created at date (day/month/year)");

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text keeps headings and version strings from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace

SettingsView::SettingsView(const Environment &env, QWidget *parent, const BundleInfo &bundleInfo)
    : QWidget(parent)
    , m_environment(env)
    , m_importButton(new QPushButton(QStringLiteral("Import CSV"), this))
    , m_exportButton(new QPushButton(QStringLiteral("Export CSV"), this))
    , m_versionLabel(plainLabel(versionText(bundleInfo), this))
{
    // Precondition: the three environment members must be set, since the buttons and the overlay
    // use them without checks.
    Q_ASSERT(m_environment.linkViewModel && m_environment.categoryViewModel && m_environment.toastCenter);
    setFixedWidth(viewWidth);
    // The view fills its own background, so it does not show through from whatever lies beneath
    // it.
    setAutoFillBackground(true);

    m_versionLabel->setFont(SystemFonts::font(m_versionLabel->font(), footnoteSize));
    QPalette versionPalette = m_versionLabel->palette();
    versionPalette.setColor(QPalette::WindowText, SystemColors::gray());
    // Only the version label's text colour is changed, so the gray applies to that label alone.
    m_versionLabel->setPalette(versionPalette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->setSpacing(sectionSpacing);
    layout->addLayout(section(QStringLiteral("Import your links in csv"), m_importButton));
    layout->addWidget(new Divider(this));
    layout->addLayout(section(QStringLiteral("Export your links in csv"), m_exportButton));
    layout->addWidget(new Divider(this));
    layout->addStretch();
    layout->addWidget(m_versionLabel, 0, Qt::AlignHCenter);

    connect(m_importButton, &QPushButton::clicked, this, &SettingsView::importCSV);
    connect(m_exportButton, &QPushButton::clicked, this, &SettingsView::exportCSV);
    for (QPushButton *button : {m_importButton, m_exportButton}) {
        // Tab reaches them; a click leaves the focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        ReturnKeyClick::install(button);
    }

    auto *close = new QShortcut(QKeySequence::Cancel, this);
    // With a window context, Escape works wherever the focus lies in the window. It closes the
    // top-level window, not just this widget.
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, [this] { window()->close(); });

    // Built last, so that it stands over every other child.
    m_toastOverlay = new ToastOverlay(m_environment.toastCenter, this);
}

// Returns a layout for the caller to add. Its widgets are parented to this view at once, and the
// heading row becomes the column's when it is added.
QLayout *SettingsView::section(const QString &heading, QPushButton *button)
{
    auto *title = plainLabel(heading, this);
    title->setFont(SystemFonts::font(title->font(), headlineSize, QFont::DemiBold));
    auto *headingRow = new QHBoxLayout;
    // The trailing padding keeps the heading and caption off the right edge, while the button
    // stays centred in the full width.
    headingRow->setContentsMargins(0, 0, trailingPadding, 0);
    headingRow->addWidget(title);
    headingRow->addStretch();

    auto *caption = new LineLimitedLabel(hint, 2, LineLimitedLabel::Style::secondary, this);
    caption->setFont(SystemFonts::font(caption->font(), captionSize));
    caption->setContentsMargins(0, 0, trailingPadding, 0);

    auto *column = new QVBoxLayout;
    column->addLayout(headingRow);
    column->addSpacing(10);
    column->addWidget(caption);
    column->addSpacing(20);
    column->addWidget(button, 0, Qt::AlignHCenter);
    return column;
}

void SettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window gives its first button the focus when it opens; the style draws a button's focus
    // frame only once the window has seen a key move the focus, so the frame would not show.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

QString SettingsView::versionText(const BundleInfo &bundleInfo)
{
    const QString unknown = QStringLiteral("Unknown");
    // Each key is looked up on its own. A bundle with only build number 42 gives "Version Unknown
    // (42)".
    return QStringLiteral("Version %1 (%2)")
        .arg(bundleInfo.text(QLatin1String(BundleInfo::shortVersionKey)).value_or(unknown),
             bundleInfo.text(QLatin1String(BundleInfo::buildNumberKey)).value_or(unknown));
}

void SettingsView::importCSV()
{
    LinkImport::start(m_environment);
}

void SettingsView::exportCSV()
{
    // A written file stays silent; a failure would otherwise reach only standard output, which
    // a user of the tray never sees.
    ToastCenter *toasts = m_environment.toastCenter;
    // The callback captures only the toast centre pointer, not this view.
    m_environment.linkViewModel->exportCSV(m_environment.linkViewModel->links(),
                                           [toasts](const std::optional<QString> &failure) {
                                               // An empty optional means the file was written, and
                                               // nothing is shown.
                                               if (failure)
                                                   toasts->showErrorToast(*failure);
                                           });
}

/*
 * Builds the search row: a symbol button and a slot widget that holds a hand-placed line edit,
 * with a reveal progress that an animation moves to 1 or 0 on each toggleSearch. setRevealProgress
 * is where every progress value lands: it sizes the slot, fades the field and calls placeField,
 * which pins the field to the slot's trailing edge. The event filter watches the slot to re-place
 * the field on each resize. It also watches the field to track its focus in m_searchFocused and to
 * close the search on Escape. The slot is hidden only when a closing animation finishes.
 */
#include "interface/SearchGroup.h"

#include "interface/DefaultAnimation.h"
#include "interface/Icons.h"
#include "interface/SymbolButton.h"
#include "interface/SystemColors.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

// At full progress the slot may be squeezed from 180 down to 90 when the row is tight. Both bounds
// scale with the progress.
constexpr int fieldWidth = 180;
constexpr int fieldMinimumWidth = 90;

} // namespace

SearchGroup::SearchGroup(QWidget *parent)
    : QWidget(parent)
    , m_button(new SymbolButton(this))
    , m_slot(new QWidget(this))
    , m_field(new QLineEdit(m_slot))
    , m_fade(new QGraphicsOpacityEffect(m_field))
    , m_reveal(new QVariantAnimation(this))
{
    m_button->setObjectName(QStringLiteral("searchButton"));
    m_button->setIcon(Icons::icon(QStringLiteral("magnifyingglass"), SystemColors::indigo()));
    m_button->setIconSize(QSize(18, 18));
    m_button->setAccessibleName(QStringLiteral("Search"));
    m_button->setToolTip(QStringLiteral("Search by label"));
    connect(m_button, &QToolButton::clicked, this, &SearchGroup::toggleSearch);

    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(QStringLiteral("Search..."));
    m_field->setFrame(false);
    m_field->setClearButtonEnabled(false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(142, 142, 147, 51); border: none;"
                                          " border-radius: 6px; padding: 6px; }"));
    m_field->setGraphicsEffect(m_fade);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, &SearchGroup::searchTextChanged);

    m_slot->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The field is placed by hand rather than by a layout, so the slot takes its height from the
    // field's preferred height.
    m_slot->setFixedHeight(m_field->sizeHint().height());
    m_slot->installEventFilter(this);
    m_slot->hide();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    layout->addWidget(m_slot);

    m_reveal->setDuration(DefaultAnimation::durationMs);
    m_reveal->setEasingCurve(DefaultAnimation::easeInOut());
    connect(m_reveal, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setRevealProgress(value.toReal()); });
    // Lands exactly on the end value. When an opening run finishes, m_searching is true and the
    // slot stays shown.
    connect(m_reveal, &QVariantAnimation::finished, this, [this] {
        setRevealProgress(m_reveal->endValue().toReal());
        if (m_searching)
            return;
        m_slot->hide();
        m_searchFocused = false;
    });
    // Starts collapsed: slot width 0 and the field fully transparent.
    setRevealProgress(0.0);
}

QString SearchGroup::searchText() const
{
    return m_field->text();
}

void SearchGroup::toggleSearch()
{
    m_searching = !m_searching;
    // The slot is shown before the focus call, so that the field can take the focus.
    if (m_searching)
        m_slot->show();
    setSearchFocused(!m_searchFocused);
    // Clearing emits textChanged, so listeners see an empty search text on close.
    if (!m_searching)
        m_field->clear();
    m_reveal->stop();
    // Starts from the current progress, so a toggle mid-run reverses from where the field stands.
    // For example, closing at 0.4 animates from 0.4 to 0.
    m_reveal->setStartValue(m_progress);
    m_reveal->setEndValue(m_searching ? 1.0 : 0.0);
    m_reveal->start();
}

void SearchGroup::setSearchFocused(bool focused)
{
    m_searchFocused = focused;
    if (focused && m_searching)
        m_field->setFocus(Qt::OtherFocusReason);
    else if (!focused && m_field->hasFocus())
        m_field->clearFocus();
    // Keys typed while the field slides away must not start a search nobody sees.
    m_field->setReadOnly(!m_searching);
}

void SearchGroup::setRevealProgress(qreal progress)
{
    m_progress = progress;
    // At progress 0.5 the slot may be between 45 and 90 wide, and the field is at half opacity.
    m_slot->setMinimumWidth(qRound(progress * fieldMinimumWidth));
    m_slot->setMaximumWidth(qRound(progress * fieldWidth));
    m_fade->setOpacity(std::clamp(progress, 0.0, 1.0));
    // At progress 1 or above the effect is switched off, so the settled field is drawn directly.
    m_fade->setEnabled(progress < 1.0);
    placeField();
}

void SearchGroup::placeField()
{
    // The field keeps its full width and stands against the slot's trailing edge, so it comes
    // out from under the controls beside it as the slot widens.
    const int width = m_progress >= 1.0
                          ? m_slot->width()
                          : std::clamp(qRound(m_slot->width() / std::max(m_progress, 0.01)), m_slot->width(), fieldWidth);
    // With progress 0.5 and a slot 90 wide, the width is clamp(180, 90, 180) = 180 and x is -90,
    // so half the field lies outside the slot and is clipped. The 0.01 floor keeps the division
    // finite at progress 0.
    m_field->setGeometry(m_slot->width() - width, 0, width, m_slot->height());
}

bool SearchGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_slot && event->type() == QEvent::Resize) {
        placeField();
    } else if (watched == m_field) {
        switch (event->type()) {
        // The flag follows real focus changes, including clicks into the field and focus leaving
        // it.
        case QEvent::FocusIn:
            m_searchFocused = true;
            break;
        case QEvent::FocusOut:
            m_searchFocused = false;
            break;
        case QEvent::KeyPress:
            // Escape closes the search, as the button does, and leaves the focus on the button.
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_searching) {
                toggleSearch();
                m_button->setFocus(Qt::OtherFocusReason);
                // Returning true keeps Escape from reaching the field or the window's Escape
                // handling.
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

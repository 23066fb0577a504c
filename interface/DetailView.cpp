#include "interface/DetailView.h"

#include "interface/ColorDotButton.h"
#include "interface/ColorPickerPopover.h"
#include "interface/CustomButton.h"
#include "interface/CustomTextField.h"
#include "interface/Divider.h"
#include "interface/FilteredLinkModel.h"
#include "interface/LinkTableView.h"
#include "interface/NewLinkView.h"
#include "interface/SearchGroup.h"
#include "interface/SortOrderButton.h"
#include "interface/Spring.h"
#include "interface/SystemColors.h"
#include "interface/SystemFonts.h"
#include "interface/ToastOverlay.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <limits>

namespace {

constexpr int padding = 16;
constexpr int sidePadding = 8;
constexpr int spacing = 12;
constexpr int titleSize = 17;
// The form's and the list's shares of the height once the form is fully in.
constexpr int fullStretch = 100;

QFont titleFont(const QFont &base)
{
    return SystemFonts::font(base, titleSize, QFont::Bold);
}

CustomButton *formButton(const QString &label, const QString &imageName, std::function<void()> onTap, QWidget *parent)
{
    auto *button = new CustomButton(CustomButton::ButtonType::prominent, label, imageName, 14, 8, 8, 100, 44,
                                    SystemColors::indigo(), std::move(onTap), parent);
    // The main window is used from the keyboard as well: Tab reaches its buttons.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

DetailView::DetailView(const Environment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_model(new FilteredLinkModel(this))
{
    Q_ASSERT(m_environment.linkViewModel && m_environment.categoryViewModel && m_environment.toastCenter);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    QWidget *header = buildHeader();

    auto *divider = new Divider(this);
    divider->setObjectName(QStringLiteral("divider"));

    m_formSlot = new QWidget(this);
    m_formSlot->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_formSlot->installEventFilter(this);
    m_formSlot->hide();
    m_newLinkView = new NewLinkView(m_environment, m_formSlot);
    m_newLinkView->saveButton()->setFocusPolicy(Qt::TabFocus);
    m_formFade = new QGraphicsOpacityEffect(m_newLinkView);
    m_newLinkView->setGraphicsEffect(m_formFade);
    m_formAnimation = new QVariantAnimation(this);
    connect(m_formAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setFormProgress(value.toReal()); });
    connect(m_formAnimation, &QVariantAnimation::finished, this, [this] {
        setFormProgress(m_formAnimation->endValue().toReal());
        if (m_showCreateLink)
            return;
        // A field of the form that goes must not hand its focus on to the first row of the list.
        if (QWidget *focused = window()->focusWidget(); focused && m_formSlot->isAncestorOf(focused))
            focused->clearFocus();
        m_formSlot->hide();
    });
    // The form closes itself after a save (on the spring) and from its close button.
    connect(m_newLinkView, &NewLinkView::closeRequested, this, [this](const QEasingCurve &easing, int durationMs) {
        if (!m_showCreateLink)
            return;
        m_showCreateLink = false;
        showHeaderTools();
        animateForm(0.0, easing, durationMs);
    });

    m_table = new LinkTableView(m_environment, this);
    m_table->setModel(m_model);
    // The list gives up its height to the form, down to nothing in a short window.
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(spacing);
    m_layout->addWidget(header);
    m_layout->addWidget(divider);
    m_layout->addWidget(m_formSlot, 0);
    auto *list = new QVBoxLayout;
    list->setContentsMargins(sidePadding, 0, sidePadding, 0);
    list->addWidget(m_table);
    m_layout->addLayout(list, fullStretch);

    new ToastOverlay(m_environment.toastCenter, this);

    // Ctrl+F, wherever the focus is in the window, opens the search, or returns to its field when
    // it is open.
    auto *find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        if (m_showCreateLink)
            return;
        if (!isSearching())
            toggleSearch();
        else
            m_search->searchField()->setFocus(Qt::ShortcutFocusReason);
    });
    // Escape, wherever the focus is in the window, cancels the form as "Cancel" does. Only while
    // the form is open: otherwise Escape belongs to the search field.
    m_cancelShortcut = new QShortcut(QKeySequence::Cancel, this);
    m_cancelShortcut->setContext(Qt::WindowShortcut);
    m_cancelShortcut->setEnabled(false);
    connect(m_cancelShortcut, &QShortcut::activated, this, [this] {
        if (m_showCreateLink)
            toggleCreateLink();
    });

    LinkViewModel *links = m_environment.linkViewModel;
    CategoryViewModel *categories = m_environment.categoryViewModel;
    connect(links, &LinkViewModel::linksChanged, this, &DetailView::showLinks);
    connect(categories, &CategoryViewModel::selectedCategoryChanged, this, &DetailView::showSelection);
    connect(categories, &CategoryViewModel::curCategoryLabelChanged, this, &DetailView::showLabel);
    connect(categories, &CategoryViewModel::curCategoryColorChanged, this,
            [this] { m_colorButton->setColor(m_environment.categoryViewModel->curCategoryColor()); });
    connect(m_search, &SearchGroup::searchTextChanged, this, [this](const QString &text) {
        if (text == m_model->searchText())
            return;
        m_model->setSearchText(text);
        showFromTheTop();
    });

    showLinks();
    m_colorButton->setColor(categories->curCategoryColor());
    showLabel();
    showSelection();
    showHeaderTools();
}

QWidget *DetailView::buildHeader()
{
    auto *header = new QWidget(this);

    m_title = new QLabel(QStringLiteral("All links"), header);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(titleFont(m_title->font()));
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->setMinimumWidth(m_title->fontMetrics().horizontalAdvance(m_title->text()));

    m_categoryForm = new QWidget(header);
    m_colorButton = new ColorDotButton(20, 0.4, m_categoryForm);
    m_colorButton->setObjectName(QStringLiteral("colorButton"));
    m_colorButton->setAccessibleName(QStringLiteral("Category color"));
    m_colorButton->setToolTip(QStringLiteral("Change the category's color"));
    connect(m_colorButton, &QAbstractButton::clicked, this, [this] { setShowColorPicker(!m_showColorPicker); });
    m_labelField = new QLineEdit(m_categoryForm);
    m_labelField->setObjectName(QStringLiteral("categoryLabelField"));
    m_labelField->setFrame(false);
    m_labelField->setPlaceholderText(QStringLiteral("Insert a category label..."));
    m_labelField->setFont(titleFont(m_labelField->font()));
    m_labelField->setMaxLength(std::numeric_limits<int>::max());
    m_labelField->setTextMargins(0, 0, 0, 0);
    QPalette fieldPalette = m_labelField->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    m_labelField->setPalette(fieldPalette);
    m_labelField->setMinimumWidth(60);
    // Each keystroke writes the header label only; Return stores it.
    connect(m_labelField, &QLineEdit::textEdited, m_environment.categoryViewModel,
            &CategoryViewModel::setCurCategoryLabel);
    connect(m_labelField, &QLineEdit::returnPressed, this, &DetailView::submitLabel);
    auto *formRow = new QHBoxLayout(m_categoryForm);
    formRow->setContentsMargins(0, 0, 0, 0);
    formRow->addWidget(m_colorButton);
    formRow->addWidget(m_labelField, 1);

    m_colorPicker = new ColorPickerPopover(this);
    connect(m_colorPicker, &ColorPickerPopover::picked, this, &DetailView::pickColor);
    connect(m_colorPicker, &ColorPickerPopover::dismissed, this, [this] { m_showColorPicker = false; });

    m_tools = new QWidget(header);
    m_search = new SearchGroup(m_tools);
    m_sortButton = new SortOrderButton(m_tools);
    m_sortButton->setObjectName(QStringLiteral("sortButton"));
    connect(m_sortButton, &QAbstractButton::clicked, this, &DetailView::toggleSort);
    m_addLinkButton = formButton(QStringLiteral("Add link"), QStringLiteral("plus"), [this] { toggleCreateLink(); }, m_tools);
    m_addLinkButton->setObjectName(QStringLiteral("addLinkButton"));
    auto *searchAndSort = new QHBoxLayout;
    searchAndSort->addWidget(m_search, 1);
    searchAndSort->addWidget(m_sortButton);
    auto *toolsRow = new QHBoxLayout(m_tools);
    toolsRow->setContentsMargins(0, 0, 0, 0);
    toolsRow->addLayout(searchAndSort, 1);
    toolsRow->addWidget(m_addLinkButton);

    m_cancelButton = formButton(QStringLiteral("Cancel"), QStringLiteral("xmark"), [this] { toggleCreateLink(); }, header);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));

    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(sidePadding, 0, sidePadding, 0);
    row->addWidget(m_title, 1);
    row->addWidget(m_categoryForm, 1);
    row->addSpacing(8);
    row->addWidget(m_tools);
    row->addWidget(m_cancelButton);
    return header;
}

bool DetailView::isSearching() const
{
    return m_search->isSearching();
}

bool DetailView::isSearchFocused() const
{
    return m_search->isSearchFocused();
}

bool DetailView::isAscending() const
{
    return m_model->isAscending();
}

QString DetailView::searchText() const
{
    return m_search->searchText();
}

QList<LinkItem> DetailView::filteredLinks() const
{
    return m_model->filteredLinks();
}

void DetailView::toggleSearch()
{
    m_search->toggleSearch();
}

void DetailView::toggleSort()
{
    const bool ascending = !m_model->isAscending();
    m_sortButton->setAscending(ascending);
    m_model->setAscending(ascending);
    showFromTheTop();
}

void DetailView::showFromTheTop()
{
    m_table->verticalScrollBar()->setValue(0);
}

void DetailView::toggleCreateLink()
{
    m_showCreateLink = !m_showCreateLink;
    // Typing goes into the form that opens, not wherever the focus lands when the search hides.
    if (m_showCreateLink) {
        m_formSlot->show();
        m_newLinkView->setEnabled(true);
        m_newLinkView->labelField()->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
    showHeaderTools();
    const Spring spring(0.5, 0.7);
    animateForm(m_showCreateLink ? 1.0 : 0.0, spring.easingCurve(), spring.durationMs());
}

void DetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        refresh();
}

void DetailView::refresh()
{
    m_environment.linkViewModel->fetchLinks();
    CategoryViewModel *categories = m_environment.categoryViewModel;
    categories->fetchCategories();
    const std::optional<CategoryItem> selected = categories->selectedCategory();
    categories->setCurCategoryLabel(selected ? selected->label : QStringLiteral("All Links"));
    // The colour button comes on screen anew: it takes the shown category's colour.
    m_colorOwner.reset();
    showSelection();
}

void DetailView::showLinks()
{
    const LinkViewModel *links = m_environment.linkViewModel;
    const std::optional<LinkViewModel::ListChange> change = links->changeSince(m_shownRevision);
    m_shownRevision = links->linksRevision();
    m_model->setLinks(links->links(), change);
}

void DetailView::showSelection()
{
    const std::optional<CategoryItem> selected = m_environment.categoryViewModel->selectedCategory();
    m_shownCategory = selected;
    m_title->setVisible(!selected);
    m_categoryForm->setVisible(selected.has_value());
    if (!selected) {
        m_colorOwner.reset();
        setShowColorPicker(false);
    } else if (selected->id != m_colorOwner && !m_colorFollowPending) {
        // After the change has settled: whoever changed the selection may still be writing the
        // header's label and colour.
        m_colorFollowPending = true;
        QMetaObject::invokeMethod(this, &DetailView::followShownColor, Qt::QueuedConnection);
    }
    const std::optional<QUuid> categoryId = selected ? std::optional(selected->id) : std::nullopt;
    if (categoryId == m_model->categoryId())
        return;
    m_model->setCategoryId(categoryId);
    showFromTheTop();
}

void DetailView::followShownColor()
{
    m_colorFollowPending = false;
    if (!m_shownCategory || m_shownCategory->id == m_colorOwner)
        return;
    m_colorOwner = m_shownCategory->id;
    m_environment.categoryViewModel->setCurCategoryColor(categoryColor(m_shownCategory->color));
}

void DetailView::showLabel()
{
    const QString label = m_environment.categoryViewModel->curCategoryLabel();
    if (m_labelField->text() != label)
        m_labelField->setText(label);
}

void DetailView::showHeaderTools()
{
    // A form that closes with the focus in it, or on "Cancel", hands the focus to "Add link", so
    // that it stays where the keyboard user sees it.
    const QWidget *focused = window()->focusWidget();
    const bool refocus = !m_showCreateLink && focused
                         && (focused == m_cancelButton || m_formSlot->isAncestorOf(focused));
    m_tools->setVisible(!m_showCreateLink);
    if (refocus)
        m_addLinkButton->setFocus(Qt::OtherFocusReason);
    // A form on its way out takes no focus while it fades.
    m_newLinkView->setEnabled(m_showCreateLink);
    m_cancelButton->setVisible(m_showCreateLink);
    m_cancelShortcut->setEnabled(m_showCreateLink);
}

void DetailView::submitLabel()
{
    // Stored as it stands, also empty or unchanged.
    if (m_shownCategory)
        m_environment.categoryViewModel->updateCategory(m_shownCategory->id,
                                                        m_environment.categoryViewModel->curCategoryLabel());
}

void DetailView::setShowColorPicker(bool show)
{
    if (show == m_showColorPicker)
        return;
    m_showColorPicker = show;
    if (show)
        m_colorPicker->popUp(m_colorButton);
    else
        m_colorPicker->hide();
}

void DetailView::pickColor(const PaletteColor &row)
{
    CategoryViewModel *categories = m_environment.categoryViewModel;
    categories->setCurCategoryColor(row.color);
    if (const std::optional<CategoryItem> selected = categories->selectedCategory()) {
        // The swatch's colour stands for this category until another one is shown.
        m_colorOwner = selected->id;
        categories->updateCategoryColor(selected->id, row.hex);
    }
    setShowColorPicker(false);
}

void DetailView::animateForm(qreal target, const QEasingCurve &easing, int durationMs)
{
    m_formAnimation->stop();
    if (target > 0.0)
        m_formSlot->show();
    m_formAnimation->setStartValue(m_formProgress);
    m_formAnimation->setEndValue(target);
    m_formAnimation->setEasingCurve(easing);
    m_formAnimation->setDuration(durationMs);
    m_formAnimation->start();
}

void DetailView::setFormProgress(qreal progress)
{
    m_formProgress = progress;
    const qreal shown = std::clamp(progress, 0.0, 1.0);
    // The form takes its share of the height in step with the spring (an equal share with the
    // list once in), never less than what its fields need once fully in. Closing, the spring
    // overshoots past nothing; the height stops there.
    const qreal grown = std::max(progress, 0.0);
    m_formSlot->setMinimumHeight(qRound(grown * m_newLinkView->minimumSizeHint().height()));
    m_layout->setStretchFactor(m_formSlot, qRound(grown * fullStretch));
    m_formFade->setOpacity(shown);
    m_formFade->setEnabled(shown < 1.0);
}

void DetailView::placeForm()
{
    // The form keeps the height it needs and is cut off at the slot's bottom while it comes in.
    const int height = std::max(m_formSlot->height(), m_newLinkView->minimumSizeHint().height());
    m_newLinkView->setGeometry(0, 0, m_formSlot->width(), height);
}

bool DetailView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_formSlot && event->type() == QEvent::Resize)
        placeForm();
    return QWidget::eventFilter(watched, event);
}

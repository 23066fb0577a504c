/*
 * Builds the new-link form and binds it both ways to the shared link and category view models:
 * user edits are written into the models, and the models' change signals rewrite the widgets.
 * saveLink reads the input back from the models, validates and stores it, then clears the models,
 * which empties the widgets through the same signals, and asks the host to close. A picked
 * category is resolved by id against the current category list.
 */
#include "interface/NewLinkView.h"

#include "interface/CustomButton.h"
#include "interface/CustomPicker.h"
#include "interface/CustomTextField.h"
#include "interface/DefaultAnimation.h"
#include "interface/Icons.h"
#include "interface/Spring.h"
#include "interface/SymbolButton.h"
#include "interface/SystemColors.h"
#include "interface/SystemFonts.h"
#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// Margin on all four sides of the form's layout.
constexpr int padding = 16;

}

NewLinkView::NewLinkView(const Environment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_closeButton(new SymbolButton(this))
    , m_labelField(new CustomTextField(QStringLiteral("Label"), this))
    , m_urlField(new CustomTextField(QStringLiteral("URL"), this))
    , m_categoryPicker(new CustomPicker(QStringLiteral("Category"), this))
    , m_saveButton(new CustomButton(CustomButton::ButtonType::prominent, QStringLiteral("Save link"),
                                    QStringLiteral("plus"), 16, 16, 8, CustomButton::unbounded, 44,
                                    SystemColors::indigo(), [this] { saveLink(); }, this))
{
    // Every slot below reaches the link view model, the category view model or the toast centre
    // through these pointers without checking them.
    Q_ASSERT(m_environment.linkViewModel && m_environment.categoryViewModel && m_environment.toastCenter);
    // Lets the form grow in both directions when a layout places it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *title = new QLabel(QStringLiteral("Create new link"), this);
    title->setFont(SystemFonts::font(title->font(), 24, QFont::Bold));

    m_closeButton->setIcon(Icons::icon(QStringLiteral("xmark.circle.fill"), SystemColors::gray()));
    m_closeButton->setIconSize(QSize(24, 24));
    m_closeButton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    m_closeButton->setAccessibleName(QStringLiteral("Close"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    // Closing keeps the input: it lives in the view models until a save.
    connect(m_closeButton, &QToolButton::clicked, this,
            [this] { emit closeRequested(DefaultAnimation::easeInOut(), DefaultAnimation::durationMs); });

    auto *header = new QHBoxLayout;
    header->addWidget(title);
    header->addStretch();
    header->addWidget(m_closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(16);
    layout->addLayout(header);
    layout->addWidget(m_labelField);
    layout->addWidget(m_urlField);
    layout->addWidget(m_categoryPicker);
    // The stretch takes the spare height, keeping the save button at the bottom.
    layout->addStretch();
    layout->addWidget(m_saveButton);

    LinkViewModel *links = m_environment.linkViewModel;
    CategoryViewModel *categories = m_environment.categoryViewModel;
    // Edits go into the link view model; its selectedLabelChanged and selectedURLChanged then
    // write the value back into the fields through showLabel and showURL.
    connect(m_labelField, &CustomTextField::textEdited, links, &LinkViewModel::setSelectedLabel);
    connect(m_urlField, &CustomTextField::textEdited, links, &LinkViewModel::setSelectedURL);
    connect(links, &LinkViewModel::selectedLabelChanged, this, &NewLinkView::showLabel);
    connect(links, &LinkViewModel::selectedURLChanged, this, &NewLinkView::showURL);
    connect(categories, &CategoryViewModel::categoriesChanged, this, &NewLinkView::showCategories);
    connect(categories, &CategoryViewModel::selectedCategoryChanged, this, &NewLinkView::showSelectedCategory);
    // The picked item's id is the QVariant-wrapped category id that showCategories put there.
    connect(m_categoryPicker, &CustomPicker::picked, this,
            [this](const CustomPicker::Item &item) { pickCategory(item.id); });

    // The change signals report only later changes, so the widgets are filled once here from the
    // models' current state.
    showLabel();
    showURL();
    showCategories();
    showSelectedCategory();
}

void NewLinkView::saveLink()
{
    LinkViewModel *links = m_environment.linkViewModel;
    CategoryViewModel *categories = m_environment.categoryViewModel;
    // Input is read from the view models, not from the widgets, which only mirror them.
    const QString label = links->selectedLabel();
    const QString url = links->selectedURL();
    const std::optional<CategoryItem> category = categories->selectedCategory();

    // No trimming: a label of blanks is a label, and the address is stored as typed.
    // A failed insert keeps the input and the form, so nothing typed is lost.
    if (label.isEmpty() || !links->isValidURL(url) || !categories->categoryExists(category)
        || !links->addLink(label, url, category)) {
        // Reached on the first failing check; the || chain short-circuits, so addLink runs only
        // after the label, address and category checks pass.
        m_environment.toastCenter->showErrorToast(QStringLiteral("Cannot add link"));
        return;
    }

    // Clearing through the setters lets their change signals empty the fields and the picker.
    links->setSelectedLabel(QString());
    links->setSelectedURL(QString());
    categories->setCurCategoryLabel(QString());
    categories->setSelectedCategory(std::nullopt);
    const Spring spring(0.5, 0.7);
    emit closeRequested(spring.easingCurve(), spring.durationMs());
}

// The window colour fills the whole rectangle, corners included, so nothing of the host shows
// through around the rounded content.
void NewLinkView::paintEvent(QPaintEvent *)
{
    // Only the background is painted; the child widgets draw themselves over it.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

void NewLinkView::showLabel()
{
    m_labelField->setText(m_environment.linkViewModel->selectedLabel());
}

void NewLinkView::showURL()
{
    m_urlField->setText(m_environment.linkViewModel->selectedURL());
}

void NewLinkView::showCategories()
{
    // Each entry pairs the category's id, wrapped in a QVariant, with its label; pickCategory
    // unwraps the id again.
    QList<CustomPicker::Item> items;
    for (const CategoryItem &category : m_environment.categoryViewModel->categories())
        items.append({QVariant::fromValue(category.id), category.label});
    // Called on every categoriesChanged, it replaces the picker's whole list.
    m_categoryPicker->setItems(items);
}

void NewLinkView::showSelectedCategory()
{
    const std::optional<CategoryItem> &selected = m_environment.categoryViewModel->selectedCategory();
    if (selected)
        m_categoryPicker->setSelection(CustomPicker::Item{QVariant::fromValue(selected->id), selected->label});
    else
        m_categoryPicker->setSelection(std::nullopt);
}

// The picker changes the selection without remembering it; the header label follows, so it
// never shows one category's label over another.
void NewLinkView::pickCategory(const QVariant &id)
{
    CategoryViewModel *categories = m_environment.categoryViewModel;
    const QUuid categoryId = id.value<QUuid>();
    // Linear search of the current list; an id that matches no listed category leaves the
    // selection and the label unchanged.
    for (const CategoryItem &listed : categories->categories()) {
        if (listed.id == categoryId) {
            // A copy: whoever hears of the new selection may re-read the list it is taken from.
            const CategoryItem category = listed;
            categories->setSelectedCategory(category);
            categories->setCurCategoryLabel(category.label);
            return;
        }
    }
}

/*
 * Stacks the Categories title, the category list and the add-category button in one column with no
 * outer margins. The list has stretch factor 1, so it takes all the spare height and the button
 * stays at the bottom. The window title mirrors the label's text.
 */
#include "interface/Sidebar.h"

#include "interface/AddCategoryButton.h"
#include "interface/CategoryList.h"
#include "interface/SystemFonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int padding = 8;

} // namespace

Sidebar::Sidebar(const Environment &environment, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(QStringLiteral("Categories"), this))
    , m_list(new CategoryList(environment, this))
    , m_addButton(new AddCategoryButton(environment, this))
{
    setWindowTitle(m_title->text());
    m_title->setFont(SystemFonts::font(m_title->font(), 13, QFont::DemiBold));
    // The title is inset 16 on the left and top but only 8 on the right.
    m_title->setContentsMargins(2 * padding, 2 * padding, padding, 0);

    // A one-widget layout whose only job is to pad the button by 8 on both sides and below.
    auto *buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(padding, 0, padding, padding);
    buttonRow->addWidget(m_addButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(padding);
    layout->addWidget(m_title);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttonRow);
}

/*
 * Shows a caption above a pull-down button. Clicking the button opens a QMenu under it with one
 * action per item. Choosing an action sets that item as the selection, which retitles the button,
 * and then emits picked.
 */
#include "interface/CustomPicker.h"

#include "interface/CaptionLabel.h"
#include "interface/CustomPickerButton.h"
#include "interface/Mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

CustomPicker::CustomPicker(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_button(new CustomPickerButton(this))
    , m_menu(new QMenu(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new CaptionLabel(label, this));
    layout->addWidget(m_button);

    connect(m_button, &QPushButton::clicked, this, [this] {
        // The menu is at least as wide as the button and opens from the button's bottom-left
        // corner.
        m_menu->setMinimumWidth(m_button->width());
        m_menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height())));
    });
    setSelection(std::nullopt);
}

void CustomPicker::setItems(const QList<Item> &items)
{
    // Equal lists, the same ids and labels in the same order, leave the menu untouched.
    if (m_items == items)
        return;
    m_items = items;
    rebuildMenu();
}

void CustomPicker::setSelection(const std::optional<Item> &selection)
{
    m_selection = selection;
    m_button->setTitle(displayedText());
}

QString CustomPicker::displayedText() const
{
    return m_selection ? m_selection->label : QStringLiteral("Select");
}

void CustomPicker::rebuildMenu()
{
    m_menu->clear();
    for (const Item &item : std::as_const(m_items)) {
        // The label goes through withoutMnemonics, as the button's text does.
        QAction *action = m_menu->addAction(withoutMnemonics(item.label));
        // The item is captured by value, so each action selects its own entry.
        connect(action, &QAction::triggered, this, [this, item] {
            setSelection(item);
            emit picked(item);
        });
    }
}

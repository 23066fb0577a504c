#include "interface/CustomPicker.h"

#include "interface/CaptionLabel.h"
#include "interface/Icons.h"
#include "interface/Mnemonics.h"
#include "interface/SystemColors.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

CustomPicker::CustomPicker(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_button(new QPushButton(this))
    , m_menu(new QMenu(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new CaptionLabel(label, this));
    layout->addWidget(m_button);

    m_button->setFocusPolicy(Qt::TabFocus);
    m_button->setStyleSheet(QStringLiteral("QPushButton { background: rgba(0, 0, 0, 26); border: none; border-radius: 8px;"
                                           " padding: 10px 30px 10px 12px; text-align: left; }"));
    // The menu's own indicator cannot be placed without losing the text's padding, so the
    // chevron is a label of our own over the button's right end.
    auto *chevron = new QLabel(m_button);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    chevron->setPixmap(Icons::pixmap(QStringLiteral("chevron.down"), SystemColors::secondaryLabel(palette()), 12,
                                     devicePixelRatioF()));
    auto *buttonLayout = new QHBoxLayout(m_button);
    buttonLayout->setContentsMargins(0, 0, 10, 0);
    buttonLayout->addStretch();
    buttonLayout->addWidget(chevron);
    connect(m_button, &QPushButton::clicked, this, [this] {
        m_menu->setMinimumWidth(m_button->width());
        m_menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height())));
    });
    setSelection(std::nullopt);
}

void CustomPicker::setItems(const QList<Item> &items)
{
    if (m_items == items)
        return;
    m_items = items;
    rebuildMenu();
}

void CustomPicker::setSelection(const std::optional<Item> &selection)
{
    m_selection = selection;
    m_button->setText(withoutMnemonics(displayedText()));
}

QString CustomPicker::displayedText() const
{
    return m_selection ? m_selection->label : QStringLiteral("Select");
}

void CustomPicker::rebuildMenu()
{
    m_menu->clear();
    for (const Item &item : std::as_const(m_items)) {
        QAction *action = m_menu->addAction(withoutMnemonics(item.label));
        connect(action, &QAction::triggered, this, [this, item] {
            setSelection(item);
            emit picked(item);
        });
    }
}

#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class CustomPickerButton;
class QMenu;

// A captioned pull-down menu that picks one of its items. It shows the selected item's label,
// or "Select" when nothing is selected; only the caller clears the selection.
class CustomPicker : public QWidget
{
    Q_OBJECT

public:
    struct Item
    {
        QVariant id;
        QString label;

        friend bool operator==(const Item &, const Item &) = default;
    };

    explicit CustomPicker(const QString &label, QWidget *parent = nullptr);

    // The menu's entries, in order.
    void setItems(const QList<Item> &items);
    QList<Item> items() const { return m_items; }
    // Shows the given item (also one that is not among the items) or "Select".
    void setSelection(const std::optional<Item> &selection);
    std::optional<Item> selection() const { return m_selection; }

    QString displayedText() const;
    QMenu *menu() const { return m_menu; }

signals:
    // The user chose an entry; the picker already shows it.
    void picked(const CustomPicker::Item &item);

private:
    void rebuildMenu();

    CustomPickerButton *m_button;
    QMenu *m_menu;
    QList<Item> m_items;
    std::optional<Item> m_selection;
};

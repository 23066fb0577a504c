#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

// One row of the category sidebar: a coloured dot and the label, on indigo when selected. The
// whole row takes clicks: a click runs onTap; a right click offers "Delete" when there is an
// onDelete, and opens no menu when there is none (the menu key does the same). The label is
// drawn verbatim, elided when the row is short of room. A click leaves the keyboard focus where it
// was; the list moves the focus onto a row, and then the row is ringed and Return, Enter and
// Space run onTap.
class CategoryTile : public QWidget
{
    Q_OBJECT

public:
    // onDelete may be empty: the row then has no menu.
    CategoryTile(const QString &label, const QColor &color, bool isSelected, std::function<void()> onTap,
                 std::function<void()> onDelete, QWidget *parent = nullptr);

    // Shows other values; the list reuses its rows.
    void set(const QString &label, const QColor &color, bool isSelected, std::function<void()> onTap,
             std::function<void()> onDelete);

    QString label() const { return m_label; }
    QColor color() const { return m_color; }
    bool isSelected() const { return m_isSelected; }
    bool hasDelete() const { return bool(m_onDelete); }
    // What a click does.
    void tap();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_label;
    QColor m_color;
    bool m_isSelected = false;
    std::function<void()> m_onTap;
    std::function<void()> m_onDelete;
    bool m_pressed = false;
};

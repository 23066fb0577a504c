#pragma once

#include "interface/Environment.h"

#include <QList>
#include <QScrollArea>

class CategoryTile;
class QVBoxLayout;

// The scrolling list of the category sidebar: "All Links", then one tile per category in the
// shared order. It keeps no state of its own: it shows the shared categories and selection, and
// a tap writes the selection and the header's label and colour into the shared category view
// model without remembering the category. Deleting a category asks for no confirmation.
//
// The list is one stop of the Tab chain, as a list is in any Qt program: Tab and Shift+Tab enter
// it at the highlighted row ("All Links" when none is), the Up and Down arrows move to the row
// above or below and select it as a click does, and Tab leaves it. The focus follows the
// selection while it is in the list, and never stays on the list itself, where nothing shows it.
class CategoryList : public QScrollArea
{
    Q_OBJECT

public:
    explicit CategoryList(const Environment &environment, QWidget *parent = nullptr);

    // "All Links" first, then one per category.
    const QList<CategoryTile *> &tiles() const { return m_tiles; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showCategories();
    CategoryTile *tileAt(qsizetype index);
    // The row that takes the focus when Tab enters the list: the highlighted one, or "All Links".
    CategoryTile *currentTile() const;
    // The row that has the focus, or -1.
    qsizetype focusedTile() const;
    void focusTile(CategoryTile *tile, Qt::FocusReason reason);

    Environment m_environment;
    QVBoxLayout *m_rows;
    QList<CategoryTile *> m_tiles;
    // The list holds the focus for a moment while the focus leaves a row; it must not hand it
    // back to a row then.
    bool m_holdingFocus = false;
};

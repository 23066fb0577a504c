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
class CategoryList : public QScrollArea
{
    Q_OBJECT

public:
    explicit CategoryList(const Environment &environment, QWidget *parent = nullptr);

    // "All Links" first, then one per category.
    const QList<CategoryTile *> &tiles() const { return m_tiles; }

private:
    void showCategories();
    CategoryTile *tileAt(qsizetype index);

    Environment m_environment;
    QVBoxLayout *m_rows;
    QList<CategoryTile *> m_tiles;
};

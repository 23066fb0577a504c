#pragma once

#include "interface/Environment.h"

#include <QWidget>

class AddCategoryButton;
class CategoryList;
class QLabel;

// The main window's left column: the title "Categories", the category list, and "New Category"
// below the list, so the button stays in view however long the list grows.
class Sidebar : public QWidget
{
    Q_OBJECT

public:
    explicit Sidebar(const Environment &environment, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    CategoryList *categoryList() const { return m_list; }
    AddCategoryButton *addCategoryButton() const { return m_addButton; }

private:
    QLabel *m_title;
    CategoryList *m_list;
    AddCategoryButton *m_addButton;
};

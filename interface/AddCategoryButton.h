#pragma once

#include "interface/Environment.h"

#include <QAbstractButton>

// "New Category" under the sidebar's list: a borderless button across the sidebar's width that
// adds a category labelled "New Category" each time it is pressed, whatever labels exist. Tab
// reaches it and rings it; Return, Enter and Space press it.
class AddCategoryButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit AddCategoryButton(const Environment &environment, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Environment m_environment;
};

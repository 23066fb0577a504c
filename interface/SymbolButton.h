#pragma once

#include <QToolButton>

// A borderless button that shows a symbol: the search, the form's close button and the actions
// of a link row. Tab reaches it unless its host keeps it out of the focus chain, and then it is
// ringed; Return, Enter and Space click it. A click leaves the focus where it was.
class SymbolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit SymbolButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

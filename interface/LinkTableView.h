#pragma once

#include "interface/Environment.h"
#include "library/LinkItem.h"
#include "library/LinkViewModel.h"

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QList>

class LinkCellView;
class LinkListModel;

// The link list: one row per entry of the array it is given, in that order, neither sorted nor
// filtered here. Only the rows on screen exist as widgets; they are recycled as the list
// scrolls. A new array is merged into the model by id, so a row that stays on screen keeps what
// was typed into it, while a row that comes on screen (scrolled into view, or the whole list
// shown again) starts from the stored values.
//
// No selection, no scroll bars (the wheel and the touchpad still scroll), no placeholder when
// empty; the host's background shows through.
//
// Tab moves through each row's controls, row after row, scrolling as it goes; it enters the list
// at the first row and Shift+Tab at the last. The list itself never keeps the focus, since
// nothing shows it there: when the row that holds the focus goes (deleted, moved away, scrolled
// off screen), the same control of the row now in its place, or of the nearest row on screen,
// takes it; when no row is left, the control before the list does.
class LinkTableView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit LinkTableView(const Environment &environment, QWidget *parent = nullptr);

    // change, when given, tells how links differs from the array shown.
    void setLinks(const QList<LinkItem> &links, const std::optional<LinkViewModel::ListChange> &change = std::nullopt);
    const LinkListModel *model() const { return m_model; }
    // Shows the rows of another model in place of the array given to setLinks (each row's
    // LinkListModel::LinkRole), such as a filtered and sorted view of the links. Not owned.
    void setModel(QAbstractItemModel *model);

    int rowHeight() const { return m_rowHeight; }
    // The row on screen that shows the link, or nullptr.
    LinkCellView *cellForLink(const QUuid &linkId) const;
    void ensureRowVisible(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void updateScrollRange();
    // Puts the rows on screen into place. Rows that stay on screen keep their widget; with
    // refreshKept they also take the model's current value of their link.
    void layoutRows(bool refreshKept);
    LinkCellView *spareCell(QList<LinkCellView *> &released);
    void moveFocusOutOf(LinkCellView *cell);
    // Gives the focus to a control of a row on screen: the row nearest to `row`, the control
    // at `stop` (the last one when stop is -1).
    void focusRow(int row, int stop, Qt::FocusReason reason);
    // Hands the focus on to the control before or after the list.
    bool leave(bool next);
    int linkCount() const;
    LinkItem linkAt(int row) const;

    Environment m_environment;
    LinkListModel *m_model;
    // The rows shown: m_model, or the model given to setModel.
    QAbstractItemModel *m_rows;
    int m_rowHeight = 0;
    int m_firstRow = 0;
    QList<LinkCellView *> m_rowCells;
    QList<LinkCellView *> m_spareCells;
    bool m_rowsChanged = false;
    // Shown in this turn of the event loop: the rows on screen are still coming on screen.
    bool m_comingOnScreen = false;
    // The list holds the focus for a moment while a row gives it up; it must not hand it on then.
    bool m_holdingFocus = false;
};

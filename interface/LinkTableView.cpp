#include "interface/LinkTableView.h"

#include "interface/LinkCellView.h"
#include "interface/LinkListModel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>

namespace {

constexpr int scrollStep = 20;

} // namespace

LinkTableView::LinkTableView(const Environment &environment, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_environment(environment)
    , m_model(new LinkListModel(this))
    , m_rows(m_model)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    // The rows stand on the host's background, so their texts take its text colour.
    viewport()->setAutoFillBackground(false);
    viewport()->setBackgroundRole(QPalette::Window);
    verticalScrollBar()->setSingleStep(scrollStep);

    // Every row has the same layout, so one measure serves them all.
    auto *first = new LinkCellView(m_environment, viewport());
    first->hide();
    m_rowHeight = first->sizeHint().height();
    m_spareCells.append(first);

    const auto rowsChanged = [this] { m_rowsChanged = true; };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this, rowsChanged);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, rowsChanged);
}

void LinkTableView::setLinks(const QList<LinkItem> &links, const std::optional<LinkViewModel::ListChange> &change)
{
    m_rowsChanged = false;
    m_model->setLinks(links, change);
    if (!m_rowsChanged)
        return;
    updateScrollRange();
    layoutRows(true);
}

void LinkTableView::setModel(QAbstractItemModel *model)
{
    Q_ASSERT(model && m_rows == m_model);
    m_rows = model;
    const auto rowsChanged = [this] {
        updateScrollRange();
        layoutRows(true);
    };
    connect(model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(model, &QAbstractItemModel::rowsMoved, this, rowsChanged);
    connect(model, &QAbstractItemModel::dataChanged, this, rowsChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, rowsChanged);
    connect(model, &QAbstractItemModel::modelReset, this, rowsChanged);
    rowsChanged();
}

int LinkTableView::linkCount() const
{
    return m_rows->rowCount();
}

LinkItem LinkTableView::linkAt(int row) const
{
    if (m_rows == m_model)
        return m_model->link(row);
    return m_rows->index(row, 0).data(LinkListModel::LinkRole).value<LinkItem>();
}

LinkCellView *LinkTableView::cellForLink(const QUuid &linkId) const
{
    for (LinkCellView *cell : m_rowCells) {
        if (cell->link().id == linkId)
            return cell;
    }
    return nullptr;
}

void LinkTableView::ensureRowVisible(int row)
{
    const int top = row * m_rowHeight;
    QScrollBar *bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (top + m_rowHeight > bar->value() + viewport()->height())
        bar->setValue(top + m_rowHeight - viewport()->height());
}

void LinkTableView::paintEvent(QPaintEvent *)
{
    if (m_rowCells.isEmpty())
        return;
    QPainter painter(viewport());
    QColor separator = palette().color(QPalette::WindowText);
    separator.setAlphaF(0.1f);
    painter.setPen(separator);
    const int offset = verticalScrollBar()->value();
    const int lastRow = linkCount() - 1;
    for (int row = m_firstRow; row < m_firstRow + m_rowCells.size() && row < lastRow; ++row) {
        const int y = (row + 1) * m_rowHeight - offset - 1;
        painter.drawLine(0, y, viewport()->width(), y);
    }
}

void LinkTableView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // Shown again (the popover's list lives as long as the application): every row comes on
    // screen anew and starts from the stored values. A window restored from the taskbar shows
    // the same rows, so only the host's own showing counts. The host hears of its showing after
    // the list and may re-read the links then: until the event loop turns, new values of a link
    // still count as its values on coming on screen.
    if (event->spontaneous())
        return;
    for (qsizetype i = 0; i < m_rowCells.size(); ++i)
        m_rowCells.at(i)->appear(linkAt(m_firstRow + int(i)));
    m_comingOnScreen = true;
    QMetaObject::invokeMethod(this, [this] { m_comingOnScreen = false; }, Qt::QueuedConnection);
}

void LinkTableView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layoutRows(false);
}

void LinkTableView::scrollContentsBy(int, int)
{
    layoutRows(false);
}

void LinkTableView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (m_holdingFocus || linkCount() == 0)
        return;
    // Tab from outside enters at the first row, Shift+Tab at the last; the focus coming back
    // any other way goes to the first row on screen.
    switch (event->reason()) {
    case Qt::TabFocusReason:
        ensureRowVisible(0);
        focusRow(0, 0, Qt::TabFocusReason);
        break;
    case Qt::BacktabFocusReason:
        ensureRowVisible(linkCount() - 1);
        focusRow(linkCount() - 1, -1, Qt::BacktabFocusReason);
        break;
    default:
        focusRow(m_firstRow, 0, event->reason());
        break;
    }
}

bool LinkTableView::focusNextPrevChild(bool next)
{
    const QWidget *focused = QApplication::focusWidget();
    for (qsizetype i = 0; i < m_rowCells.size(); ++i) {
        const QList<QWidget *> &stops = m_rowCells.at(i)->focusStops();
        const qsizetype at = stops.indexOf(focused);
        if (at < 0)
            continue;
        // The row's controls in order, row after row.
        int row = m_firstRow + int(i);
        int stop = int(at) + (next ? 1 : -1);
        if (stop == stops.size()) {
            ++row;
            stop = 0;
        } else if (stop < 0) {
            --row;
            stop = -1;
        }
        if (row < 0 || row >= linkCount())
            return leave(next);
        ensureRowVisible(row);
        focusRow(row, stop, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void LinkTableView::focusRow(int row, int stop, Qt::FocusReason reason)
{
    if (m_rowCells.isEmpty())
        return;
    const int shown = std::clamp(row, m_firstRow, m_firstRow + int(m_rowCells.size()) - 1);
    const QList<QWidget *> &stops = m_rowCells.at(shown - m_firstRow)->focusStops();
    stops.at(stop < 0 ? stops.size() - 1 : std::min<qsizetype>(stop, stops.size() - 1))->setFocus(reason);
}

bool LinkTableView::leave(bool next)
{
    // From the list itself, so that the controls of other rows are not taken for the next stop.
    m_holdingFocus = true;
    setFocus(Qt::OtherFocusReason);
    m_holdingFocus = false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void LinkTableView::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const int viewportHeight = viewport()->height();
    bar->setPageStep(viewportHeight);
    bar->setRange(0, std::max(0, linkCount() * m_rowHeight - viewportHeight));
    // Tab passes the list by while it could not show a whole row (the form leaves it no room).
    setFocusPolicy(linkCount() > 0 && viewportHeight >= m_rowHeight ? Qt::TabFocus : Qt::NoFocus);
}

void LinkTableView::layoutRows(bool refreshKept)
{
    // Where the focus is, should its row go.
    int focusedRow = -1;
    int focusedStop = 0;
    const QWidget *focused = QApplication::focusWidget();
    for (qsizetype i = 0; focused && i < m_rowCells.size(); ++i) {
        if (const qsizetype stop = m_rowCells.at(i)->focusStops().indexOf(focused); stop >= 0) {
            focusedRow = m_firstRow + int(i);
            // Typing must never go on in a field of another link: from a field, the focus moves
            // to the row's first control.
            focusedStop = qobject_cast<const QLineEdit *>(focused) ? 0 : int(stop);
        }
    }

    const int count = linkCount();
    const int offset = verticalScrollBar()->value();
    const int first = std::min(offset / m_rowHeight, count);
    const int end = std::min(count, (offset + viewport()->height() + m_rowHeight - 1) / m_rowHeight);
    const int width = viewport()->width();

    // Rows whose link is still on screen keep their widget, and with it what was typed.
    QList<LinkCellView *> released = std::exchange(m_rowCells, {});
    QList<LinkCellView *> cells(std::max(0, end - first), nullptr);
    QList<LinkItem> links;
    links.reserve(cells.size());
    for (int row = first; row < end; ++row)
        links.append(linkAt(row));
    for (int row = first; row < end; ++row) {
        const QUuid &id = links.at(row - first).id;
        for (LinkCellView *&cell : released) {
            if (cell && cell->link().id == id) {
                cells[row - first] = std::exchange(cell, nullptr);
                break;
            }
        }
    }
    released.removeAll(nullptr);

    for (int row = first; row < end; ++row) {
        const LinkItem &link = links.at(row - first);
        LinkCellView *&cell = cells[row - first];
        if (!cell) {
            cell = spareCell(released);
            cell->appear(link);
        } else if (refreshKept && m_comingOnScreen) {
            cell->appear(link);
        } else if (refreshKept) {
            cell->setLink(link);
        }
        cell->setGeometry(0, row * m_rowHeight - offset, width, m_rowHeight);
        cell->show();
    }
    for (LinkCellView *cell : std::as_const(released)) {
        moveFocusOutOf(cell);
        cell->hide();
        m_spareCells.append(cell);
    }
    m_firstRow = first;
    m_rowCells = cells;
    viewport()->update();

    // The focused row went: the focus moves to the same control of the row in its place (or of
    // the nearest row on screen).
    if (focusedRow >= 0 && hasFocus()) {
        if (m_rowCells.isEmpty())
            leave(false);
        else
            focusRow(focusedRow, focusedStop, Qt::OtherFocusReason);
    }
}

LinkCellView *LinkTableView::spareCell(QList<LinkCellView *> &released)
{
    if (!released.isEmpty()) {
        LinkCellView *cell = released.takeLast();
        moveFocusOutOf(cell);
        return cell;
    }
    if (!m_spareCells.isEmpty())
        return m_spareCells.takeLast();
    return new LinkCellView(m_environment, viewport());
}

void LinkTableView::moveFocusOutOf(LinkCellView *cell)
{
    // The row goes to another link or off screen: its focus must not stay behind in it, nor
    // pass on to the field of some other row.
    const QWidget *focused = window()->focusWidget();
    if (focused && cell->isAncestorOf(focused)) {
        m_holdingFocus = true;
        setFocus(Qt::OtherFocusReason);
        m_holdingFocus = false;
    }
}

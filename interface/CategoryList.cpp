#include "interface/CategoryList.h"

#include "interface/CategoryColors.h"
#include "interface/CategoryTile.h"
#include "library/CategoryViewModel.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

constexpr int tileSpacing = 4;
constexpr int verticalPadding = 8;
constexpr int sidePadding = 8;

} // namespace

CategoryList::CategoryList(const Environment &environment, QWidget *parent)
    : QScrollArea(parent)
    , m_environment(environment)
{
    Q_ASSERT(m_environment.categoryViewModel);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::TabFocus);
    // The sidebar's background shows through.
    viewport()->setAutoFillBackground(false);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(content);
    m_rows->setSpacing(tileSpacing);
    m_rows->setContentsMargins(sidePadding, verticalPadding, sidePadding, verticalPadding);
    m_rows->addStretch();
    setWidget(content);

    CategoryViewModel *categories = m_environment.categoryViewModel;
    connect(categories, &CategoryViewModel::categoriesChanged, this, &CategoryList::showCategories);
    connect(categories, &CategoryViewModel::selectedCategoryChanged, this, &CategoryList::showCategories);
    showCategories();
}

CategoryTile *CategoryList::tileAt(qsizetype index)
{
    if (index < m_tiles.size())
        return m_tiles.at(index);
    auto *tile = new CategoryTile(QString(), QColor(), false, {}, {}, widget());
    m_rows->insertWidget(int(index), tile);
    m_tiles.append(tile);
    return tile;
}

void CategoryList::showCategories()
{
    CategoryViewModel *model = m_environment.categoryViewModel;
    const std::optional<CategoryItem> &selected = model->selectedCategory();

    tileAt(0)->set(QStringLiteral("All Links"), QColor(Qt::transparent), !selected, [model] {
        model->setCurCategoryLabel(QString());
        model->setSelectedCategory(std::nullopt);
    }, {});

    const QList<CategoryItem> &categories = model->categories();
    for (qsizetype i = 0; i < categories.size(); ++i) {
        const CategoryItem &category = categories.at(i);
        const QColor color = categoryColor(category.color);
        // Only a selection equal in id, label and colour highlights the row.
        const bool isSelected = selected && *selected == category;
        const auto onTap = [model, category, color] {
            model->setSelectedCategory(category);
            model->setCurCategoryLabel(category.label);
            model->setCurCategoryColor(color);
        };
        std::function<void()> onDelete;
        if (category.label != QLatin1String(CategoryItem::defaultLabel))
            onDelete = [model, id = category.id] { model->removeCategory(id); };
        tileAt(i + 1)->set(category.label, color, isSelected, onTap, std::move(onDelete));
    }

    // Rows of categories that are gone.
    QList<CategoryTile *> gone;
    while (m_tiles.size() > categories.size() + 1)
        gone.append(m_tiles.takeLast());

    // The focus follows the selection, and leaves no row that goes. (The window's focus widget:
    // a row's menu that is open holds the application's focus.)
    if (widget()->isAncestorOf(window()->focusWidget()))
        focusTile(currentTile(), Qt::OtherFocusReason);

    // Deleted later: a row's own menu may be what removed them.
    for (CategoryTile *tile : std::as_const(gone)) {
        m_rows->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
}

CategoryTile *CategoryList::currentTile() const
{
    for (CategoryTile *tile : m_tiles) {
        if (tile->isSelected())
            return tile;
    }
    return m_tiles.first();
}

qsizetype CategoryList::focusedTile() const
{
    return m_tiles.indexOf(window()->focusWidget());
}

void CategoryList::focusTile(CategoryTile *tile, Qt::FocusReason reason)
{
    tile->setFocus(reason);
    ensureWidgetVisible(tile, 0, 0);
}

void CategoryList::focusInEvent(QFocusEvent *event)
{
    QScrollArea::focusInEvent(event);
    // Nothing shows the focus on the list itself: it goes on to a row at once.
    if (!m_holdingFocus)
        focusTile(currentTile(), event->reason());
}

bool CategoryList::focusNextPrevChild(bool next)
{
    if (focusedTile() < 0)
        return QScrollArea::focusNextPrevChild(next);
    // Tab leaves the list from the list itself: the other rows are no stops of their own.
    m_holdingFocus = true;
    setFocus(Qt::OtherFocusReason);
    m_holdingFocus = false;
    return QScrollArea::focusNextPrevChild(next);
}

void CategoryList::keyPressEvent(QKeyEvent *event)
{
    const qsizetype focused = focusedTile();
    const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if (focused < 0 || step == 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    const qsizetype target = focused + step;
    if (target < 0 || target >= m_tiles.size())
        return;
    // Selects the row as a click does; the focus follows the selection.
    m_tiles.at(target)->tap();
    focusTile(currentTile(), Qt::OtherFocusReason);
}

/*
 * Drives a real Sidebar against a test store. The fixture builds the view models on the store's
 * queue, reads the categories so that "Default" exists, and shows the sidebar. Tests add
 * categories through CategoryViewModel and read the tiles back through highlights and deletes,
 * which turn selection and the "Delete" entry into strings with one character per tile. Clicks are
 * QTest mouse events and right clicks are QContextMenuEvents sent directly, so the tiles' own
 * event handling is what gets tested.
 */
#include "ScaledTestMain.h"
#include "TestStore.h"
#include "interface/AddCategoryButton.h"
#include "interface/CategoryList.h"
#include "interface/CategoryTile.h"
#include "interface/Sidebar.h"
#include "interface/SystemColors.h"
#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A store whose first read made "Default", the shared objects on it, and a shown sidebar.
class SidebarFixture
{
public:
    // Members are built in declaration order: the store first, because links and categories take
    // its queue, and the sidebar last, because its Environment points at the others.
    SidebarFixture()
        : links(store.queue())
        , categories(store.queue(), store.settings())
        , sidebar(Environment{&links, &categories, nullptr, &toasts})
    {
        // Before this read only the "All Links" tile exists (see beforeTheFirstReadOnlyAllLinks).
        categories.fetchCategories();
        sidebar.resize(220, 400);
        sidebar.show();
        // Waiting for exposure gives real geometry for clicks; a sidebar that never shows ends the
        // run.
        if (!QTest::qWaitForWindowExposed(&sidebar))
            qFatal("the sidebar does not show");
    }

    const QList<CategoryTile *> &tiles() const { return sidebar.categoryList()->tiles(); }

    // Returns the first tile with the label, so of two equal labels only the earlier can be
    // reached here; an absent label ends the run with qFatal.
    CategoryTile *tile(const QString &label) const
    {
        for (CategoryTile *tile : tiles()) {
            if (tile->label() == label)
                return tile;
        }
        qFatal("no such tile");
    }

    // Looks in the view model's list, not the tiles; the first match wins, and qFatal ends the run
    // when there is none.
    CategoryItem category(const QString &label) const
    {
        for (const CategoryItem &item : categories.categories()) {
            if (item.label == label)
                return item;
        }
        qFatal("no such category");
    }

    // Adds a category as the sidebar's button does, then gives it a label (and a colour).
    CategoryItem add(const QString &label, const QString &color = QString())
    {
        // The code relies on addCategory selecting the new category, so that selectedCategory
        // right afterwards is the item just made.
        categories.addCategory(label);
        CategoryItem item = *categories.selectedCategory();
        if (!color.isEmpty()) {
            // The returned copy takes the colour by hand so that it equals the stored row in later
            // comparisons.
            categories.updateCategoryColor(item.id, color);
            item.color = color;
        }
        return item;
    }

    QString remembered() const
    {
        // Read straight from the settings as text; empty when nothing has been stored under the
        // key.
        return store.settings()->value(QLatin1String(CategoryViewModel::SELECTED_CATEGORY_KEY)).toString();
    }

    static void click(QWidget *widget, const QPoint &position)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, position);
    }

    // A right click on the tile; the menu it opened, if any.
    static QMenu *rightClick(CategoryTile *tile)
    {
        // sendEvent delivers the event at once, so any menu the tile made as its child is there to
        // find when the call returns.
        const QPoint position(tile->width() / 2, tile->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, tile->mapToGlobal(position));
        QCoreApplication::sendEvent(tile, &event);
        return tile->findChild<QMenu *>();
    }

    TestStore store;
    CapturedOutput output;
    LinkViewModel links;
    CategoryViewModel categories;
    ToastCenter toasts;
    Sidebar sidebar;
};

// One character per tile, "All Links" first.
QString highlights(const QList<CategoryTile *> &tiles)
{
    QString result;
    for (const CategoryTile *tile : tiles)
        result.append(tile->isSelected() ? u'x' : u'.');
    return result;
}

// Same order as highlights: 'd' for a tile offering "Delete", '-' for any other.
QString deletes(const QList<CategoryTile *> &tiles)
{
    QString result;
    for (const CategoryTile *tile : tiles)
        result.append(tile->hasDelete() ? u'd' : u'-');
    return result;
}

} // namespace

class TestCategorySidebar : public QObject
{
    Q_OBJECT

private slots:
    // Without fetchCategories and without showing, only "All Links" exists: selected, without
    // "Delete", and with a fully transparent colour.
    void beforeTheFirstReadOnlyAllLinks()
    {
        TestStore store;
        LinkViewModel links(store.queue());
        CategoryViewModel categories(store.queue(), store.settings());
        ToastCenter toasts;
        Sidebar sidebar(Environment{&links, &categories, nullptr, &toasts});
        const QList<CategoryTile *> &tiles = sidebar.categoryList()->tiles();
        QCOMPARE(tiles.size(), 1);
        QCOMPARE(tiles.at(0)->label(), QStringLiteral("All Links"));
        QVERIFY(tiles.at(0)->isSelected());
        QVERIFY(!tiles.at(0)->hasDelete());
        QCOMPARE(tiles.at(0)->color().alpha(), 0);
        QCOMPARE(sidebar.titleLabel()->text(), QStringLiteral("Categories"));
    }

    void highlightAndMenus_data()
    {
        // After "Default": the labels to add; which of them is selected ("" for none, a
        // number for that category, or "label:" / "color:" for a copy of the first one added
        // that differs in its label or colour); what is highlighted and what has "Delete",
        // "All Links" and "Default" first.
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("highlighted");
        QTest::addColumn<QString>("deletable");

        // Labels that differ from "Default" in case, spacing or extra text are ordinary
        // categories, deletable and shown as typed.
        QTest::newRow("Default and its near misses")
            << QStringList{"default", "Default ", "Defaults", "My Default", "DEFAULT"} << "" << "x......"
            << "--ddddd";
        QTest::newRow("a category selected") << QStringList{"Work", "Home"} << "2" << "...x" << "--dd";
        QTest::newRow("two equal labels, the second selected") << QStringList{"Work", "Work"} << "2" << "...x" << "--dd";
        QTest::newRow("two equal labels, the first selected") << QStringList{"Work", "Work"} << "1" << "..x." << "--dd";
        // Selection highlights a tile only when the whole item agrees: the same id with another
        // label or colour highlights nothing.
        QTest::newRow("a copy with another label") << QStringList{"Work"} << "label:" << "..." << "--d";
        QTest::newRow("a copy with another colour") << QStringList{"Work"} << "color:" << "..." << "--d";
    }

    void highlightAndMenus()
    {
        QFETCH(QStringList, labels);
        QFETCH(QString, selection);
        QFETCH(QString, highlighted);
        QFETCH(QString, deletable);

        SidebarFixture fixture;
        QList<CategoryItem> added;
        for (const QString &label : labels)
            added.append(fixture.add(label));
        // An empty selection clears it, which highlights "All Links".
        if (selection.isEmpty()) {
            fixture.categories.setSelectedCategory(std::nullopt);
        } else if (selection == QLatin1String("label:")) {
            CategoryItem copy = added.first();
            copy.label += QStringLiteral(" (old)");
            fixture.categories.setSelectedCategory(copy);
        } else if (selection == QLatin1String("color:")) {
            CategoryItem copy = added.first();
            copy.color = QStringLiteral("#FF3333");
            fixture.categories.setSelectedCategory(copy);
        } else {
            // Numbers count from 1 among the added labels, not among the tiles.
            fixture.categories.setSelectedCategory(added.at(selection.toInt() - 1));
        }
        QCOMPARE(highlights(fixture.tiles()), highlighted);
        QCOMPARE(deletes(fixture.tiles()), deletable);
        // Tiles 0 and 1 are "All Links" and "Default"; the added labels follow in the order they
        // were added.
        for (qsizetype i = 0; i < labels.size(); ++i)
            QCOMPARE(fixture.tiles().at(i + 2)->label(), labels.at(i));

        // Only the tiles with "Delete" open a menu, and it holds that entry alone.
        for (CategoryTile *tile : fixture.tiles()) {
            QMenu *menu = SidebarFixture::rightClick(tile);
            QCOMPARE(menu != nullptr, tile->hasDelete());
            if (!menu)
                continue;
            QCOMPARE(menu->actions().size(), 1);
            QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Delete"));
            QVERIFY(!menu->actions().at(0)->icon().isNull());
            delete menu;
        }
    }

    void deleteRemovesAtOnce()
    {
        SidebarFixture fixture;
        const CategoryItem work = fixture.add(QStringLiteral("Work"));
        // A link in Work, so that the delete can be seen to take it along.
        fixture.links.addLink(QStringLiteral("In work"), QStringLiteral("https://example.com"), work);
        fixture.add(QStringLiteral("Home"));
        QMenu *menu = SidebarFixture::rightClick(fixture.tile(QStringLiteral("Work")));
        QVERIFY(menu);
        // The delete happens on trigger, with no confirmation in between: the checks follow at
        // once.
        menu->actions().at(0)->trigger();
        // "Default" and "Home" remain, which makes three tiles with "All Links".
        QCOMPARE(fixture.categories.categories().size(), 2);
        QVERIFY(!fixture.categories.categoryExists(work));
        QCOMPARE(highlights(fixture.tiles()).size(), 3);
        QCOMPARE(fixture.tiles().at(2)->label(), QStringLiteral("Home"));
        // The category's links go with it.
        fixture.links.fetchLinks();
        QVERIFY(fixture.links.links().isEmpty());
    }

    void unparsableColourShowsBlue()
    {
        SidebarFixture fixture;
        // "#GHIJKL" holds no hex digit, so colorFromHex fails and the tile falls back to system
        // blue; clicking it must then replace the red set just before.
        fixture.add(QStringLiteral("Odd"), QStringLiteral("#GHIJKL"));
        fixture.categories.setCurCategoryColor(QColor(Qt::red));
        CategoryTile *tile = fixture.tile(QStringLiteral("Odd"));
        QCOMPARE(tile->color(), SystemColors::blue());
        // The click copies the tile's shown colour into curCategoryColor, not the text stored for
        // the category.
        SidebarFixture::click(tile, tile->rect().center());
        QCOMPARE(fixture.categories.curCategoryColor(), SystemColors::blue());
    }

    // Selection, then label, then colour, for a category; label then selection for "All Links",
    // which leaves the colour. A click anywhere in the row counts, the empty part too.
    void tapWritesInOrder()
    {
        SidebarFixture fixture;
        const CategoryItem work = fixture.add(QStringLiteral("Work"), QStringLiteral("#FF9900"));
        // The current state is set to match "All Links" with black, so each of the three writes on
        // the Work click is a real change.
        fixture.categories.setSelectedCategory(std::nullopt);
        fixture.categories.setCurCategoryLabel(QStringLiteral("All Links"));
        fixture.categories.setCurCategoryColor(QColor(Qt::black));

        QStringList writes;
        CategoryViewModel *categories = &fixture.categories;
        // Each change signal logs its name, which records the order of the writes.
        QObject::connect(categories, &CategoryViewModel::selectedCategoryChanged, categories,
                         [&] { writes.append(QStringLiteral("selection")); });
        QObject::connect(categories, &CategoryViewModel::curCategoryLabelChanged, categories,
                         [&] { writes.append(QStringLiteral("label")); });
        QObject::connect(categories, &CategoryViewModel::curCategoryColorChanged, categories,
                         [&] { writes.append(QStringLiteral("color")); });

        CategoryTile *tile = fixture.tile(QStringLiteral("Work"));
        SidebarFixture::click(tile, QPoint(tile->width() - 2, tile->height() / 2));
        QCOMPARE(writes, (QStringList{"selection", "label", "color"}));
        QCOMPARE(*fixture.categories.selectedCategory(), work);
        QCOMPARE(fixture.categories.curCategoryLabel(), QStringLiteral("Work"));
        // "#FF9900" read back into the current colour.
        QCOMPARE(fixture.categories.curCategoryColor(), QColor(0xFF, 0x99, 0x00));

        // The selected tile again: the same values, so nothing changes.
        writes.clear();
        SidebarFixture::click(fixture.tile(QStringLiteral("Work")), QPoint(4, 4));
        QCOMPARE(writes, QStringList{});

        writes.clear();
        SidebarFixture::click(fixture.tile(QStringLiteral("All Links")), QPoint(2, 2));
        // "All Links" clears the label to an empty string rather than its own text, and keeps
        // Work's colour.
        QCOMPARE(writes, (QStringList{"label", "selection"}));
        QVERIFY(!fixture.categories.selectedCategory());
        QCOMPARE(fixture.categories.curCategoryLabel(), QString());
        QCOMPARE(fixture.categories.curCategoryColor(), QColor(0xFF, 0x99, 0x00));
        QCOMPARE(highlights(fixture.tiles()), QStringLiteral("x.."));
    }

    // A press in the row and a release outside it is no click.
    void dragOutOfTheRowIsNoTap()
    {
        SidebarFixture fixture;
        fixture.add(QStringLiteral("Work"));
        fixture.categories.setSelectedCategory(std::nullopt);
        CategoryTile *tile = fixture.tile(QStringLiteral("Work"));
        QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(4, 4));
        // Released 10 pixels below the tile, outside it.
        QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(4, tile->height() + 10));
        QVERIFY(!fixture.categories.selectedCategory());
    }

    // The remembered category stays whatever the last category operation stored, so the next
    // re-read restores it rather than the tapped one.
    void tapsAreNotRemembered()
    {
        SidebarFixture fixture;
        const CategoryItem work = fixture.add(QStringLiteral("Work"));
        const CategoryItem home = fixture.add(QStringLiteral("Home"));
        fixture.categories.selectCategory(work);
        const QString before = fixture.remembered();
        // The remembered value is the id in upper case, without braces.
        QCOMPARE(before, work.id.toString(QUuid::WithoutBraces).toUpper());

        SidebarFixture::click(fixture.tile(QStringLiteral("Home")), QPoint(4, 4));
        QCOMPARE(*fixture.categories.selectedCategory(), home);
        SidebarFixture::click(fixture.tile(QStringLiteral("All Links")), QPoint(4, 4));
        QCOMPARE(fixture.remembered(), before);

        // A re-read restores the remembered Work; the tiles are "All Links", "Default", "Work" and
        // "Home", in that order.
        fixture.categories.fetchCategories();
        QCOMPARE(*fixture.categories.selectedCategory(), work);
        QCOMPARE(highlights(fixture.tiles()), QStringLiteral("..x."));
    }

    void newCategoryTwice()
    {
        SidebarFixture fixture;
        AddCategoryButton *button = fixture.sidebar.addCategoryButton();
        QCOMPARE(button->text(), QStringLiteral("New Category"));
        // Two clicks at different spots on the button each add a category: equal labels, distinct
        // ids, and the latest one selected.
        SidebarFixture::click(button, button->rect().center());
        SidebarFixture::click(button, QPoint(2, button->height() / 2));
        const QList<CategoryItem> &categories = fixture.categories.categories();
        QCOMPARE(categories.size(), 3);
        QCOMPARE(categories.at(1).label, QStringLiteral("New Category"));
        QCOMPARE(categories.at(2).label, QStringLiteral("New Category"));
        QVERIFY(categories.at(1).id != categories.at(2).id);
        QCOMPARE(*fixture.categories.selectedCategory(), categories.at(2));
        QCOMPARE(highlights(fixture.tiles()), QStringLiteral("...x"));
    }

    // Many categories scroll; "New Category" stays below the list, in view.
    void buttonStaysBelowAScrollingList()
    {
        SidebarFixture fixture;
        // Thirty categories overflow a sidebar 400 pixels tall.
        for (int i = 0; i < 30; ++i)
            fixture.add(QStringLiteral("Category %1").arg(i));
        CategoryList *list = fixture.sidebar.categoryList();
        AddCategoryButton *button = fixture.sidebar.addCategoryButton();
        // QTRY_VERIFY waits for the layout to settle, since the scroll bar has no range until
        // then.
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
        // The button starts at or below the list's bottom edge and lies wholly inside the sidebar,
        // and the title sits above the list.
        QVERIFY(button->geometry().top() >= list->geometry().bottom());
        QVERIFY(fixture.sidebar.rect().contains(button->geometry()));
        QVERIFY(fixture.sidebar.titleLabel()->geometry().bottom() <= list->geometry().top());
    }
};

TOVIK_TEST_MAIN_AT_SCALES(TestCategorySidebar)
#include "tst_categorysidebar.moc"

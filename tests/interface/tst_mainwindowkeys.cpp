// The main window from the keyboard alone: where Tab goes and that the focus shows there, in
// light and dark palettes (and, through the test main, at scale factors 1 and 2); Ctrl+F from
// anywhere; the arrows in the sidebar; Escape on the form; picking a category, adding, sorting,
// opening, copying and deleting a link without the mouse; Shift+Tab from the first of
// thousands of rows.

#include "RecordingOpener.h"
#include "ScaledTestMain.h"
#include "SidebarTiles.h"
#include "TestPalettes.h"
#include "TestStore.h"
#include "WidgetGrab.h"
#include "WorkAndHome.h"
#include "interface/AddCategoryButton.h"
#include "interface/CategoryList.h"
#include "interface/CategoryTile.h"
#include "interface/CategoryColors.h"
#include "interface/ColorDotButton.h"
#include "interface/ColorPickerPopover.h"
#include "interface/CustomButton.h"
#include "interface/CustomPicker.h"
#include "interface/CustomTextField.h"
#include "interface/DetailView.h"
#include "interface/LinkCellView.h"
#include "interface/LinkTableView.h"
#include "interface/NewLinkView.h"
#include "interface/SearchGroup.h"
#include "interface/Sidebar.h"
#include "interface/SortOrderButton.h"
#include "interface/ToastCenter.h"
#include "interface/TovikScreen.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// "Default", "Work" and "Home"; `perCategory` links in Work and in Home, Work remembered; the
// main window's content over it, shown and active.
class KeyboardFixture
{
public:
    explicit KeyboardFixture(int perCategory = 2)
        : links(store.queue(), &opener)
        , categories(store.queue(), store.settings())
    {
        const WorkAndHome library = WorkAndHome::write(store, categories, perCategory);
        work = library.work;
        home = library.home;
        screen = std::make_unique<TovikScreen>(Environment{&links, &categories, nullptr, &toasts});
        screen->resize(800, 500);
        screen->show();
        screen->activateWindow();
        if (!QTest::qWaitForWindowActive(screen.get()))
            qFatal("the main window does not become active");
    }

    DetailView *detail() const { return screen->detailView(); }
    QList<CategoryTile *> tiles() const { return screen->sidebar()->categoryList()->tiles(); }
    CategoryTile *tile(const QString &label) const { return tileLabelled(screen->sidebar()->categoryList(), label); }
    LinkTableView *list() const { return detail()->linkTable(); }
    // The row on screen at the given position of the list.
    LinkCellView *row(int index) const { return list()->cellForLink(detail()->filteredLinks().at(index).id); }

    static QWidget *focused() { return QApplication::focusWidget(); }
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focused(), Qt::Key(key), modifiers);
    }

    RecordingOpener opener;
    TestStore store;
    CapturedOutput output;
    LinkViewModel links;
    CategoryViewModel categories;
    ToastCenter toasts;
    CategoryItem work;
    CategoryItem home;
    std::unique_ptr<TovikScreen> screen;
};

// Whether the focus shows on the widget that has it: a text field shows its caret (and its
// text selected when Tab brought the focus); every other control the ring in the focus
// colour, just inside its left edge.
bool focusShows(QWidget *widget, QString *seen)
{
    if (!widget || !widget->isVisible())
        return false;
    if (const auto *field = qobject_cast<QLineEdit *>(widget))
        return !field->isReadOnly();
    const QColor edge = WidgetGrab::at(WidgetGrab::shown(widget), QPointF(1, widget->height() / 2.0));
    *seen = edge.name();
    return WidgetGrab::near(edge, widget->palette().color(QPalette::Highlight));
}

} // namespace

class TestMainWindowKeys : public QObject
{
    Q_OBJECT

private:
    // Presses Tab (or Shift+Tab) once for each stop and checks that the focus lands there, in
    // that order, and shows.
    static void walk(const QList<QWidget *> &stops, Qt::Key key)
    {
        for (qsizetype i = 0; i < stops.size(); ++i) {
            KeyboardFixture::press(key);
            QWidget *now = KeyboardFixture::focused();
            QVERIFY2(now == stops.at(i), qPrintable(QStringLiteral("stop %1: %2 \"%3\"")
                                                        .arg(i)
                                                        .arg(now ? now->metaObject()->className() : "nothing",
                                                             now ? now->objectName() : QString())));
            QString seen;
            QVERIFY2(focusShows(now, &seen), qPrintable(QStringLiteral("stop %1 shows no focus (%2)").arg(i).arg(seen)));
        }
    }

    static QList<QWidget *> rowStops(const KeyboardFixture &fixture, int rows)
    {
        QList<QWidget *> stops;
        for (int row = 0; row < rows; ++row)
            stops += fixture.row(row)->focusStops();
        return stops;
    }

    static QList<QWidget *> reversed(QList<QWidget *> stops)
    {
        std::reverse(stops.begin(), stops.end());
        return stops;
    }

private slots:
    // Tab walks the window in reading order, and the focus shows at every stop: the selected
    // sidebar row, "New Category", the header's colour and label, the search (its field while
    // open), the sort order, "Add link" or "Cancel" with the form's close button, fields and
    // "Save link", then every control of every row; then round again. Shift+Tab walks back.
    void tabReachesEveryControl_data() { TestPalettes::addRows(); }

    void tabReachesEveryControl()
    {
        QFETCH(QPalette, palette);
        TestPalettes::ApplicationPalette applied(palette);
        KeyboardFixture fixture;
        DetailView *detail = fixture.detail();
        // The window opens with the focus on the selected row, and it shows there.
        QCOMPARE(KeyboardFixture::focused(), fixture.tile(QStringLiteral("Work")));
        QString seen;
        QVERIFY2(focusShows(fixture.tile(QStringLiteral("Work")), &seen), qPrintable(seen));

        const QList<QWidget *> sidebar{fixture.screen->sidebar()->addCategoryButton()};
        const QList<QWidget *> header{detail->colorButton(), detail->labelField(),
                                      detail->searchGroup()->searchButton(), detail->sortButton(),
                                      detail->addLinkButton()};
        const QList<QWidget *> rows = rowStops(fixture, 2);
        walk(sidebar + header + rows + QList<QWidget *>{fixture.tile(QStringLiteral("Work"))}, Qt::Key_Tab);
        if (QTest::currentTestFailed())
            return;
        walk(reversed(sidebar + header + rows), Qt::Key_Backtab);
        if (QTest::currentTestFailed())
            return;
        KeyboardFixture::press(Qt::Key_Backtab);
        QCOMPARE(KeyboardFixture::focused(), fixture.tile(QStringLiteral("Work")));

        // The search field while the search is open.
        KeyboardFixture::press(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(detail->searchGroup()->searchField()->hasFocus());
        QTRY_COMPARE(detail->searchGroup()->revealProgress(), 1.0);
        walk({detail->sortButton(), detail->addLinkButton()}, Qt::Key_Tab);
        if (QTest::currentTestFailed())
            return;
        walk({detail->sortButton(), detail->searchGroup()->searchField(), detail->searchGroup()->searchButton()},
             Qt::Key_Backtab);
        if (QTest::currentTestFailed())
            return;

        // The form's controls while it is open, between the header and the list. The form leaves
        // the list no room for a whole row in a window of the usual size: Tab passes it by.
        walk({detail->searchGroup()->searchField(), detail->sortButton(), detail->addLinkButton()}, Qt::Key_Tab);
        if (QTest::currentTestFailed())
            return;
        KeyboardFixture::press(Qt::Key_Return);
        QVERIFY(detail->showCreateLink());
        NewLinkView *form = detail->newLinkView();
        QCOMPARE(KeyboardFixture::focused(), form->labelField()->lineEdit());
        QTRY_COMPARE(detail->formProgress(), 1.0);
        QVERIFY(fixture.list()->viewport()->height() < fixture.list()->rowHeight());
        QWidget *picker = form->categoryPicker()->findChild<QPushButton *>();
        const QList<QWidget *> formStops{detail->cancelButton(), form->closeButton(), form->labelField()->lineEdit(),
                                         form->urlField()->lineEdit(), picker, form->saveButton()};
        walk(formStops.mid(3) + QList<QWidget *>{fixture.tile(QStringLiteral("Work"))}, Qt::Key_Tab);
        if (QTest::currentTestFailed())
            return;
        walk(reversed(formStops) + QList<QWidget *>{detail->labelField()}, Qt::Key_Backtab);
        if (QTest::currentTestFailed())
            return;

        // In a taller window the rows follow the form.
        fixture.screen->resize(800, 900);
        QTRY_VERIFY(fixture.list()->viewport()->height() >= fixture.list()->rowHeight());
        form->saveButton()->setFocus(Qt::TabFocusReason);
        walk(rowStops(fixture, 1), Qt::Key_Tab);
    }

    // The header's colour from the keyboard: Return on the colour button opens the palette, Tab
    // moves through its swatches, ringed, and Return picks one.
    void colourPickFromTheKeyboard()
    {
        KeyboardFixture fixture;
        DetailView *detail = fixture.detail();
        ColorPickerPopover *picker = detail->colorPicker();
        walk({fixture.screen->sidebar()->addCategoryButton(), detail->colorButton()}, Qt::Key_Tab);
        if (QTest::currentTestFailed())
            return;
        KeyboardFixture::press(Qt::Key_Return);
        QTRY_VERIFY(picker->isVisible());
        const QList<ColorDotButton *> &swatches = picker->swatches();
        // Keys go to the open palette, as the window system delivers them to a pop-up.
        const auto inPalette = [picker] { return picker->focusWidget() ? picker->focusWidget() : picker; };
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(inPalette(), Qt::Key_Tab);
            QCOMPARE(KeyboardFixture::focused(), swatches.at(i));
            QString seen;
            QVERIFY2(focusShows(swatches.at(i), &seen), qPrintable(seen));
        }
        QTest::keyClick(inPalette(), Qt::Key_Return);
        QTRY_VERIFY(!picker->isVisible());
        QCOMPARE(fixture.categories.selectedCategory()->color, predefinedColors().at(1).hex);
        QCOMPARE(KeyboardFixture::focused(), detail->colorButton());
    }

    // Ctrl+F opens the search and puts the focus in its field wherever the focus is in the
    // window: after a click on a category or a button, on a sidebar row, in a row of the list.
    void findWorksAnywhereInTheWindow_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("after a click on a category") << "click category";
        QTest::newRow("after a click on New Category") << "click new category";
        QTest::newRow("after a click on the sort button") << "click sort";
        QTest::newRow("on a sidebar row") << "sidebar row";
        QTest::newRow("on a row's delete button") << "delete button";
    }

    void findWorksAnywhereInTheWindow()
    {
        QFETCH(QString, before);
        KeyboardFixture fixture;
        DetailView *detail = fixture.detail();
        const auto click = [](QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); };
        if (before == QLatin1String("click category"))
            click(fixture.tile(QStringLiteral("Home")));
        else if (before == QLatin1String("click new category"))
            click(fixture.screen->sidebar()->addCategoryButton());
        else if (before == QLatin1String("click sort"))
            click(detail->sortButton());
        else if (before == QLatin1String("sidebar row"))
            KeyboardFixture::press(Qt::Key_Down);
        else
            fixture.row(0)->focusStops().last()->setFocus(Qt::TabFocusReason);
        QVERIFY(!detail->isSearching());

        QTest::keyClick(KeyboardFixture::focused() ? KeyboardFixture::focused() : fixture.screen.get(), Qt::Key_F,
                        Qt::ControlModifier);
        QVERIFY(detail->isSearching());
        QTRY_VERIFY(detail->searchGroup()->searchField()->hasFocus());
        QTest::keyClicks(detail->searchGroup()->searchField(), QStringLiteral("1"));
        QCOMPARE(detail->searchText(), QStringLiteral("1"));
    }

    // Up and Down move through the sidebar and select the row as a click does (without
    // remembering it); the focus follows the selection, and Tab enters the list at the
    // selected row.
    void arrowsMoveThroughTheSidebar()
    {
        KeyboardFixture fixture;
        const QVariant remembered = fixture.store.settings()->value(QLatin1String(CategoryViewModel::SELECTED_CATEGORY_KEY));
        QCOMPARE(KeyboardFixture::focused(), fixture.tile(QStringLiteral("Work")));

        KeyboardFixture::press(Qt::Key_Down);
        QCOMPARE(fixture.categories.selectedCategory()->id, fixture.home.id);
        QCOMPARE(fixture.categories.curCategoryLabel(), QStringLiteral("Home"));
        QCOMPARE(KeyboardFixture::focused(), fixture.tile(QStringLiteral("Home")));
        QVERIFY(fixture.tile(QStringLiteral("Home"))->isSelected());
        QCOMPARE(labelsOfRows(fixture), (QStringList{"Home 0", "Home 1"}));
        // The last row stays where it is.
        KeyboardFixture::press(Qt::Key_Down);
        QCOMPARE(KeyboardFixture::focused(), fixture.tile(QStringLiteral("Home")));

        for (int step = 0; step < 3; ++step)
            KeyboardFixture::press(Qt::Key_Up);
        QCOMPARE(KeyboardFixture::focused(), fixture.tile(QStringLiteral("All Links")));
        QVERIFY(!fixture.categories.selectedCategory());
        QCOMPARE(fixture.categories.curCategoryLabel(), QString());
        KeyboardFixture::press(Qt::Key_Up);
        QCOMPARE(KeyboardFixture::focused(), fixture.tile(QStringLiteral("All Links")));
        QCOMPARE(fixture.store.settings()->value(QLatin1String(CategoryViewModel::SELECTED_CATEGORY_KEY)), remembered);

        // Leaving and coming back enters at the selected row; a click elsewhere in the list
        // moves the focus along with the selection.
        KeyboardFixture::press(Qt::Key_Down);
        KeyboardFixture::press(Qt::Key_Down);
        KeyboardFixture::press(Qt::Key_Tab);
        QCOMPARE(KeyboardFixture::focused(), fixture.screen->sidebar()->addCategoryButton());
        KeyboardFixture::press(Qt::Key_Backtab);
        QCOMPARE(KeyboardFixture::focused(), fixture.tile(QStringLiteral("Work")));
        CategoryTile *home = fixture.tile(QStringLiteral("Home"));
        QTest::mouseClick(home, Qt::LeftButton, {}, home->rect().center());
        QCOMPARE(KeyboardFixture::focused(), home);

        // The menu key offers "Delete"; the focus moves to the row selected after the delete.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, home->rect().center(), home->mapToGlobal(home->rect().center()));
        QCoreApplication::sendEvent(home, &menuKey);
        auto *menu = home->findChild<QMenu *>();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        menu->actions().first()->trigger();
        QCOMPARE(fixture.categories.categories().size(), 2);
        QCOMPARE(fixture.tiles().size(), 3);
        const auto selected = std::find_if(fixture.tiles().cbegin(), fixture.tiles().cend(),
                                           [](const CategoryTile *tile) { return tile->isSelected(); });
        QVERIFY(selected != fixture.tiles().cend());
        QCOMPARE(KeyboardFixture::focused(), *selected);
    }

    // Escape cancels the form wherever the focus is in the window, as "Cancel" does: the form
    // closes and keeps what was typed, and the focus goes to "Add link". Without the form,
    // Escape in the search closes the search and leaves the focus on its button.
    void escapeCancelsTheForm_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("in the label field") << "label";
        QTest::newRow("on Save link") << "save";
        QTest::newRow("on Cancel") << "cancel";
        QTest::newRow("on a sidebar row") << "sidebar";
    }

    void escapeCancelsTheForm()
    {
        QFETCH(QString, from);
        KeyboardFixture fixture;
        DetailView *detail = fixture.detail();
        NewLinkView *form = detail->newLinkView();
        detail->addLinkButton()->setFocus(Qt::TabFocusReason);
        KeyboardFixture::press(Qt::Key_Return);
        QVERIFY(detail->showCreateLink());
        QTest::keyClicks(form->labelField()->lineEdit(), QStringLiteral("Typed"));
        if (from == QLatin1String("save"))
            form->saveButton()->setFocus(Qt::TabFocusReason);
        else if (from == QLatin1String("cancel"))
            detail->cancelButton()->setFocus(Qt::TabFocusReason);
        else if (from == QLatin1String("sidebar"))
            fixture.tile(QStringLiteral("Work"))->setFocus(Qt::TabFocusReason);

        KeyboardFixture::press(Qt::Key_Escape);
        QVERIFY(!detail->showCreateLink());
        QCOMPARE(fixture.links.selectedLabel(), QStringLiteral("Typed"));
        QTRY_VERIFY(!form->isVisible());
        if (from == QLatin1String("sidebar")) {
            QCOMPARE(KeyboardFixture::focused(), fixture.tile(QStringLiteral("Work")));
        } else {
            QCOMPARE(KeyboardFixture::focused(), detail->addLinkButton());
            QString seen;
            QVERIFY2(focusShows(detail->addLinkButton(), &seen), qPrintable(seen));
        }

        // With the form closed, Escape belongs to the search.
        KeyboardFixture::press(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(detail->searchGroup()->searchField()->hasFocus());
        KeyboardFixture::press(Qt::Key_Escape);
        QVERIFY(!detail->isSearching());
        QVERIFY(!detail->showCreateLink());
        QCOMPARE(KeyboardFixture::focused(), detail->searchGroup()->searchButton());
    }

    // Without the mouse: pick a category, add a link to it, flip the order, then open, copy and
    // delete a link from its row.
    void keyboardOnlyPaths()
    {
        KeyboardFixture fixture;
        DetailView *detail = fixture.detail();
        NewLinkView *form = detail->newLinkView();

        // Pick "Home"; newest first: Tab to the sort button, Return.
        KeyboardFixture::press(Qt::Key_Down);
        QCOMPARE(fixture.categories.selectedCategory()->id, fixture.home.id);
        for (int stop = 0; stop < 5; ++stop)
            KeyboardFixture::press(Qt::Key_Tab);
        QCOMPARE(KeyboardFixture::focused(), detail->sortButton());
        KeyboardFixture::press(Qt::Key_Return);
        QVERIFY(!detail->isAscending());

        // The first row: open, copy, delete.
        const LinkItem first = detail->filteredLinks().first();
        const LinkItem second = detail->filteredLinks().at(1);
        QCOMPARE(first.label, QStringLiteral("Home 1"));
        for (int stop = 0; stop < 5; ++stop)
            KeyboardFixture::press(Qt::Key_Tab);
        QCOMPARE(KeyboardFixture::focused(), fixture.list()->cellForLink(first.id)->focusStops().at(3));
        KeyboardFixture::press(Qt::Key_Return);
        QCOMPARE(fixture.opener.opened, QStringList{first.url});
        KeyboardFixture::press(Qt::Key_Tab);
        KeyboardFixture::press(Qt::Key_Space);
        QCOMPARE(QGuiApplication::clipboard()->text(), first.url);
        QTRY_COMPARE(fixture.toasts.toastMessage(), QStringLiteral("Copied!"));
        KeyboardFixture::press(Qt::Key_Tab);
        QCOMPARE(KeyboardFixture::focused(), fixture.list()->cellForLink(first.id)->focusStops().last());
        KeyboardFixture::press(Qt::Key_Return);
        QCOMPARE(fixture.links.links().size(), 3);
        QCOMPARE(detail->filteredLinks().first().id, second.id);
        // The focus stays on the delete button, now of the next link.
        QCOMPARE(KeyboardFixture::focused(), fixture.list()->cellForLink(second.id)->focusStops().last());

        // Add a link: Shift+Tab back to "Add link", the fields, the picker's menu, "Save link".
        for (int stop = 0; stop < 6; ++stop)
            KeyboardFixture::press(Qt::Key_Backtab);
        QCOMPARE(KeyboardFixture::focused(), detail->addLinkButton());
        KeyboardFixture::press(Qt::Key_Return);
        QTest::keyClicks(KeyboardFixture::focused(), QStringLiteral("Typed link"));
        KeyboardFixture::press(Qt::Key_Tab);
        QTest::keyClicks(KeyboardFixture::focused(), QStringLiteral("https://typed.example.com"));
        KeyboardFixture::press(Qt::Key_Tab);
        KeyboardFixture::press(Qt::Key_Space);
        QMenu *menu = form->categoryPicker()->menu();
        QTRY_VERIFY(menu->isVisible());
        for (int step = 0; step < 2; ++step)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(form->categoryPicker()->displayedText(), QStringLiteral("Work"));
        KeyboardFixture::press(Qt::Key_Tab);
        QCOMPARE(KeyboardFixture::focused(), form->saveButton());
        KeyboardFixture::press(Qt::Key_Return);
        QCOMPARE(fixture.links.links().size(), 4);
        QCOMPARE(fixture.links.links().last().label, QStringLiteral("Typed link"));
        QCOMPARE(fixture.links.links().last().categoryId, fixture.work.id);
        QVERIFY(!detail->showCreateLink());
        QCOMPARE(KeyboardFixture::focused(), detail->addLinkButton());
    }

    // With thousands of links: Shift+Tab from the first row goes to "Add link", not to the
    // list itself and then to its last row; the list stays at its top. Tab round the window
    // from the last control of the header enters at the first row; Shift+Tab round from the
    // sidebar enters at the last row.
    void shiftTabFromTheFirstOfThousandsOfRows()
    {
        KeyboardFixture fixture(2500);
        DetailView *detail = fixture.detail();
        const int count = int(detail->filteredLinks().size());
        QCOMPARE(count, 2500);
        QScrollBar *scroll = fixture.list()->verticalScrollBar();

        QTest::mouseClick(fixture.row(0)->labelField(), Qt::LeftButton);
        KeyboardFixture::press(Qt::Key_Backtab);
        QCOMPARE(KeyboardFixture::focused(), fixture.row(0)->focusStops().first());
        KeyboardFixture::press(Qt::Key_Backtab);
        QCOMPARE(KeyboardFixture::focused(), detail->addLinkButton());
        QCOMPARE(scroll->value(), 0);
        KeyboardFixture::press(Qt::Key_Backtab);
        QCOMPARE(KeyboardFixture::focused(), detail->sortButton());

        walk({detail->addLinkButton(), fixture.row(0)->focusStops().first()}, Qt::Key_Tab);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(scroll->value(), 0);

        fixture.tile(QStringLiteral("Work"))->setFocus(Qt::TabFocusReason);
        KeyboardFixture::press(Qt::Key_Backtab);
        QCOMPARE(scroll->value(), scroll->maximum());
        QCOMPARE(KeyboardFixture::focused(), fixture.row(count - 1)->focusStops().last());
        KeyboardFixture::press(Qt::Key_Tab);
        QCOMPARE(KeyboardFixture::focused(), fixture.tile(QStringLiteral("Work")));
    }

private:
    static QStringList labelsOfRows(const KeyboardFixture &fixture)
    {
        QStringList labels;
        for (const LinkItem &link : fixture.detail()->filteredLinks())
            labels.append(link.label);
        return labels;
    }
};

TOVIK_TEST_MAIN_AT_SCALES(TestMainWindowKeys)
#include "tst_mainwindowkeys.moc"

/*
 * Drives the main window's detail area through a real TovikScreen: the header, search, sort
 * button, new-link form, colour picker, link table, toasts, splitter and palettes. ScreenFixture
 * seeds a test store with categories and timed links and then builds the screen over two view
 * models and a toast centre. Each test then clicks, types or writes to the store and checks
 * labels, visibility, geometry, animation progress and stored values. The order matters: seeding,
 * selection and the remembered category must be set before show(), because showing is what
 * re-reads links and categories. Each test builds its own fixture, so no state passes from one
 * test to the next.
 */
#include "LinkLabels.h"
#include "ManualAnimationDriver.h"
#include "QtWarnings.h"
#include "ScaledTestMain.h"
#include "TestPalettes.h"
#include "TestStore.h"
#include "WidgetGrab.h"
#include "interface/AddCategoryButton.h"
#include "interface/CategoryList.h"
#include "interface/CategoryTile.h"
#include "interface/ColorDotButton.h"
#include "interface/ColorPickerPopover.h"
#include "interface/CustomButton.h"
#include "interface/CustomPicker.h"
#include "interface/CustomTextField.h"
#include "interface/DetailView.h"
#include "interface/FilteredLinkModel.h"
#include "interface/LinkCellView.h"
#include "interface/LinkTableView.h"
#include "interface/NewLinkView.h"
#include "interface/SearchGroup.h"
#include "interface/Sidebar.h"
#include "interface/SortOrderButton.h"
#include "interface/SystemColors.h"
#include "interface/ToastCenter.h"
#include "interface/ToastOverlay.h"
#include "interface/ToastView.h"
#include "interface/TovikScreen.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"
#include "library/RecordAccess.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Each seeded link is stamped at this moment plus its minutes argument, so the creation order is
// set by that number. For example, minutes 1 gives 09:01 UTC and minutes 4 gives 09:04, which
// places "GitHub issues" before "Recipes" in ascending order.
const QDateTime start(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);

// A store with "Default", "Work" (orange) and "Home", links in Work and Home, and the main
// window's content over it, built but not yet shown.
class ScreenFixture
{
public:
    // Both view models work on the store's queue, and the category model also gets the store's
    // settings, which is where the remembered selection lives.
    ScreenFixture()
        : links(store.queue())
        , categories(store.queue(), store.settings())
    {
        // Fetched before any addition, so the added categories join the loaded list instead of
        // replacing it.
        categories.fetchCategories();
        categories.addCategory(QStringLiteral("Work"));
        // The test relies on addCategory leaving the new category selected; that is the only way
        // its id and item are read here.
        work = *categories.selectedCategory();
        categories.updateCategoryColor(work.id, QStringLiteral("#FF9900"));
        // The local copy was taken before the colour change, so it is patched by hand; later tests
        // compare it with the selected category as a whole.
        work.color = QStringLiteral("#FF9900");
        categories.addCategory(QStringLiteral("Home"));
        home = *categories.selectedCategory();
        // The minutes 1 to 4 fix the default order. "Team calendar" has "git" only in its address,
        // which the search test uses to show that addresses are not searched.
        storeLink(QStringLiteral("GitHub issues"), work.id, 1, QStringLiteral("https://github.com/issues"));
        storeLink(QStringLiteral("Team calendar"), work.id, 2, QStringLiteral("https://example.com/git"));
        storeLink(QStringLiteral("my git notes"), home.id, 3);
        storeLink(QStringLiteral("Recipes"), home.id, 4);
    }

    // Stored directly, so that the screen's own re-read is what shows it.
    void storeLink(const QString &label, const QUuid &categoryId, int minutes,
                   const QString &url = QStringLiteral("https://example.com/"))
    {
        // The write goes through the store's queue straight into the database and skips
        // LinkViewModel, so no model or view learns of the row until it reads again.
        store.queue()->write([&](SQLite::Database &db) {
            // Each link gets a fresh id, and its time is start plus minutes times 60 seconds; for
            // example, 3 gives 09:03.
            RecordAccess::insert(db, LinkItem{QUuid::createUuid(), label, url, categoryId, start.addSecs(minutes * 60),
                                              std::nullopt});
        });
    }

    void remember(const QUuid &id)
    {
        // The id is written upper-case and without braces under the key the category model reads
        // on refresh, so a remembered id decides the selection when the screen shows.
        store.settings()->setValue(QLatin1String(CategoryViewModel::SELECTED_CATEGORY_KEY),
                                   id.toString(QUuid::WithoutBraces).toUpper());
    }

    // Nothing selected, and a remembered category that no longer exists, so that the refresh
    // leaves it so.
    void selectNothing()
    {
        remember(QUuid::createUuid());
        // The current selection is cleared as well, so before the refresh nothing is selected
        // either in memory or in settings.
        categories.setSelectedCategory(std::nullopt);
    }

    void show(const QSize &size = QSize(800, 500))
    {
        // The screen is built here rather than in the constructor, so a test can change the store
        // and settings first. The third Environment member is left null and the toast centre is
        // passed in, so toasts raised on it reach this screen.
        screen = std::make_unique<TovikScreen>(Environment{&links, &categories, nullptr, &toasts});
        screen->resize(size);
        screen->show();
        // qFatal ends the whole run, not just this test, when the window never becomes exposed.
        if (!QTest::qWaitForWindowExposed(screen.get()))
            qFatal("the screen does not show");
    }

    void activate()
    {
        // Tests that check keyboard focus or send keys need the window active; an exposed but
        // inactive window would not give hasFocus.
        screen->activateWindow();
        if (!QTest::qWaitForWindowActive(screen.get()))
            qFatal("the screen does not become active");
    }

    DetailView *detail() const { return screen->detailView(); }

    // Finds a tile by its visible label, the same text a user would read in the sidebar.
    CategoryTile *tile(const QString &label) const
    {
        for (CategoryTile *tile : screen->sidebar()->categoryList()->tiles()) {
            if (tile->label() == label)
                return tile;
        }
        // qFatal does not return, so no value is needed after the loop.
        qFatal("no such tile");
    }

    void tap(const QString &label) const
    {
        CategoryTile *target = tile(label);
        // Clicks the tile's centre, the same way the click helper does for other widgets.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    }

    QStringList shownLabels() const { return labelsOf(detail()->filteredLinks()); }

    // Reads from the category model's list, not the database, so it shows what the model holds
    // after a write.
    CategoryItem stored(const QUuid &id) const
    {
        for (const CategoryItem &item : categories.categories()) {
            if (item.id == id)
                return item;
        }
        qFatal("no such category");
    }

    // Members are built in declaration order, so the store exists before the two view models,
    // which take its queue and settings in the initialiser list.
    TestStore store;
    CapturedOutput output;
    LinkViewModel links;
    CategoryViewModel categories;
    ToastCenter toasts;
    CategoryItem work;
    CategoryItem home;
    // Declared last, so it is destroyed first, before the view models and toast centre it points
    // to.
    std::unique_ptr<TovikScreen> screen;
};

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A click as the window system delivers it, so that an open popover sees it first.
void clickThroughWindow(QWidget *widget)
{
    // The event is sent to the QWindow in window coordinates rather than to the widget directly.
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, widget->rect().center()));
}

QRect geometryIn(const QWidget *widget, const QWidget *ancestor)
{
    // Expresses a widget's rectangle in an ancestor's coordinates, so widgets with different
    // parents can be compared for overlap and order.
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// The seeded labels in ascending creation order (minutes 1 to 4), which is the list shown with
// nothing selected and sorting ascending.
const QStringList allLinks{"GitHub issues", "Team calendar", "my git notes", "Recipes"};

} // namespace

class TestDetailView : public QObject
{
    Q_OBJECT

private slots:
    // Each showing re-reads links and categories; with nothing selected the header reads
    // "All links", the header label becomes "All Links" and the list holds every link.
    void refreshOnShowWithNothingSelected()
    {
        ScreenFixture fixture;
        fixture.selectNothing();
        fixture.show();
        QCOMPARE(fixture.categories.curCategoryLabel(), QStringLiteral("All Links"));
        QVERIFY(fixture.detail()->titleLabel()->isVisible());
        QCOMPARE(fixture.detail()->titleLabel()->text(), QStringLiteral("All links"));
        QVERIFY(!fixture.detail()->colorButton()->isVisible());
        QVERIFY(!fixture.detail()->labelField()->isVisible());
        QCOMPARE(fixture.shownLabels(), allLinks);
        // The first filtered link's cell carries that same link, so table cells are matched to the
        // filtered rows by id.
        QCOMPARE(fixture.detail()->linkTable()->cellForLink(fixture.detail()->filteredLinks().at(0).id)->link().label,
                 QStringLiteral("GitHub issues"));
    }

    void refreshOnShowWithTheRememberedCategory()
    {
        ScreenFixture fixture;
        fixture.remember(fixture.work.id);
        // Set to black before showing, so the later comparison proves that showing replaces it
        // with Work's stored orange.
        fixture.categories.setCurCategoryColor(QColor(Qt::black));
        fixture.show();
        QCOMPARE(*fixture.categories.selectedCategory(), fixture.work);
        QCOMPARE(fixture.categories.curCategoryLabel(), QStringLiteral("Work"));
        QVERIFY(!fixture.detail()->titleLabel()->isVisible());
        QVERIFY(fixture.detail()->labelField()->isVisible());
        QCOMPARE(fixture.detail()->labelField()->text(), QStringLiteral("Work"));
        QCOMPARE(fixture.shownLabels(), (QStringList{"GitHub issues", "Team calendar"}));
        // The colour button comes on screen with the category's colour.
        QTRY_COMPARE(fixture.categories.curCategoryColor(), QColor(0xFF, 0x99, 0x00));
        // Once the model holds the colour, the button already shows it, with no further wait.
        QCOMPARE(fixture.detail()->colorButton()->color(), QColor(0xFF, 0x99, 0x00));
    }

    // Shown again, the view reads again: a link stored meanwhile is listed, and the rows on
    // screen start from the stored values, not from what was typed before.
    void showingAgainRereads()
    {
        ScreenFixture fixture;
        fixture.selectNothing();
        fixture.show();
        DetailView *detail = fixture.detail();
        LinkCellView *row = detail->linkTable()->cellForLink(detail->filteredLinks().at(0).id);
        QVERIFY(row);
        // Typed into the row's field only, without Return, so nothing is stored.
        row->labelField()->setText(QStringLiteral("typed, not stored"));
        fixture.screen->hide();
        fixture.storeLink(QStringLiteral("Stored meanwhile"), fixture.work.id, 9);
        // Showing again triggers the re-read: the link stored while hidden appears and the rows
        // are rebuilt from the store.
        fixture.screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(fixture.screen.get()));
        // Stored at minute 9, later than every seeded link, so it sorts last in ascending order.
        QCOMPARE(fixture.shownLabels().last(), QStringLiteral("Stored meanwhile"));
        LinkCellView *first = detail->linkTable()->cellForLink(detail->filteredLinks().at(0).id);
        QVERIFY(first);
        // Unlike an in-place re-read (see openEditsSurviveAReread), showing again drops the
        // unstored text and the first row returns to "GitHub issues".
        QCOMPARE(first->labelField()->text(), QStringLiteral("GitHub issues"));
    }

    // Tiles switch the header and the list; "All Links" keeps the header colour.
    void sidebarDrivesTheHeaderAndTheList()
    {
        ScreenFixture fixture;
        fixture.selectNothing();
        fixture.show();
        fixture.tap(QStringLiteral("Home"));
        QVERIFY(fixture.detail()->labelField()->isVisible());
        QCOMPARE(fixture.detail()->labelField()->text(), QStringLiteral("Home"));
        QCOMPARE(fixture.shownLabels(), (QStringList{"my git notes", "Recipes"}));
        // Home was never given a colour, so the header shows SystemColors::blue() for it; QTRY
        // waits while the button's colour changes.
        QTRY_COMPARE(fixture.detail()->colorButton()->color(), SystemColors::blue());

        fixture.tap(QStringLiteral("Work"));
        QCOMPARE(fixture.shownLabels(), (QStringList{"GitHub issues", "Team calendar"}));
        QCOMPARE(fixture.detail()->colorButton()->color(), QColor(0xFF, 0x99, 0x00));

        fixture.tap(QStringLiteral("All Links"));
        QVERIFY(fixture.detail()->titleLabel()->isVisible());
        // Tapping the "All Links" tile leaves the label empty, while the refresh on show sets it
        // to "All Links".
        QCOMPARE(fixture.categories.curCategoryLabel(), QString());
        QCOMPARE(fixture.categories.curCategoryColor(), QColor(0xFF, 0x99, 0x00));
        QCOMPARE(fixture.shownLabels(), allLinks);

        // A category without links: an empty list under its colour and label.
        fixture.tap(QStringLiteral("Default"));
        QVERIFY(fixture.shownLabels().isEmpty());
        QCOMPARE(fixture.detail()->labelField()->text(), QStringLiteral("Default"));
        QTRY_COMPARE(fixture.detail()->colorButton()->color(), SystemColors::blue());
    }

    // A category shown in the header after another one brings its own colour: the dot never
    // shows one category's colour beside another's label.
    void headerColourFollowsTheShownCategory()
    {
        ScreenFixture fixture;
        fixture.remember(fixture.work.id);
        fixture.show();
        QTRY_COMPARE(fixture.detail()->colorButton()->color(), QColor(0xFF, 0x99, 0x00));
        // The add button creates a category and shows it in the header at once, replacing Work.
        click(fixture.screen->sidebar()->addCategoryButton());
        QCOMPARE(fixture.detail()->labelField()->text(), QStringLiteral("New Category"));
        QTRY_COMPARE(fixture.detail()->colorButton()->color(), SystemColors::blue());
    }

    void searchMatchesLabelsOnly()
    {
        ScreenFixture fixture;
        fixture.selectNothing();
        fixture.show();
        // Activation is needed here because the test later waits for the search field to take
        // keyboard focus.
        fixture.activate();
        DetailView *detail = fixture.detail();
        SearchGroup *search = detail->searchGroup();
        QVERIFY(!search->searchField()->isVisible());

        click(search->searchButton());
        QVERIFY(detail->isSearching());
        QVERIFY(detail->isSearchFocused());
        QVERIFY(search->searchField()->isVisible());
        // The focus arrives some time after the click, so the test waits for it.
        QTRY_VERIFY(search->searchField()->hasFocus());
        // Upper-case "GIT" still matches "GitHub issues" and "my git notes", so the match ignores
        // case.
        QTest::keyClicks(search->searchField(), QStringLiteral("GIT"));
        // "Team calendar" has "git" in its address only.
        QCOMPARE(fixture.shownLabels(), (QStringList{"GitHub issues", "my git notes"}));
        // "git " with a trailing space matches "my git notes" but not "GitHub issues", where no
        // space follows "git".
        QTest::keyClick(search->searchField(), Qt::Key_Space);
        QCOMPARE(fixture.shownLabels(), QStringList{"my git notes"});

        // Within the selected category.
        fixture.tap(QStringLiteral("Work"));
        // The search text stays while the category changes: Work holds "GitHub issues" and "Team
        // calendar", and neither label contains "git ".
        QVERIFY(fixture.shownLabels().isEmpty());
        fixture.tap(QStringLiteral("All Links"));

        // Closing empties the text and brings the whole list back; reopening starts empty.
        click(search->searchButton());
        QVERIFY(!detail->isSearching());
        QCOMPARE(detail->searchText(), QString());
        QCOMPARE(fixture.shownLabels(), allLinks);
        // The field hides only after its closing animation, hence the wait.
        QTRY_VERIFY(!search->searchField()->isVisible());
        click(search->searchButton());
        QCOMPARE(search->searchField()->text(), QString());
        // Reopening plays the reveal again up to its full progress of 1.
        QTRY_COMPARE(search->revealProgress(), 1.0);
    }

    // The button inverts the focus flag rather than setting it: closing the search while the
    // focus is elsewhere turns the flag on; once the field has gone it holds no focus.
    void searchButtonFlipsTheFocusFlag()
    {
        ScreenFixture fixture;
        fixture.remember(fixture.work.id);
        fixture.show();
        fixture.activate();
        DetailView *detail = fixture.detail();
        click(detail->searchGroup()->searchButton());
        // The test waits for both the focus and the full reveal before moving the focus away.
        QTRY_VERIFY(detail->searchGroup()->searchField()->hasFocus());
        QTRY_COMPARE(detail->searchGroup()->revealProgress(), 1.0);

        // Moving the focus to the header label field turns the search focus flag off.
        detail->labelField()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(!detail->isSearchFocused());
        // The search is closed while its flag is off, so the flip turns the flag on even though
        // the field is closing.
        click(detail->searchGroup()->searchButton());
        QVERIFY(!detail->isSearching());
        QVERIFY(detail->isSearchFocused());
        // Typing meanwhile stays in the label field; the closing search takes no keys.
        QVERIFY(detail->labelField()->hasFocus());
        QTRY_VERIFY(!detail->searchGroup()->searchField()->isVisible());
        // When the field has gone, the flag reads off again.
        QVERIFY(!detail->isSearchFocused());

        // Open and focused, the button closes it with the flag off; Escape closes it too.
        click(detail->searchGroup()->searchButton());
        QVERIFY(detail->isSearchFocused());
        QTRY_VERIFY(detail->searchGroup()->searchField()->hasFocus());
        click(detail->searchGroup()->searchButton());
        // Open with the flag on, the click flips it off and closes the search.
        QVERIFY(!detail->isSearchFocused());
        click(detail->searchGroup()->searchButton());
        QTRY_VERIFY(detail->searchGroup()->searchField()->hasFocus());
        QTest::keyClicks(detail->searchGroup()->searchField(), QStringLiteral("rec"));
        // Escape ends the search and empties its text, like the button does.
        QTest::keyClick(detail->searchGroup()->searchField(), Qt::Key_Escape);
        QVERIFY(!detail->isSearching());
        QCOMPARE(detail->searchText(), QString());
    }

    void sortButtonFlipsTheOrderAndTurnsTheArrow()
    {
        ScreenFixture fixture;
        fixture.selectNothing();
        // Two links created at the same moment keep their published order both ways.
        fixture.storeLink(QStringLiteral("tie A"), fixture.home.id, 3);
        // Both ties share minute 3 with "my git notes", so the three compare equal by time.
        fixture.storeLink(QStringLiteral("tie B"), fixture.home.id, 3);
        fixture.show();
        DetailView *detail = fixture.detail();
        QCOMPARE(fixture.shownLabels(),
                 (QStringList{"GitHub issues", "Team calendar", "my git notes", "tie A", "tie B", "Recipes"}));
        SortOrderButton *sort = detail->sortButton();
        // Angle 0 stands for ascending.
        QCOMPARE(sort->angle(), 0.0);

        click(sort);
        QVERIFY(!detail->isAscending());
        QCOMPARE(fixture.shownLabels(),
                 (QStringList{"Recipes", "my git notes", "tie A", "tie B", "Team calendar", "GitHub issues"}));
        // The arrows turn half a turn over time rather than jumping.
        QCOMPARE(sort->targetAngle(), 180.0);
        // Read right after the click, the angle has not yet reached its target, which shows a
        // running animation.
        QVERIFY(sort->angle() < 180.0);
        QTRY_COMPARE(sort->angle(), 180.0);

        click(sort);
        QVERIFY(detail->isAscending());
        QCOMPARE(sort->targetAngle(), 0.0);
        QTRY_COMPARE(sort->angle(), 0.0);
        QCOMPARE(fixture.shownLabels().first(), QStringLiteral("GitHub issues"));
    }

    // "Add link" opens the form above the list on the spring; the header then holds only
    // "Cancel", while the search text still shapes the list.
    void formOpensAboveTheListAndCloses()
    {
        ScreenFixture fixture;
        fixture.selectNothing();
        fixture.show();
        DetailView *detail = fixture.detail();
        click(detail->searchGroup()->searchButton());
        // The search is filled in before the form opens, to check later that the text survives the
        // form.
        QTest::keyClicks(detail->searchGroup()->searchField(), QStringLiteral("git"));
        QCOMPARE(detail->addLinkButton()->text(), QStringLiteral("Add link"));

        click(detail->addLinkButton());
        QVERIFY(detail->showCreateLink());
        QVERIFY(!detail->addLinkButton()->isVisible());
        QVERIFY(!detail->searchGroup()->isVisible());
        QVERIFY(!detail->sortButton()->isVisible());
        QVERIFY(detail->cancelButton()->isVisible());
        QCOMPARE(detail->cancelButton()->text(), QStringLiteral("Cancel"));
        // Read just after the click, the progress is below 1, so the form is still opening.
        QVERIFY(detail->formProgress() < 1.0);
        QTRY_COMPARE(detail->formProgress(), 1.0);
        const QRect form = geometryIn(detail->newLinkView(), detail);
        const QRect list = geometryIn(detail->linkTable(), detail);
        QVERIFY(form.isValid() && detail->newLinkView()->isVisible());
        QVERIFY2(form.bottom() < list.top(), "the form stands above the list");
        // The form sits below the header's Cancel button and above the list.
        QVERIFY(form.top() > geometryIn(detail->cancelButton(), detail).bottom());
        // The form does not clear the search, so the list still shows only the "git" matches.
        QCOMPARE(fixture.shownLabels(), (QStringList{"GitHub issues", "my git notes"}));

        click(detail->cancelButton());
        QVERIFY(!detail->showCreateLink());
        QVERIFY(detail->addLinkButton()->isVisible());
        QVERIFY(detail->searchGroup()->isVisible());
        QTRY_VERIFY(!detail->newLinkView()->isVisible());
        // Once the form has hidden, its progress is back at exactly 0, not at a negative
        // overshoot.
        QCOMPARE(detail->formProgress(), 0.0);
        QCOMPARE(detail->searchText(), QStringLiteral("git"));
    }

    // The form comes and goes on its spring, whichever way it is closed, without a warning from
    // Qt: the spring overshoots past closed, and no size may follow it below zero.
    void formComesAndGoesWithoutWarnings_data()
    {
        QTest::addColumn<QString>("closing");
        // The three ways the form can close: the header's Cancel, the form's own close button, and
        // a save.
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close button") << "close button";
        QTest::newRow("saved") << "save";
    }

    void formComesAndGoesWithoutWarnings()
    {
        QFETCH(QString, closing);
        ScreenFixture fixture;
        fixture.remember(fixture.work.id);
        fixture.show();
        DetailView *detail = fixture.detail();
        // With the manual driver, animations move only by advanceBy, so three seconds past each
        // click takes the spring to rest with no real waiting.
        ManualAnimationDriver animations;
        // Collects Qt warnings for the rest of the test, so any warning raised while the form
        // opens or closes fails it.
        QtWarnings warnings;
        // Two rounds check that the form opens and closes again cleanly after its first close.
        for (int round = 0; round < 2; ++round) {
            click(detail->addLinkButton());
            animations.advanceBy(std::chrono::seconds(3));
            QCOMPARE(detail->formProgress(), 1.0);
            NewLinkView *form = detail->newLinkView();
            if (closing == QLatin1String("cancel")) {
                click(detail->cancelButton());
            } else if (closing == QLatin1String("close button")) {
                click(form->findChild<QToolButton *>(QStringLiteral("closeButton")));
            } else {
                // A save needs a label, an address and a category; the label and address are set
                // on the links model, and the category is picked by tapping the Work tile while
                // the form is open.
                fixture.links.setSelectedLabel(QStringLiteral("Board"));
                fixture.links.setSelectedURL(QStringLiteral("https://example.com/board"));
                fixture.tap(QStringLiteral("Work"));
                click(form->saveButton());
            }
            QVERIFY(!detail->showCreateLink());
            animations.advanceBy(std::chrono::seconds(3));
            // Three seconds after closing, the form is hidden and its progress reads exactly 0.
            QVERIFY(!form->isVisible());
            QCOMPARE(detail->formProgress(), 0.0);
        }
        QVERIFY2(warnings.messages.isEmpty(), qPrintable(warnings.messages.join(QLatin1Char('\n'))));
    }

    // Picking a category in the open form switches the header to it (its label and colour);
    // a save closes the form and shows all links again.
    void formPickerSwitchesTheHeader()
    {
        ScreenFixture fixture;
        fixture.selectNothing();
        fixture.show();
        DetailView *detail = fixture.detail();
        click(detail->addLinkButton());
        NewLinkView *form = detail->newLinkView();
        QAction *entry = nullptr;
        // The form's category picker lists categories as menu actions; the one labelled "Work" is
        // found by its text.
        for (QAction *action : form->categoryPicker()->menu()->actions()) {
            if (action->text() == QLatin1String("Work"))
                entry = action;
        }
        QVERIFY(entry);
        // Triggering the action picks Work as if chosen from the menu, and the header follows it.
        entry->trigger();
        QVERIFY(!detail->titleLabel()->isVisible());
        QVERIFY(detail->labelField()->isVisible());
        QCOMPARE(detail->labelField()->text(), QStringLiteral("Work"));
        QCOMPARE(fixture.shownLabels(), (QStringList{"GitHub issues", "Team calendar"}));
        QTRY_COMPARE(detail->colorButton()->color(), QColor(0xFF, 0x99, 0x00));

        fixture.links.setSelectedLabel(QStringLiteral("Board"));
        fixture.links.setSelectedURL(QStringLiteral("https://example.com/board"));
        click(form->saveButton());
        QVERIFY(!detail->showCreateLink());
        QVERIFY(detail->titleLabel()->isVisible());
        // Five rows: the four seeded links plus "Board", shown because the header went back to all
        // links after the save.
        QCOMPARE(fixture.shownLabels().size(), 5);
        QTRY_VERIFY(!form->isVisible());
    }

    // A swatch sets the header colour to the swatch's own colour, stores the swatch's hex
    // text and closes the popover; the circle keeps the swatch's colour afterwards.
    void colourPickStoresTheHex()
    {
        ScreenFixture fixture;
        fixture.remember(fixture.work.id);
        fixture.show();
        DetailView *detail = fixture.detail();
        QTRY_COMPARE(detail->colorButton()->color(), QColor(0xFF, 0x99, 0x00));

        click(detail->colorButton());
        QVERIFY(detail->showColorPicker());
        ColorPickerPopover *picker = detail->colorPicker();
        QTRY_VERIFY(picker->isVisible());
        // The popover holds 20 swatches laid out in more than one column.
        QCOMPARE(picker->swatches().size(), 20);
        QVERIFY(picker->columnCount() > 1);
        // Palette order, row by row.
        QCOMPARE(picker->swatches().at(1)->y(), picker->swatches().at(0)->y());
        QVERIFY(picker->swatches().at(1)->x() > picker->swatches().at(0)->x());
        // The swatch at index columnCount is the first one of the second row, so it sits lower
        // than the first swatch.
        QVERIFY(picker->swatches().at(picker->columnCount())->y() > picker->swatches().at(0)->y());

        // "Electric Blue" draws green 0.98 while its text gives 253.
        ColorDotButton *swatch = picker->findChild<ColorDotButton *>(QStringLiteral("#7DFDFF"));
        QVERIFY(swatch);
        // The colour the swatch draws, built from floats, differs slightly from the colour its hex
        // text gives.
        const QColor drawn = QColor::fromRgbF(0.49f, 0.98f, 1.0f);
        click(swatch);
        // The model takes the drawn colour, while the store receives the hex text, as the next
        // check shows.
        QCOMPARE(fixture.categories.curCategoryColor(), drawn);
        QCOMPARE(fixture.stored(fixture.work.id).color, QStringLiteral("#7DFDFF"));
        QVERIFY(!detail->showColorPicker());
        QVERIFY(!picker->isVisible());
        // Events are processed before reading the header button's colour, after the popover has
        // closed.
        QCoreApplication::processEvents();
        QCOMPARE(detail->colorButton()->color(), drawn);
        // The sidebar tile shows the colour decoded from the stored hex, 0x7D 0xFD 0xFF, not the
        // drawn float colour.
        QCOMPARE(fixture.tile(QStringLiteral("Work"))->color(), QColor(0x7D, 0xFD, 0xFF));

        // A click outside closes the popover without a pick; on the colour button, that click
        // does not open it again.
        click(detail->colorButton());
        QTRY_VERIFY(picker->isVisible());
        // Delivered through the window, so the open popover sees the click before the label field
        // does.
        clickThroughWindow(detail->labelField());
        QTRY_VERIFY(!picker->isVisible());
        QVERIFY(!detail->showColorPicker());
        click(detail->colorButton());
        QTRY_VERIFY(picker->isVisible());
        // A click through the window on the colour button itself closes the popover and must not
        // reopen it.
        clickThroughWindow(detail->colorButton());
        QTRY_VERIFY(!picker->isVisible());
        QCoreApplication::processEvents();
        // After pending events run, the popover is still closed, so nothing reopened it later.
        QVERIFY(!picker->isVisible());
        QVERIFY(!detail->showColorPicker());
        // Neither outside click stored a colour; the earlier pick's hex is still stored.
        QCOMPARE(fixture.stored(fixture.work.id).color, QStringLiteral("#7DFDFF"));
    }

    // Keystrokes write the header label only; Return stores it as it stands, empty too.
    void returnStoresTheLabel_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("renamed") << QStringLiteral("Office");
        // Both the empty string and a blank-only string are stored unchanged, without trimming or
        // refusal.
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("  ");
    }

    void returnStoresTheLabel()
    {
        QFETCH(QString, typed);
        ScreenFixture fixture;
        fixture.remember(fixture.work.id);
        fixture.show();
        fixture.activate();
        QLineEdit *field = fixture.detail()->labelField();
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        // Selecting all and then Backspace empties the field before the new text is typed.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        // Each keystroke updates the model's current label, but nothing is written to the store
        // until Return.
        QCOMPARE(fixture.categories.curCategoryLabel(), typed);
        QCOMPARE(fixture.stored(fixture.work.id).label, QStringLiteral("Work"));

        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(fixture.stored(fixture.work.id).label, typed);
        QCOMPARE(fixture.categories.selectedCategory()->label, typed);
        // The sidebar tile is found under the new label, including an empty or blank one.
        QCOMPARE(fixture.tile(typed)->label(), typed);
        QCoreApplication::processEvents();
        // A rename leaves the header colour at Work's orange.
        QCOMPARE(fixture.detail()->colorButton()->color(), QColor(0xFF, 0x99, 0x00));
    }

    // Return renames the category the header shows, whichever is remembered: the header stays
    // on it, so that the next Return renames it again and never another one.
    void returnRenamesTheShownCategoryOnly_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::newRow("the remembered one") << QStringLiteral("Work");
        QTest::newRow("another one, tapped") << QStringLiteral("Home");
        QTest::newRow("Default, tapped") << QStringLiteral("Default");
    }

    void returnRenamesTheShownCategoryOnly()
    {
        QFETCH(QString, shown);
        // Built before the fixture, so warnings raised while the screen is built and shown are
        // caught too.
        QtWarnings warnings;
        ScreenFixture fixture;
        fixture.remember(fixture.work.id);
        fixture.show();
        fixture.activate();
        fixture.tap(shown);
        // A snapshot of every category before the renames, used to prove that no other category is
        // touched.
        const QList<CategoryItem> before = fixture.categories.categories();
        // The tapped category is the one the header shows, so it is the one Return must rename.
        const QUuid target = fixture.categories.selectedCategory()->id;
        QCOMPARE(fixture.stored(target).label, shown);

        QLineEdit *field = fixture.detail()->labelField();
        field->setFocus(Qt::MouseFocusReason);
        for (const QString &typed : {QStringLiteral("Renamed once"), QStringLiteral("Renamed twice")}) {
            // Select all so the typed text replaces the field's whole content.
            field->selectAll();
            QTest::keyClicks(field, typed);
            QTest::keyClick(field, Qt::Key_Return);
            QCOMPARE(fixture.stored(target).label, typed);
            // The selection stays on the renamed category, so the second Return renames the same
            // one again.
            QCOMPARE(fixture.categories.selectedCategory()->id, target);
            QCOMPARE(field->text(), typed);
            for (const CategoryItem &other : before) {
                if (other.id != target)
                    QCOMPARE(fixture.stored(other.id).label, other.label);
            }
        }
        QVERIFY2(warnings.messages.isEmpty(), qPrintable(warnings.messages.join(QLatin1Char('\n'))));
    }

    // After scrolling, new rows (another search text, category or order) are shown from the
    // top; a re-read of the same view (a rename, a delete, a recolour) keeps the place.
    void listStartsAtTheTopForNewRowsOnly_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("toTop");
        QTest::newRow("search text") << "search" << true;
        QTest::newRow("search closed") << "close search" << true;
        QTest::newRow("another category") << "tap Home" << true;
        QTest::newRow("all links") << "tap All Links" << true;
        QTest::newRow("sort order") << "sort" << true;
        QTest::newRow("link renamed") << "rename link" << false;
        QTest::newRow("link deleted") << "delete link" << false;
        QTest::newRow("category renamed") << "rename category" << false;
        QTest::newRow("category recoloured") << "recolour category" << false;
        QTest::newRow("same category tapped") << "tap Work" << false;
    }

    void listStartsAtTheTopForNewRowsOnly()
    {
        QFETCH(QString, change);
        QFETCH(bool, toTop);
        QtWarnings warnings;
        ScreenFixture fixture;
        // Adds 60 links to each of Work and Home (minutes 10 to 69) so the table can scroll well
        // past a few rows.
        for (int i = 0; i < 60; ++i) {
            fixture.storeLink(QStringLiteral("Work link %1").arg(i), fixture.work.id, 10 + i);
            fixture.storeLink(QStringLiteral("Home link %1").arg(i), fixture.home.id, 10 + i);
        }
        fixture.remember(fixture.work.id);
        fixture.show();
        DetailView *detail = fixture.detail();
        LinkTableView *table = detail->linkTable();
        // To test closing, a search for "link" must already be open before scrolling, so closing
        // it changes the rows.
        if (change == QLatin1String("close search")) {
            click(detail->searchGroup()->searchButton());
            QTest::keyClicks(detail->searchGroup()->searchField(), QStringLiteral("link"));
        }
        QScrollBar *bar = table->verticalScrollBar();
        // The scroll range must exceed four rows, so scrolling halfway leaves the top.
        QVERIFY(bar->maximum() > 4 * table->rowHeight());
        bar->setValue(bar->maximum() / 2);
        const int offset = bar->value();
        // The row one past the first visible one, assuming uniform row heights, is sure to be on
        // screen. For example, an offset of 1000 with 40-pixel rows gives index 26.
        const LinkItem onScreen = detail->filteredLinks().at(offset / table->rowHeight() + 1);
        LinkCellView *row = table->cellForLink(onScreen.id);
        QVERIFY(row);

        if (change == QLatin1String("search")) {
            click(detail->searchGroup()->searchButton());
            QTest::keyClicks(detail->searchGroup()->searchField(), QStringLiteral("link"));
        } else if (change == QLatin1String("close search")) {
            click(detail->searchGroup()->searchButton());
        } else if (change.startsWith(QLatin1String("tap "))) {
            // Strips "tap " to get the tile's label; "tap Work" taps the category already shown,
            // which must keep the place.
            fixture.tap(change.mid(4));
        } else if (change == QLatin1String("sort")) {
            click(detail->sortButton());
        } else if (change == QLatin1String("rename link")) {
            row->labelField()->setText(QStringLiteral("Renamed"));
            QTest::keyClick(row->labelField(), Qt::Key_Return);
            // The renamed link stays at the same index, so the re-read did not move it.
            QCOMPARE(detail->filteredLinks().at(offset / table->rowHeight() + 1).label, QStringLiteral("Renamed"));
        } else if (change == QLatin1String("delete link")) {
            click(row->findChild<QToolButton *>(QStringLiteral("deleteButton")));
            // The deleted link's cell is gone from the table.
            QVERIFY(!table->cellForLink(onScreen.id));
        } else if (change == QLatin1String("rename category")) {
            detail->labelField()->selectAll();
            QTest::keyClicks(detail->labelField(), QStringLiteral("Office"));
            QTest::keyClick(detail->labelField(), Qt::Key_Return);
            QCOMPARE(fixture.stored(fixture.work.id).label, QStringLiteral("Office"));
        } else if (change == QLatin1String("recolour category")) {
            // Recoloured through the model directly, not through the popover.
            fixture.categories.updateCategoryColor(fixture.work.id, QStringLiteral("#FF0000"));
        } else {
            QFAIL("unknown change");
        }
        // New rows go back to offset 0, while a re-read of the same view keeps the exact offset.
        QCOMPARE(bar->value(), toTop ? 0 : offset);
        const int firstShown = bar->value() / table->rowHeight();
        // Whatever the offset, the first visible row has a cell, so the table was laid out for the
        // new position.
        QVERIFY(table->cellForLink(detail->filteredLinks().at(firstShown).id));
        QVERIFY2(warnings.messages.isEmpty(), qPrintable(warnings.messages.join(QLatin1Char('\n'))));
    }

    // Whatever was typed into a row and not stored stays through a re-read of the links.
    void openEditsSurviveAReread()
    {
        ScreenFixture fixture;
        fixture.selectNothing();
        fixture.show();
        DetailView *detail = fixture.detail();
        const LinkItem first = detail->filteredLinks().at(0);
        LinkCellView *row = detail->linkTable()->cellForLink(first.id);
        QVERIFY(row);
        row->labelField()->setText(QStringLiteral("half-typed"));

        // Adding through the model re-reads the list (now five rows), but the existing row keeps
        // the same cell object and its unstored text.
        fixture.links.addLink(QStringLiteral("Another"), QStringLiteral("https://example.com/x"), fixture.home);
        QCOMPARE(fixture.shownLabels().size(), 5);
        QCOMPARE(detail->linkTable()->cellForLink(first.id), row);
        QCOMPARE(row->labelField()->text(), QStringLiteral("half-typed"));

        // And through a search that keeps the row.
        click(detail->searchGroup()->searchButton());
        // "hub" matches only "GitHub issues", so the edited row stays in the filtered list and
        // keeps its cell.
        QTest::keyClicks(detail->searchGroup()->searchField(), QStringLiteral("hub"));
        QCOMPARE(detail->linkTable()->cellForLink(first.id), row);
        QCOMPARE(row->labelField()->text(), QStringLiteral("half-typed"));
    }

    // One change made on the screen's links inserts, removes or reports the one row it changed;
    // the rows are not laid out anew. A change another program made meanwhile is merged in too.
    void oneChangeTouchesOnlyItsRow_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("otherProgramWrites");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("add") << "add" << false
                             << QStringList{"GitHub issues", "Team calendar", "my git notes", "Recipes", "Another"};
        // Removing the first link drops "GitHub issues" only.
        QTest::newRow("remove") << "remove" << false << QStringList{"Team calendar", "my git notes", "Recipes"};
        QTest::newRow("rename") << "rename" << false
                                << QStringList{"Renamed", "Team calendar", "my git notes", "Recipes"};
        // Moving a link to Home does not change the "all links" list, so the labels stay the same.
        QTest::newRow("move") << "move" << false
                              << QStringList{"GitHub issues", "Team calendar", "my git notes", "Recipes"};
        QTest::newRow("add after another program added")
            << "add" << true
            << QStringList{"GitHub issues", "Team calendar", "my git notes", "Recipes", "Theirs", "Another"};
    }

    void oneChangeTouchesOnlyItsRow()
    {
        QFETCH(QString, operation);
        QFETCH(bool, otherProgramWrites);
        QFETCH(QStringList, labels);
        ScreenFixture fixture;
        fixture.selectNothing();
        fixture.show();
        FilteredLinkModel *model = fixture.detail()->linkModel();
        const QUuid first = fixture.detail()->filteredLinks().at(0).id;
        // Written straight to the store, behind the model, to act as the other program's change.
        if (otherProgramWrites)
            fixture.storeLink(QStringLiteral("Theirs"), fixture.home.id, 5);
        // The spies start after the screen is shown, so only signals from the change below are
        // counted.
        QSignalSpy layouts(model, &QAbstractItemModel::layoutChanged);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

        if (operation == "add") {
            QVERIFY(fixture.links.addLink(QStringLiteral("Another"), QStringLiteral("https://example.com/x"),
                                          fixture.home));
        } else if (operation == "remove") {
            fixture.links.removeLink(first);
        } else if (operation == "rename") {
            // writeAndFetch takes an error-message prefix, the database write and a LinkChange
            // naming the updated link.
            QVERIFY(fixture.links.writeAndFetch(
                "Failed to update label: ",
                [&](SQLite::Database &db) { LinkViewModel::updateLinkLabel(db, QStringLiteral("Renamed"), first); },
                LinkViewModel::LinkChange{LinkViewModel::LinkChange::updated, first}));
        } else {
            fixture.links.updateLinkCategory(first, fixture.home.id);
        }
        QCOMPARE(fixture.shownLabels(), labels);
        // Signal counts are checked only when this program made the single change.
        if (otherProgramWrites)
            return;
        QCOMPARE(layouts.count(), 0);
        // Exactly one insert, remove or data-change signal is sent, and no layout change.
        QCOMPARE(inserted.count() + removed.count() + changed.count(), 1);
        for (const QSignalSpy *spy : {&inserted, &removed})
            QCOMPARE(spy->isEmpty() ? 1 : spy->first().at(2).toInt() - spy->first().at(1).toInt() + 1, 1);
    }

    void toastsShowOverTheDetailArea()
    {
        ScreenFixture fixture;
        fixture.selectNothing();
        fixture.show();
        DetailView *detail = fixture.detail();
        // The overlay is found among the detail view's children and must be parented to the detail
        // view itself.
        ToastOverlay *overlay = detail->findChild<ToastOverlay *>();
        QVERIFY(overlay);
        QCOMPARE(overlay->parentWidget(), detail);
        // The toast is raised on the same ToastCenter the fixture passed in the Environment.
        fixture.toasts.showSuccessToast(QStringLiteral("Copied!"));
        QTRY_VERIFY(overlay->toastView()->isVisible());
        // The toast's rectangle lies wholly inside the detail area.
        QVERIFY(detail->rect().contains(overlay->toastRect()));
    }

    void splitterKeepsTheSidebarNarrower()
    {
        ScreenFixture fixture;
        fixture.show();
        QSplitter *splitter = fixture.screen->splitter();
        // The sidebar is the splitter's first pane and the detail view its second.
        QCOMPARE(splitter->widget(0), fixture.screen->sidebar());
        QCOMPARE(splitter->widget(1), fixture.detail());
        QVERIFY(fixture.screen->sidebar()->width() < fixture.detail()->width());
        const int sidebar = fixture.screen->sidebar()->width();
        fixture.screen->resize(1000, 500);
        QTRY_COMPARE(fixture.screen->width(), 1000);
        // Widening the window leaves the sidebar's width unchanged, so all the extra width goes to
        // the detail view.
        QCOMPARE(fixture.screen->sidebar()->width(), sidebar);
        // The user can drag the divider.
        splitter->setSizes({sidebar + 40, 1000 - sidebar - 40});
        QCOMPARE(fixture.screen->sidebar()->width(), sidebar + 40);
    }

    // In a dark palette and in the narrowest window the screen allows, every header control is
    // whole, inside the detail area and clear of the others, with the search open too; texts
    // take the palette's light colour.
    void darkAndNarrow()
    {
        // The dark palette is held for the whole test, before the fixture is built.
        TestPalettes::ApplicationPalette dark(TestPalettes::dark());
        ScreenFixture fixture;
        fixture.remember(fixture.work.id);
        // A width of 350 is below what the screen allows, so the window ends up at its minimum;
        // the next check caps that minimum width at 560.
        fixture.show(QSize(350, 500));
        DetailView *detail = fixture.detail();
        QVERIFY(fixture.screen->minimumSizeHint().width() <= 560);
        click(detail->searchGroup()->searchButton());
        QTRY_COMPARE(detail->searchGroup()->revealProgress(), 1.0);
        // Even at the minimum width, the opened search field gets at least 60 pixels.
        QTRY_VERIFY(detail->searchGroup()->searchField()->width() >= 60);

        const QList<QWidget *> controls{detail->colorButton(), detail->labelField(),
                                        detail->searchGroup()->searchButton(), detail->searchGroup()->searchField(),
                                        detail->sortButton(), detail->addLinkButton()};
        // Each control must lie inside the detail area, be at least its minimum hinted width and
        // not overlap any control after it; the message names the class or the index j.
        for (qsizetype i = 0; i < controls.size(); ++i) {
            const QRect area = geometryIn(controls.at(i), detail);
            QVERIFY2(detail->rect().contains(area), qPrintable(controls.at(i)->metaObject()->className()));
            QVERIFY(controls.at(i)->width() >= controls.at(i)->minimumSizeHint().width());
            for (qsizetype j = i + 1; j < controls.size(); ++j)
                QVERIFY2(!area.intersects(geometryIn(controls.at(j), detail)), qPrintable(QString::number(j)));
        }
        // The category list ends left of where the detail view begins, so the two panes do not
        // overlap.
        QVERIFY(geometryIn(fixture.screen->sidebar()->categoryList(), fixture.screen.get()).right()
                < geometryIn(detail, fixture.screen.get()).left());
        showsLightOnDark(fixture);
    }

    // A switch from light to dark while the window is open reaches the texts and the divider.
    void followsASwitchToDark()
    {
        TestPalettes::ApplicationPalette light(TestPalettes::light());
        ScreenFixture fixture;
        fixture.remember(fixture.work.id);
        fixture.show();
        // The dark palette is applied after the window is shown, so the check covers a live
        // switch.
        TestPalettes::ApplicationPalette dark(TestPalettes::dark());
        showsLightOnDark(fixture);
    }

private:
    static void showsLightOnDark(const ScreenFixture &fixture)
    {
        DetailView *detail = fixture.detail();
        const QColor window = detail->palette().color(QPalette::Window);
        // A lightness under 100 confirms that the dark palette reached the detail view.
        QVERIFY(window.lightness() < 100);
        // The header label, an unselected tile's label and the divider stand out light.
        const QImage header = WidgetGrab::shown(detail->labelField());
        QVERIFY(WidgetGrab::lightnessRange(header, detail->labelField()->rect()).first > 180);
        CategoryTile *tile = fixture.tile(QStringLiteral("Home"));
        const QImage tileImage = WidgetGrab::shown(tile);
        // The measured area skips the tile's leftmost 24 pixels and covers the rest of its width.
        QVERIFY(WidgetGrab::lightnessRange(tileImage, QRect(24, 0, tile->width() - 24, tile->height())).first > 180);
        QWidget *divider = detail->findChild<QWidget *>(QStringLiteral("divider"));
        QVERIFY(divider);
        const QImage line = WidgetGrab::shown(divider);
        // The divider is compared with the window's own lightness rather than a fixed 180, so it
        // needs only to stand out lighter than the background.
        QVERIFY(WidgetGrab::lightnessRange(line, divider->rect()).first > window.lightness());
    }
};

// Runs TestDetailView through the project's TOVIK_TEST_MAIN_AT_SCALES macro; the included moc file
// provides the meta-object code for the Q_OBJECT class defined in this file.
TOVIK_TEST_MAIN_AT_SCALES(TestDetailView)
#include "tst_detailview.moc"

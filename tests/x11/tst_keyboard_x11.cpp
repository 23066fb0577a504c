// The main window and the settings window from the keyboard alone, with real key events from
// the X server (xdotool), on a bare server, under openbox, at scale factor 2 and in a dark
// palette (see CMakeLists.txt): Tab reaches every control and the focus shows in the pixels
// the server holds; a category is picked, a link added, sorted, opened, copied and deleted
// without the mouse; Ctrl+F works after a click on a category; Escape cancels the form and
// closes Settings; Shift+Tab from the first of thousands of rows stays in view.

#include "RecordingOpener.h"
#include "SidebarTiles.h"
#include "TestPalettes.h"
#include "TestStore.h"
#include "WidgetGrab.h"
#include "X11TestSupport.h"
#include "Xdotool.h"
#include "WorkAndHome.h"
#include "interface/AddCategoryButton.h"
#include "interface/CategoryList.h"
#include "interface/CategoryTile.h"
#include "interface/ColorDotButton.h"
#include "interface/CustomButton.h"
#include "interface/CustomPicker.h"
#include "interface/CustomTextField.h"
#include "interface/DetailView.h"
#include "interface/LinkCellView.h"
#include "interface/LinkTableView.h"
#include "interface/NewLinkView.h"
#include "interface/SearchGroup.h"
#include "interface/SettingsView.h"
#include "interface/Sidebar.h"
#include "interface/SortOrderButton.h"
#include "interface/ToastCenter.h"
#include "interface/TovikScreen.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"
#include "shell/ScreenFactories.h"
#include "shell/SettingsWindow.h"
#include "shell/TovikWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Active, with the server sending it the keyboard. Qt may call a window active on the window
// manager's word before the server moves the keyboard to it, and keys sent in between go
// elsewhere.
bool takesTheKeyboard(QWidget *window)
{
    return QTest::qWaitForWindowActive(window)
           && QTest::qWaitFor([window] { return hasKeyboardFocus(window->winId()); });
}

// "Default", "Work" and "Home" with `perCategory` links in Work and in Home, Work remembered;
// the main window over it, shown and active.
class Desk
{
public:
    explicit Desk(int perCategory = 2)
        : links(store.queue(), &opener)
        , categories(store.queue(), store.settings())
        , environment{&links, &categories, nullptr, &toasts}
    {
        const WorkAndHome library = WorkAndHome::write(store, categories, perCategory);
        work = library.work;
        home = library.home;
        window = std::make_unique<TovikWindow>(ScreenFactories::standard().mainWindow, environment);
        // Within the screen, also at twice the scale, where the screen is 640 by 400.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        window->resize(window->size().boundedTo(available.size() - QSize(40, 40)));
        window->move(available.topLeft() + QPoint(20, 20));
        window->show();
    }

    bool activate()
    {
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        window->activateWindow();
        return takesTheKeyboard(window.get());
    }

    TovikScreen *screen() const { return static_cast<TovikScreen *>(window->screen()); }
    DetailView *detail() const { return screen()->detailView(); }
    LinkTableView *list() const { return detail()->linkTable(); }
    CategoryTile *tile(const QString &label) const { return tileLabelled(screen()->sidebar()->categoryList(), label); }
    LinkCellView *row(int index) const { return list()->cellForLink(detail()->filteredLinks().at(index).id); }

    RecordingOpener opener;
    TestStore store;
    CapturedOutput output;
    LinkViewModel links;
    CategoryViewModel categories;
    ToastCenter toasts;
    Environment environment;
    CategoryItem work;
    CategoryItem home;
    std::unique_ptr<TovikWindow> window;
};

QWidget *focused()
{
    return QApplication::focusWidget();
}

// Knows when this process has handled the keys the server delivered; made with the test case.
std::unique_ptr<XEventBarrier> barrier;

// Presses keys as the X server delivers them, and returns once this process has handled them.
bool keys(const QStringList &names)
{
    QStringList steps;
    for (const QString &name : names)
        steps << QStringLiteral("key") << name;
    return Xdotool::run(steps) && barrier->pass();
}

bool key(const QString &name, int times = 1)
{
    return keys(QStringList(times, name));
}

bool typeText(const QString &text)
{
    return Xdotool::run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}) && barrier->pass();
}

bool clickOn(QWidget *widget)
{
    const QPoint centre = widget->mapToGlobal(widget->rect().center()) * widget->devicePixelRatioF();
    return Xdotool::run({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
                         QStringLiteral("click"), QStringLiteral("1")});
}

// Whether the server's picture of the window shows the focus on the widget: the ring in the
// focus colour just inside its left edge. A text field shows its caret instead.
bool focusShows(QWidget *widget)
{
    if (qobject_cast<QLineEdit *>(widget))
        return widget->hasFocus();
    QWidget *window = widget->window();
    const qreal ratio = window->devicePixelRatioF();
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
    const QPointF at = QPointF(widget->mapTo(window, QPoint(0, 0))) + QPointF(1.25, widget->height() / 2.0);
    return WidgetGrab::near(shown.pixelColor((at * ratio).toPoint()), widget->palette().color(QPalette::Highlight));
}

QString describe(const QWidget *widget)
{
    return widget ? QStringLiteral("%1 \"%2\"").arg(widget->metaObject()->className(), widget->objectName())
                  : QStringLiteral("nothing");
}

} // namespace

class TestKeyboardX11 : public QObject
{
    Q_OBJECT

private:
    // Tab (or Shift+Tab) once per stop: the focus lands there and shows on the server.
    static bool walk(const QList<QWidget *> &stops, const QString &name)
    {
        for (qsizetype i = 0; i < stops.size(); ++i) {
            if (!key(name))
                return false;
            if (!QTest::qWaitFor([&] { return focused() == stops.at(i); })) {
                qWarning("stop %d: the focus is on %s", int(i), qPrintable(describe(focused())));
                return false;
            }
            if (!QTest::qWaitFor([&] { return focusShows(stops.at(i)); })) {
                qWarning("stop %d: %s shows no focus", int(i), qPrintable(describe(stops.at(i))));
                return false;
            }
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        if (qEnvironmentVariable("TOVIK_TEST_PALETTE") == QLatin1String("dark"))
            QApplication::setPalette(TestPalettes::dark());
        barrier = std::make_unique<XEventBarrier>();
    }

    void cleanupTestCase() { barrier.reset(); }

    void tabReachesEveryControlAndTheFocusShows()
    {
        Desk desk;
        QVERIFY(desk.activate());
        DetailView *detail = desk.detail();
        QTRY_COMPARE(focused(), desk.tile(QStringLiteral("Work")));

        QList<QWidget *> stops;
        stops << desk.screen()->sidebar()->addCategoryButton() << detail->colorButton() << detail->labelField()
              << detail->searchGroup()->searchButton() << detail->sortButton() << detail->addLinkButton();
        for (int row = 0; row < 2; ++row)
            stops += desk.row(row)->focusStops();
        stops.append(desk.tile(QStringLiteral("Work")));
        QVERIFY(walk(stops, QStringLiteral("Tab")));
        QList<QWidget *> back = stops.mid(0, stops.size() - 1);
        std::reverse(back.begin(), back.end());
        QVERIFY(walk(back, QStringLiteral("shift+Tab")));
    }

    // Without the mouse: pick "Home", newest first, open, copy and delete its first link, then
    // add a link to "Work" through the form and the picker's menu.
    void keyboardOnlyPaths()
    {
        Desk desk;
        QVERIFY(desk.activate());
        DetailView *detail = desk.detail();
        NewLinkView *form = detail->newLinkView();
        QTRY_COMPARE(focused(), desk.tile(QStringLiteral("Work")));

        QVERIFY(key(QStringLiteral("Down")));
        QTRY_COMPARE(desk.categories.selectedCategory()->id, desk.home.id);
        QVERIFY(key(QStringLiteral("Tab"), 5));
        QTRY_COMPARE(focused(), detail->sortButton());
        QVERIFY(key(QStringLiteral("Return")));
        QTRY_VERIFY(!detail->isAscending());

        const LinkItem first = detail->filteredLinks().first();
        const LinkItem second = detail->filteredLinks().at(1);
        QVERIFY(key(QStringLiteral("Tab"), 5));
        QTRY_COMPARE(focused(), desk.list()->cellForLink(first.id)->focusStops().at(3));
        QVERIFY(key(QStringLiteral("Return")));
        QTRY_COMPARE(desk.opener.opened, QStringList{first.url});
        QVERIFY(keys({QStringLiteral("Tab"), QStringLiteral("space")}));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), first.url);
        QVERIFY(keys({QStringLiteral("Tab"), QStringLiteral("Return")}));
        QTRY_COMPARE(desk.links.links().size(), 3);
        QTRY_COMPARE(focused(), desk.list()->cellForLink(second.id)->focusStops().last());

        QVERIFY(key(QStringLiteral("shift+Tab"), 6));
        QTRY_COMPARE(focused(), detail->addLinkButton());
        QVERIFY(key(QStringLiteral("Return")));
        QTRY_COMPARE(focused(), form->labelField()->lineEdit());
        QVERIFY(typeText(QStringLiteral("Typed link")));
        QVERIFY(key(QStringLiteral("Tab")));
        QVERIFY(typeText(QStringLiteral("https://typed.example.com")));
        QVERIFY(keys({QStringLiteral("Tab"), QStringLiteral("space")}));
        QMenu *menu = form->categoryPicker()->menu();
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(form->categoryPicker()->displayedText(), QStringLiteral("Work"));
        QVERIFY(keys({QStringLiteral("Tab"), QStringLiteral("Return")}));
        QTRY_COMPARE(desk.links.links().size(), 4);
        QCOMPARE(desk.links.links().last().label, QStringLiteral("Typed link"));
        QCOMPARE(desk.links.links().last().url, QStringLiteral("https://typed.example.com"));
        QCOMPARE(desk.links.links().last().categoryId, desk.work.id);
        QTRY_COMPARE(focused(), detail->addLinkButton());
        QTRY_VERIFY(focusShows(detail->addLinkButton()));
    }

    // After a click on a category, Ctrl+F opens the search with the focus in its field.
    void findAfterAClickOnACategory()
    {
        Desk desk;
        QVERIFY(desk.activate());
        DetailView *detail = desk.detail();
        QVERIFY(clickOn(desk.tile(QStringLiteral("Home"))));
        QTRY_COMPARE(desk.categories.selectedCategory()->id, desk.home.id);
        QVERIFY(key(QStringLiteral("ctrl+f")));
        QTRY_VERIFY(detail->isSearching());
        QTRY_VERIFY(detail->searchGroup()->searchField()->hasFocus());
        QVERIFY(typeText(QStringLiteral("1")));
        QTRY_COMPARE(detail->filteredLinks().size(), 1);
    }

    // Escape cancels the form and keeps what was typed; the focus goes to "Add link".
    void escapeCancelsTheForm()
    {
        Desk desk;
        QVERIFY(desk.activate());
        DetailView *detail = desk.detail();
        QTRY_COMPARE(focused(), desk.tile(QStringLiteral("Work")));
        QVERIFY(key(QStringLiteral("Tab"), 6));
        QTRY_COMPARE(focused(), detail->addLinkButton());
        QVERIFY(key(QStringLiteral("Return")));
        QTRY_VERIFY(detail->showCreateLink());
        QVERIFY(typeText(QStringLiteral("Kept")));
        QVERIFY(key(QStringLiteral("Escape")));
        QTRY_VERIFY(!detail->showCreateLink());
        QCOMPARE(desk.links.selectedLabel(), QStringLiteral("Kept"));
        QTRY_VERIFY(!detail->newLinkView()->isVisible());
        QTRY_COMPARE(focused(), detail->addLinkButton());
        QTRY_VERIFY(focusShows(detail->addLinkButton()));
    }

    // Shift+Tab from the first of thousands of rows goes to "Add link", and the list stays at
    // its top.
    void shiftTabFromTheFirstOfThousandsOfRows()
    {
        Desk desk(2500);
        QVERIFY(desk.activate());
        DetailView *detail = desk.detail();
        QCOMPARE(detail->filteredLinks().size(), 2500);
        QVERIFY(clickOn(desk.row(0)->labelField()));
        QTRY_COMPARE(focused(), desk.row(0)->labelField());
        QVERIFY(key(QStringLiteral("shift+Tab"), 2));
        QTRY_COMPARE(focused(), detail->addLinkButton());
        QTRY_VERIFY(focusShows(detail->addLinkButton()));
        QCOMPARE(desk.list()->verticalScrollBar()->value(), 0);
    }

    // Settings: the focus shows on "Import CSV" when the window opens; Tab moves to "Export
    // CSV"; Escape closes the window.
    void settingsFromTheKeyboard()
    {
        TestStore store;
        LinkViewModel links(store.queue());
        CategoryViewModel categories(store.queue(), store.settings());
        ToastCenter toasts;
        SettingsWindow window(ScreenFactories::standard().settings, Environment{&links, &categories, nullptr, &toasts});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.orderFrontAndActivate();
        QVERIFY(takesTheKeyboard(&window));
        auto *view = static_cast<SettingsView *>(window.screen());
        QTRY_COMPARE(focused(), view->importButton());
        QVERIFY(key(QStringLiteral("Tab")));
        QTRY_COMPARE(focused(), view->exportButton());
        QVERIFY(key(QStringLiteral("Escape")));
        QTRY_VERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TestKeyboardX11)
#include "tst_keyboard_x11.moc"

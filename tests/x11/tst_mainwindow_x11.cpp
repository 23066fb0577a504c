// The main window's pop-ups driven by real pointer events (xdotool) on an X server, under the
// openbox window manager and under none: the colour popover opens from its button, closes on a
// click outside and on a second click on the button (without that click opening it again), and
// takes a pick; a tile's right click brings up its menu.

#include "TestStore.h"
#include "Xdotool.h"
#include "interface/CategoryList.h"
#include "interface/CategoryTile.h"
#include "interface/ColorDotButton.h"
#include "interface/ColorPickerPopover.h"
#include "interface/DetailView.h"
#include "interface/LinkTableView.h"
#include "interface/Sidebar.h"
#include "interface/ToastCenter.h"
#include "interface/TovikScreen.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {

// Counts the times the pointer enters a widget.
class EnterCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestMainWindowX11 : public QObject
{
    Q_OBJECT

private slots:
    void colourPopoverAndTileMenu()
    {
        // Run on a bare server and again under openbox (see CMakeLists.txt).
        const bool windowManager = !qEnvironmentVariableIsEmpty("TOVIK_X11_WINDOW_MANAGER");

        TestStore store;
        CapturedOutput output;
        LinkViewModel links(store.queue());
        CategoryViewModel categories(store.queue(), store.settings());
        ToastCenter toasts;
        categories.fetchCategories();
        categories.addCategory(QStringLiteral("Work"));
        const QUuid work = categories.selectedCategory()->id;

        TovikScreen screen(Environment{&links, &categories, nullptr, &toasts});
        screen.resize(800, 500);
        screen.move(100, 100);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        if (windowManager)
            QVERIFY(QTest::qWaitForWindowActive(&screen));
        DetailView *detail = screen.detailView();
        ColorDotButton *colorButton = detail->colorButton();
        ColorPickerPopover *picker = detail->colorPicker();
        QTRY_VERIFY(colorButton->isVisible());
        QWidget *sentinel = screen.sidebar()->titleLabel();
        EnterCounter entered;
        sentinel->installEventFilter(&entered);
        // X events come in order: once the pointer has been seen entering the sentinel, all
        // that came before it has been handled.
        const auto settle = [&] {
            const int before = entered.count;
            return clickAt(sentinel, QString()) && QTest::qWaitFor([&] { return entered.count > before; }, 10000);
        };

        // Opens from its button; a second click on the button closes it and does not reopen it.
        QVERIFY(clickAt(colorButton));
        QTRY_VERIFY(picker->isVisible());
        QVERIFY(detail->showColorPicker());
        QVERIFY(clickAt(colorButton));
        QTRY_VERIFY(!picker->isVisible());
        QVERIFY(settle());
        QVERIFY(!picker->isVisible());
        QVERIFY(!detail->showColorPicker());

        // A click outside it closes it.
        QVERIFY(clickAt(colorButton));
        QTRY_VERIFY(picker->isVisible());
        QVERIFY(clickAt(detail->linkTable()));
        QTRY_VERIFY(!picker->isVisible());
        QVERIFY(!detail->showColorPicker());

        // A pick stores the swatch's colour and closes it.
        QVERIFY(clickAt(colorButton));
        QTRY_VERIFY(picker->isVisible());
        ColorDotButton *swatch = picker->findChild<ColorDotButton *>(QStringLiteral("#FF4080"));
        QVERIFY(swatch);
        QTRY_VERIFY(swatch->isVisible());
        QVERIFY(clickAt(swatch));
        QTRY_VERIFY(!picker->isVisible());
        QTRY_COMPARE(categories.categories().at(1).color, QStringLiteral("#FF4080"));
        QCOMPARE(categories.categories().at(1).id, work);

        // A tile's right click offers "Delete".
        CategoryTile *tile = screen.sidebar()->categoryList()->tiles().at(2);
        QCOMPARE(tile->label(), QStringLiteral("Work"));
        QVERIFY(clickAt(tile, QStringLiteral("3")));
        // The menu deletes itself once closed.
        QPointer<QMenu> menu;
        QTRY_VERIFY((menu = tile->findChild<QMenu *>()) && menu->isVisible());
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Delete"));
        QVERIFY(Xdotool::run({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_VERIFY(!menu || !menu->isVisible());
        QCOMPARE(categories.categories().size(), 2);
    }

private:
    // Moves the pointer to the widget's centre and clicks the button there (none: only moves).
    bool clickAt(QWidget *widget, const QString &button = QStringLiteral("1"))
    {
        // xdotool speaks the server's pixels (QT_SCALE_FACTOR=2 doubles them).
        const QPoint centre = widget->mapToGlobal(widget->rect().center()) * widget->devicePixelRatioF();
        QStringList steps{QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())};
        if (!button.isEmpty())
            steps << QStringLiteral("click") << button;
        return Xdotool::run(steps);
    }

};

QTEST_MAIN(TestMainWindowX11)
#include "tst_mainwindow_x11.moc"

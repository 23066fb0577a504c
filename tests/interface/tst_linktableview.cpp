#include "TestStore.h"
#include "interface/LinkCategoryPill.h"
#include "interface/LinkCellView.h"
#include "interface/LinkListModel.h"
#include "interface/LinkTableView.h"
#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>

namespace {

// A list in a host window, over a store; setLinks is driven by the test or by every re-read.
class ListFixture
{
public:
    explicit ListFixture(int height = 400)
        : links(store.queue())
        , categories(store.queue(), store.settings())
        , view(new LinkTableView(Environment{&links, &categories, nullptr, &toasts}, &window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.resize(500, height);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the window does not show");
    }

    // Stores links "Link 0".."Link n-1" and shows every re-read in the list.
    void storeLinks(int count)
    {
        for (int i = 0; i < count; ++i)
            links.addLink(QStringLiteral("Link %1").arg(i), QStringLiteral("https://example.com/%1").arg(i), std::nullopt);
        QObject::connect(&links, &LinkViewModel::linksChanged, view, [this] { view->setLinks(links.links()); });
        view->setLinks(links.links());
    }

    // The rows on screen, top to bottom.
    QList<LinkCellView *> visibleRows() const
    {
        QList<LinkCellView *> rows;
        for (LinkCellView *cell : view->viewport()->findChildren<LinkCellView *>(Qt::FindDirectChildrenOnly)) {
            if (cell->isVisible())
                rows.append(cell);
        }
        std::sort(rows.begin(), rows.end(), [](const LinkCellView *a, const LinkCellView *b) { return a->y() < b->y(); });
        return rows;
    }

    QStringList visibleLabels() const
    {
        QStringList labels;
        for (const LinkCellView *cell : visibleRows())
            labels.append(cell->link().label);
        return labels;
    }

    LinkCellView *row(int index) const { return view->cellForLink(links.links().at(index).id); }

    // Clicks into the field and types the text over what it holds.
    static void typeOver(QLineEdit *field, const QString &text)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    TestStore store;
    LinkViewModel links;
    CategoryViewModel categories;
    ToastCenter toasts;
    QWidget window;
    LinkTableView *view;
};

// Runs an action when the widget is shown, as a host that refreshes on showing does; after the
// widgets inside it have heard of the showing.
class ShowHandler : public QObject
{
public:
    ShowHandler(QWidget *widget, std::function<void()> action)
        : m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            m_action();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

LinkItem linkNamed(const QString &label)
{
    return LinkItem{QUuid::createUuid(), label, QStringLiteral("https://example.com/") + label, QUuid(),
                    QDateTime::currentDateTimeUtc(), std::nullopt};
}

QList<LinkItem> manyLinks(int count)
{
    QList<LinkItem> links;
    for (int i = 0; i < count; ++i)
        links.append(linkNamed(QStringLiteral("Link %1").arg(i)));
    return links;
}

} // namespace

class LinkTableViewTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyRowsOnScreenExist()
    {
        ListFixture list;
        list.view->setLinks(manyLinks(1000));

        const int onScreen = (list.view->viewport()->height() + list.view->rowHeight() - 1) / list.view->rowHeight();
        QCOMPARE(list.visibleRows().size(), onScreen);
        QVERIFY(list.view->viewport()->findChildren<LinkCellView *>().size() <= onScreen + 1);
        QCOMPARE(list.visibleLabels().first(), QStringLiteral("Link 0"));
        for (const LinkCellView *cell : list.visibleRows()) {
            QVERIFY(cell->labelField()->isVisible());
            QVERIFY(cell->labelField()->focusPolicy() & Qt::ClickFocus);
            QVERIFY(cell->addressField()->isVisible());
        }
        QVERIFY(!list.view->verticalScrollBar()->isVisible());
        QVERIFY(!list.view->horizontalScrollBar()->isVisible());

        list.view->verticalScrollBar()->setValue(list.view->verticalScrollBar()->maximum());
        QCOMPARE(list.visibleLabels().last(), QStringLiteral("Link 999"));
        QVERIFY(list.view->viewport()->findChildren<LinkCellView *>().size() <= onScreen + 2);
    }

    // Nothing of the list is drawn where there are no rows: no placeholder, no background.
    void hostBackgroundShowsThrough()
    {
        ListFixture list;
        QPalette red = list.window.palette();
        red.setColor(QPalette::Window, Qt::red);
        list.window.setPalette(red);
        list.window.setAutoFillBackground(true);

        list.view->setLinks({});
        const QImage empty = list.window.grab().toImage();
        for (int y = 0; y < empty.height(); y += 7) {
            for (int x = 0; x < empty.width(); x += 7)
                QCOMPARE(empty.pixelColor(x, y), QColor(Qt::red));
        }

        list.view->setLinks(manyLinks(1));
        const QImage one = list.window.grab().toImage();
        QCOMPARE(one.pixelColor(2, 2), QColor(Qt::red));
        QCOMPARE(one.pixelColor(2, one.height() - 2), QColor(Qt::red));
    }

    void rowsFollowTheArray_data()
    {
        QTest::addColumn<QList<int>>("shown");

        QTest::newRow("reversed") << QList<int>{3, 2, 1, 0};
        QTest::newRow("filtered") << QList<int>{1, 3};
        QTest::newRow("one inserted before") << QList<int>{4, 0, 1, 2, 3};
        QTest::newRow("empty") << QList<int>{};
    }

    // Rows follow any new array, and a row whose link stays on screen keeps its widget and
    // what was typed into it.
    void rowsFollowTheArray()
    {
        QFETCH(QList<int>, shown);

        ListFixture list(1000);
        const QList<LinkItem> all = manyLinks(5);
        list.view->setLinks(all.mid(0, 4));
        QHash<QUuid, LinkCellView *> before;
        for (const LinkItem &link : all.mid(0, 4)) {
            before.insert(link.id, list.view->cellForLink(link.id));
            list.view->cellForLink(link.id)->labelField()->setText(link.label + QStringLiteral(" typed"));
        }

        QList<LinkItem> array;
        QStringList expected;
        for (const int index : shown) {
            array.append(all.at(index));
            expected.append(all.at(index).label);
        }
        list.view->setLinks(array);

        QCOMPARE(list.visibleLabels(), expected);
        QCOMPARE(list.view->model()->rowCount(), int(array.size()));
        for (const LinkItem &link : array) {
            LinkCellView *cell = list.view->cellForLink(link.id);
            if (before.contains(link.id)) {
                QCOMPARE(cell, before.value(link.id));
                QCOMPARE(cell->labelField()->text(), link.label + QStringLiteral(" typed"));
            } else {
                QCOMPARE(cell->labelField()->text(), link.label);
            }
        }
    }

    // Typed text is stored only on Return; a re-read leaves it in a row that stays on screen,
    // and a row that comes on screen anew starts from the stored values.
    void typedTextAcrossRereadsAndScrolling()
    {
        ListFixture list(300);
        list.storeLinks(30);
        LinkCellView *first = list.row(0);
        ListFixture::typeOver(first->labelField(), QStringLiteral("Typed label"));
        first->addressField()->setText(QStringLiteral("https://typed.example.com"));

        // Another row's edit re-reads the list.
        LinkCellView *second = list.row(1);
        second->labelField()->setText(QStringLiteral("Second renamed"));
        QTest::keyClick(second->labelField(), Qt::Key_Return);
        QCOMPARE(list.links.links().at(1).label, QStringLiteral("Second renamed"));
        QCOMPARE(list.row(0), first);
        QCOMPARE(first->labelField()->text(), QStringLiteral("Typed label"));
        QCOMPARE(first->addressField()->text(), QStringLiteral("https://typed.example.com"));
        QCOMPARE(list.links.links().at(0).label, QStringLiteral("Link 0"));

        // A small scroll keeps the row on screen, and its text.
        list.view->verticalScrollBar()->setValue(10);
        QCOMPARE(list.row(0), first);
        QCOMPARE(first->labelField()->text(), QStringLiteral("Typed label"));

        // Off screen and back: the stored values. Typing does not go on in another link's field:
        // the focus is on a row's pill.
        list.view->verticalScrollBar()->setValue(list.view->verticalScrollBar()->maximum());
        QVERIFY(!list.row(0));
        QVERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        QCOMPARE(QApplication::focusWidget(), list.visibleRows().first()->focusStops().first());
        list.view->verticalScrollBar()->setValue(0);
        QCOMPARE(list.row(0)->labelField()->text(), QStringLiteral("Link 0"));
        QCOMPARE(list.row(0)->addressField()->text(), QStringLiteral("https://example.com/0"));
    }

    // The popover keeps its list for the whole run: when it is shown again, every row on screen
    // comes on screen anew and starts from the stored values, also one that kept its widget, and
    // also when the host re-reads the links as it is shown.
    void rowsStartFromStoredValuesWhenShownAgain_data()
    {
        QTest::addColumn<bool>("hostRereads");
        QTest::newRow("host shows the links it has") << false;
        QTest::newRow("host re-reads the links when shown") << true;
    }

    void rowsStartFromStoredValuesWhenShownAgain()
    {
        QFETCH(bool, hostRereads);
        ListFixture list(300);
        list.storeLinks(3);
        ListFixture::typeOver(list.row(0)->labelField(), QStringLiteral("Typed, never stored"));
        list.row(1)->addressField()->setText(QStringLiteral("https://typed.example.com"));
        ShowHandler rereadOnShow(&list.window, [&] {
            if (hostRereads)
                list.links.fetchLinks();
        });

        list.window.hide();
        // Changed elsewhere while the list is hidden; only a re-read brings it.
        const QUuid third = list.links.links().at(2).id;
        list.store.queue()->write(
            [&](SQLite::Database &db) { LinkViewModel::updateLinkLabel(db, QStringLiteral("Renamed elsewhere"), third); });
        list.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list.window));

        const QString thirdLabel = hostRereads ? QStringLiteral("Renamed elsewhere") : QStringLiteral("Link 2");
        QCOMPARE(list.visibleLabels(), (QStringList{"Link 0", "Link 1", thirdLabel}));
        for (int index = 0; index < 3; ++index) {
            QCOMPARE(list.row(index)->labelField()->text(), index == 2 ? thirdLabel : QStringLiteral("Link %1").arg(index));
            QCOMPARE(list.row(index)->addressField()->text(), QStringLiteral("https://example.com/%1").arg(index));
        }
    }

    // The popover and the main window may show the same link: each row has its own field texts.
    void twoListsKeepTheirOwnRows()
    {
        ListFixture popover;
        popover.storeLinks(2);
        LinkTableView other(Environment{&popover.links, &popover.categories, nullptr, &popover.toasts});
        other.resize(500, 400);
        other.setLinks(popover.links.links());
        QObject::connect(&popover.links, &LinkViewModel::linksChanged, &other,
                         [&] { other.setLinks(popover.links.links()); });
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        const QUuid id = popover.links.links().first().id;

        popover.view->cellForLink(id)->labelField()->setText(QStringLiteral("Renamed in the popover"));
        QTest::keyClick(popover.view->cellForLink(id)->labelField(), Qt::Key_Return);

        QCOMPARE(popover.links.links().first().label, QStringLiteral("Renamed in the popover"));
        QCOMPARE(other.cellForLink(id)->link().label, QStringLiteral("Renamed in the popover"));
        QCOMPARE(other.cellForLink(id)->labelField()->text(), QStringLiteral("Link 0"));
    }

    void wheelScrolls()
    {
        ListFixture list(300);
        list.view->setLinks(manyLinks(50));
        QWidget *viewport = list.view->viewport();
        const QPoint at(viewport->width() / 2, viewport->height() / 2);
        for (int notch = 0; notch < 5; ++notch) {
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
        }
        QVERIFY(list.view->verticalScrollBar()->value() > list.view->rowHeight());
        QVERIFY(list.visibleLabels().first() != QStringLiteral("Link 0"));
    }

    // Tab visits each row's controls in order, row after row, scrolling as it goes; Shift+Tab
    // walks back the same way.
    void tabMovesThroughEveryControlOfTheRows()
    {
        ListFixture list(250);
        list.view->setLinks(manyLinks(20));
        list.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list.window));
        const QStringList controls{"pill", "label", "address", "open", "copy", "delete"};
        const auto focused = [&]() -> QString {
            for (const LinkCellView *cell : list.visibleRows()) {
                const qsizetype stop = cell->focusStops().indexOf(QApplication::focusWidget());
                if (stop >= 0)
                    return cell->link().label + u' ' + controls.at(stop);
            }
            return {};
        };

        QTest::mouseClick(list.visibleRows().first()->labelField(), Qt::LeftButton);
        QCOMPARE(focused(), QStringLiteral("Link 0 label"));
        QStringList forward;
        for (int row = 0; row < 4; ++row) {
            for (const QString &control : controls)
                forward.append(QStringLiteral("Link %1 %2").arg(row).arg(control));
        }
        forward = forward.mid(2);
        for (const QString &expected : std::as_const(forward)) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(focused(), expected);
        }
        QVERIFY(list.view->verticalScrollBar()->value() > 0);
        for (qsizetype step = 0; step < forward.size(); ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focused(), QStringLiteral("Link 0 label"));
        QCOMPARE(list.view->verticalScrollBar()->value(), 0);
    }

    // Tab enters the list at its first row and leaves it after the last; Shift+Tab the reverse.
    // The list itself is never where the focus stays.
    void tabEntersAndLeavesTheList()
    {
        TestStore store;
        LinkViewModel links(store.queue());
        CategoryViewModel categories(store.queue(), store.settings());
        ToastCenter toasts;
        QWidget window;
        auto *before = new QLineEdit(&window);
        auto *view = new LinkTableView(Environment{&links, &categories, nullptr, &toasts}, &window);
        auto *after = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(view);
        layout->addWidget(after);
        window.resize(500, 300);
        const QList<LinkItem> shown = manyLinks(10);
        view->setLinks(shown);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view->cellForLink(shown.first().id)->focusStops().first());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(before->hasFocus());

        after->setFocus();
        QTest::keyClick(after, Qt::Key_Backtab);
        QVERIFY(view->cellForLink(shown.last().id));
        QCOMPARE(QApplication::focusWidget(), view->cellForLink(shown.last().id)->focusStops().last());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(after->hasFocus());

        // Handed the focus some other way, the list passes it on to the first row on screen.
        view->setFocus(Qt::OtherFocusReason);
        QVERIFY(!view->hasFocus());
        const auto *pill = qobject_cast<LinkCategoryPill *>(QApplication::focusWidget());
        QVERIFY(pill && pill->isVisible());
        QCOMPARE(pill->mapTo(view->viewport(), QPoint(0, 0)).y() / view->rowHeight(), 0);
    }

    // When the row that holds the focus goes, the same control of the row that takes its place
    // gets the focus, or of the nearest row on screen; with no row left, the control before the
    // list. The focus never stays on the list itself, where nothing shows it.
    void focusMovesOnWhenItsRowGoes_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("stop");
        QTest::addColumn<QString>("nextLabel");
        QTest::newRow("delete button of the first row") << 0 << 5 << "Link 1";
        QTest::newRow("copy button of a middle row") << 1 << 4 << "Link 2";
        QTest::newRow("pill of the last row") << 2 << 0 << "Link 1";
    }

    void focusMovesOnWhenItsRowGoes()
    {
        QFETCH(int, row);
        QFETCH(int, stop);
        QFETCH(QString, nextLabel);
        ListFixture list(600);
        auto *before = new QLineEdit(&list.window);
        list.window.layout()->addWidget(before);
        before->show();
        QWidget::setTabOrder(before, list.view);
        list.storeLinks(3);
        list.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list.window));

        QWidget *control = list.row(row)->focusStops().at(stop);
        control->setFocus(Qt::TabFocusReason);
        list.links.removeLink(list.links.links().at(row).id);
        QVERIFY(!list.view->hasFocus());
        LinkCellView *next = list.view->cellForLink(
            std::find_if(list.links.links().cbegin(), list.links.links().cend(),
                         [&](const LinkItem &link) { return link.label == nextLabel; })
                ->id);
        QVERIFY(next);
        QCOMPARE(QApplication::focusWidget(), next->focusStops().at(stop));

        // The row with the focus goes until none is left; then the focus leaves the list backwards.
        while (!list.links.links().isEmpty()) {
            const auto *holder = qobject_cast<LinkCellView *>(QApplication::focusWidget()->parentWidget());
            QVERIFY(holder && holder->isVisible());
            QCOMPARE(QApplication::focusWidget(), holder->focusStops().at(stop));
            list.links.removeLink(holder->link().id);
        }
        QVERIFY2(before->hasFocus(), QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    }

    // Scrolled away from the row that holds the focus, the list gives it to the nearest row on
    // screen rather than keeping it where nothing shows it.
    void focusFollowsWhenItsRowScrollsAway()
    {
        ListFixture list(250);
        list.view->setLinks(manyLinks(50));
        list.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list.window));
        list.visibleRows().first()->focusStops().at(3)->setFocus(Qt::TabFocusReason);
        list.view->verticalScrollBar()->setValue(10 * list.view->rowHeight());
        QVERIFY(!list.view->hasFocus());
        QCOMPARE(QApplication::focusWidget(), list.visibleRows().first()->focusStops().at(3));
        QCOMPARE(list.visibleRows().first()->link().label, QStringLiteral("Link 10"));
    }
};

QTEST_MAIN(LinkTableViewTest)
#include "tst_linktableview.moc"

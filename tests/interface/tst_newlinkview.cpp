/*
 * Drives the new-link form against the real link and category view models over a test store, one
 * fresh FormFixture per test. The form reads and writes its label, address and picked category
 * through those shared view models, so the tests set state on either side and check the other. The
 * tests cover: failed checks and a refused insert, which keep everything; a save, which stores,
 * clears in a fixed order of signals and asks to close; picking, which selects without
 * remembering; two forms on one environment, which stay in step; and the form's painting over a
 * host.
 */
#include "ScaledTestMain.h"
#include "TestPalettes.h"
#include "TestStore.h"
#include "WidgetGrab.h"
#include "interface/CustomButton.h"
#include "interface/CustomPicker.h"
#include "interface/CustomTextField.h"
#include "interface/Environment.h"
#include "interface/NewLinkView.h"
#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

// A store with the categories "Default" and "Work", the shared objects on it, and one form.
class FormFixture
{
public:
    // Members initialise in declaration order, not in this list's order: the store comes first so
    // both view models get its queue, and the environment follows the toasts it points at.
    FormFixture()
        : links(store.queue())
        , categories(store.queue(), store.settings())
        , environment{&links, &categories, nullptr, &toasts}
    {
        // After the fetch, adding "Work" leaves the two categories the tests name, "Default" and
        // "Work". The selection and header label are then cleared so every test starts with
        // nothing picked, as the "no category picked" row needs.
        categories.fetchCategories();
        categories.addCategory(QStringLiteral("Work"));
        categories.setSelectedCategory(std::nullopt);
        categories.setCurCategoryLabel(QString());
        // The form is built only after the view models hold their starting state.
        form = std::make_unique<NewLinkView>(environment);
    }

    // Looks the label up in the view model's current list and returns the first match. qFatal ends
    // the whole test run, not just the current test, when no category has that label.
    CategoryItem category(const QString &label) const
    {
        for (const CategoryItem &item : categories.categories()) {
            if (item.label == label)
                return item;
        }
        qFatal("no such category");
    }

    // Triggers the picker menu's entry with that exact text, the same path as choosing it from the
    // open menu. On no match, QFAIL marks the test failed and returns from this helper only.
    void pick(const QString &label)
    {
        for (QAction *action : form->categoryPicker()->menu()->actions()) {
            if (action->text() == label) {
                action->trigger();
                return;
            }
        }
        QFAIL("no such entry");
    }

    // Toasts are set on the next turn of the event loop.
    QString shownError()
    {
        // Empty unless a toast is showing and it is an error, so a toast of any other type reads
        // as no error at all.
        QCoreApplication::processEvents();
        return toasts.showToast() && toasts.toastType() == ToastType::error ? toasts.toastMessage() : QString();
    }

    TestStore store;
    // Collects what is written out while the fixture lives; the refused insert is expected to
    // leave lines here.
    CapturedOutput output;
    LinkViewModel links;
    CategoryViewModel categories;
    ToastCenter toasts;
    Environment environment;
    std::unique_ptr<NewLinkView> form;
};

class TestNewLinkView : public QObject
{
    Q_OBJECT

private slots:
    // Each row breaks exactly one of the three inputs and keeps the other two valid.
    void failedCheckShowsOneErrorAndKeepsEverything_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("category");
        QTest::newRow("empty label") << "" << "https://example.com" << "Work";
        QTest::newRow("invalid address") << "Docs" << "not an address" << "Work";
        QTest::newRow("no category picked") << "Docs" << "https://example.com" << "";
        // "deleted" stands for a category with a fresh id that the store has never held.
        QTest::newRow("picked category since deleted") << "Docs" << "https://example.com" << "deleted";
    }

    void failedCheckShowsOneErrorAndKeepsEverything()
    {
        QFETCH(QString, label);
        QFETCH(QString, url);
        QFETCH(QString, category);
        FormFixture fixture;
        fixture.links.setSelectedLabel(label);
        fixture.links.setSelectedURL(url);
        // Stays empty for the row with no category, so the selection is cleared rather than set.
        std::optional<CategoryItem> selected;
        if (category == QLatin1String("deleted"))
            selected = CategoryItem{QUuid::createUuid(), QStringLiteral("Gone"), QStringLiteral("#007AFF")};
        else if (!category.isEmpty())
            selected = fixture.category(category);
        fixture.categories.setSelectedCategory(selected);
        QSignalSpy closing(fixture.form.get(), &NewLinkView::closeRequested);
        // Any events recorded from here on count against the test, which expects none from a
        // failed save.
        RecordedEvents events;

        fixture.form->saveLink();

        // The same single message whichever check failed.
        QCOMPARE(fixture.shownError(), QStringLiteral("Cannot add link"));
        QVERIFY(events.names().isEmpty());
        QVERIFY(fixture.links.links().isEmpty());
        QCOMPARE(closing.count(), 0);
        QCOMPARE(fixture.links.selectedLabel(), label);
        QCOMPARE(fixture.links.selectedURL(), url);
        // Nothing set before the save is cleared, in the view models or in the form's fields.
        QCOMPARE(fixture.categories.selectedCategory(), selected);
        QCOMPARE(fixture.form->labelField()->text(), label);
        QCOMPARE(fixture.form->urlField()->text(), url);
    }

    void saveStoresClearsInOrderAndCloses()
    {
        FormFixture fixture;
        // Read before picking so the end of the test can show that neither picking nor saving
        // wrote the setting.
        const QString rememberedBefore =
            fixture.store.settings()->value(QLatin1String(CategoryViewModel::SELECTED_CATEGORY_KEY)).toString();
        QTest::keyClicks(fixture.form->labelField()->lineEdit(), QStringLiteral("Docs"));
        QTest::keyClicks(fixture.form->urlField()->lineEdit(), QStringLiteral("https://example.com/docs"));
        fixture.pick(QStringLiteral("Work"));

        // The connections are made only after typing and picking, so the list holds just what the
        // save emits.
        QStringList order;
        QObject::connect(&fixture.links, &LinkViewModel::selectedLabelChanged, [&] { order << "label"; });
        QObject::connect(&fixture.links, &LinkViewModel::selectedURLChanged, [&] { order << "url"; });
        QObject::connect(&fixture.categories, &CategoryViewModel::curCategoryLabelChanged, [&] { order << "header"; });
        QObject::connect(&fixture.categories, &CategoryViewModel::selectedCategoryChanged, [&] { order << "category"; });
        QObject::connect(&fixture.links, &LinkViewModel::linksChanged, [&] { order << "links"; });
        QObject::connect(fixture.form.get(), &NewLinkView::closeRequested, [&] { order << "close"; });

        QTest::mouseClick(fixture.form->saveButton(), Qt::LeftButton);

        // The link is stored before anything is cleared, and the close request comes last, after
        // the label, address, header label and category have all been reset.
        QCOMPARE(order, (QStringList{"links", "label", "url", "header", "category", "close"}));
        QCOMPARE(fixture.links.links().size(), 1);
        const LinkItem &stored = fixture.links.links().first();
        QCOMPARE(stored.label, QStringLiteral("Docs"));
        QCOMPARE(stored.url, QStringLiteral("https://example.com/docs"));
        QCOMPARE(stored.categoryId, fixture.category(QStringLiteral("Work")).id);
        QCOMPARE(fixture.form->labelField()->text(), QString());
        QCOMPARE(fixture.form->urlField()->text(), QString());
        // "Select" is what the picker shows when no category is picked.
        QCOMPARE(fixture.form->categoryPicker()->displayedText(), QStringLiteral("Select"));
        QCOMPARE(fixture.categories.curCategoryLabel(), QString());
        // No success toast, and picking never stored the remembered category.
        QCoreApplication::processEvents();
        QVERIFY(!fixture.toasts.showToast());
        QCOMPARE(fixture.store.settings()->value(QLatin1String(CategoryViewModel::SELECTED_CATEGORY_KEY)).toString(),
                 rememberedBefore);
    }

    // Neither row is trimmed on the way to the store; a label of blanks passes the empty-label
    // check.
    void textIsStoredExactlyAsTyped_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("url");
        QTest::newRow("label of blanks") << "   " << "https://example.com";
        QTest::newRow("address with blanks around") << "Docs" << "  https://example.com  ";
    }

    void textIsStoredExactlyAsTyped()
    {
        QFETCH(QString, label);
        QFETCH(QString, url);
        FormFixture fixture;
        fixture.links.setSelectedLabel(label);
        fixture.links.setSelectedURL(url);
        fixture.pick(QStringLiteral("Default"));
        fixture.form->saveLink();
        QCOMPARE(fixture.links.links().size(), 1);
        QCOMPARE(fixture.links.links().first().label, label);
        QCOMPARE(fixture.links.links().first().url, url);
    }

    // The checks pass but the store refuses the link: nothing typed is lost.
    void failedInsertKeepsTheFormOpen()
    {
        FormFixture fixture;
        fixture.links.setSelectedLabel(QStringLiteral("Docs"));
        fixture.links.setSelectedURL(QStringLiteral("https://example.com"));
        fixture.pick(QStringLiteral("Work"));
        // Deletes the category rows in the store behind the view models' backs. The in-memory list
        // and selection still hold "Work", so the form's checks pass and only the insert fails.
        fixture.store.queue()->write([](SQLite::Database &db) { db.exec("DELETE FROM categoryItem"); });
        QSignalSpy closing(fixture.form.get(), &NewLinkView::closeRequested);

        fixture.form->saveLink();

        QCOMPARE(fixture.shownError(), QStringLiteral("Cannot add link"));
        QCOMPARE(closing.count(), 0);
        QVERIFY(fixture.links.links().isEmpty());
        // The failure is written out as well as shown as a toast.
        QVERIFY(!fixture.output.lines.isEmpty());
        QCOMPARE(fixture.links.selectedLabel(), QStringLiteral("Docs"));
        QCOMPARE(fixture.links.selectedURL(), QStringLiteral("https://example.com"));
        QCOMPARE(fixture.categories.selectedCategory()->label, QStringLiteral("Work"));
        // The header label set by picking survives too.
        QCOMPARE(fixture.categories.curCategoryLabel(), QStringLiteral("Work"));
    }

    // selectCategory stores the remembered key; the later pick changes the selection and header
    // label but leaves that setting as it was.
    void pickingSelectsWithHeaderLabelWithoutRemembering()
    {
        FormFixture fixture;
        fixture.categories.selectCategory(fixture.category(QStringLiteral("Default")));
        const QString remembered =
            fixture.store.settings()->value(QLatin1String(CategoryViewModel::SELECTED_CATEGORY_KEY)).toString();
        fixture.pick(QStringLiteral("Work"));
        QCOMPARE(fixture.categories.selectedCategory(), fixture.category(QStringLiteral("Work")));
        QCOMPARE(fixture.categories.curCategoryLabel(), QStringLiteral("Work"));
        QCOMPARE(fixture.form->categoryPicker()->displayedText(), QStringLiteral("Work"));
        QCOMPARE(fixture.store.settings()->value(QLatin1String(CategoryViewModel::SELECTED_CATEGORY_KEY)).toString(),
                 remembered);
    }

    // Both forms share one environment, so typing, pasting and picking in either one go through
    // the shared view models and show in the other.
    void openFormsStayInStep()
    {
        FormFixture fixture;
        NewLinkView other(fixture.environment);
        // Two items, "Default" and "Work"; adding "Later" below raises the count to three without
        // rebuilding the form.
        QCOMPARE(other.categoryPicker()->items().size(), 2);

        QTest::keyClicks(fixture.form->labelField()->lineEdit(), QStringLiteral("Docs"));
        QCOMPARE(other.labelField()->text(), QStringLiteral("Docs"));

        QGuiApplication::clipboard()->setText(QStringLiteral("https://example.com"));
        QTest::keyClick(other.urlField()->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(fixture.links.selectedURL(), QStringLiteral("https://example.com"));
        QCOMPARE(fixture.form->urlField()->text(), QStringLiteral("https://example.com"));

        fixture.pick(QStringLiteral("Work"));
        QCOMPARE(other.categoryPicker()->displayedText(), QStringLiteral("Work"));

        fixture.categories.addCategory(QStringLiteral("Later"));
        QCOMPARE(other.categoryPicker()->items().size(), 3);
    }

    // Laid over a host, the form covers all of it in the window colour, corners included.
    void formCoversItsWholeRectangle_data() { TestPalettes::addRows(); }

    void formCoversItsWholeRectangle()
    {
        QFETCH(QPalette, palette);
        TestPalettes::ApplicationPalette applied(palette);
        FormFixture fixture;
        QWidget host;
        host.resize(350, 400);
        // The host's content, over which the form is laid.
        auto *content = new QWidget(&host);
        // The content under the form is filled red, so any pixel the form leaves unpainted shows
        // up as red instead of the window colour.
        QPalette red = content->palette();
        red.setColor(QPalette::Window, Qt::red);
        content->setPalette(red);
        content->setAutoFillBackground(true);
        content->setGeometry(host.rect());
        auto *form = new NewLinkView(fixture.environment, &host);
        form->setGeometry(host.rect());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        const QImage shown = host.grab().toImage();
        const QColor window = QApplication::palette().color(QPalette::Window);
        // The first four points are half a pixel inside each corner and the last two are three
        // pixels in, so corners drawn rounded or inset would expose the red.
        for (const QPointF &corner : {QPointF(0.5, 0.5), QPointF(349.5, 0.5), QPointF(0.5, 399.5), QPointF(349.5, 399.5),
                                      QPointF(3, 3), QPointF(346, 396)}) {
            QCOMPARE(WidgetGrab::at(shown, corner), window);
        }
    }

    void closeButtonAsksToCloseAndClearsNothing()
    {
        FormFixture fixture;
        fixture.links.setSelectedLabel(QStringLiteral("Docs"));
        fixture.pick(QStringLiteral("Work"));
        QSignalSpy closing(fixture.form.get(), &NewLinkView::closeRequested);
        // Found by object name rather than an accessor, so the test also checks the name it
        // carries.
        auto *close = fixture.form->findChild<QToolButton *>(QStringLiteral("closeButton"));
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(closing.count(), 1);
        QCOMPARE(fixture.links.selectedLabel(), QStringLiteral("Docs"));
        QCOMPARE(fixture.categories.selectedCategory()->label, QStringLiteral("Work"));

        // A new form shows the kept label and category, which shows that closing cleared nothing
        // in the view models.
        NewLinkView reopened(fixture.environment);
        QCOMPARE(reopened.labelField()->text(), QStringLiteral("Docs"));
        QCOMPARE(reopened.categoryPicker()->displayedText(), QStringLiteral("Work"));
    }
};

// Runs every test at each scale factor the test main sets up.
TOVIK_TEST_MAIN_AT_SCALES(TestNewLinkView)
#include "tst_newlinkview.moc"

// CategoryViewModel.
#include "TestStore.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"
#include "library/RecordAccess.h"
#include "library/StoredValue.h"
#include "platform/NotificationCenter.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Fixed ids let the tests compare the remembered text exactly. idMissing is never inserted, so any
// lookup of it finds no row.
const QUuid idA = QUuid::fromString(QLatin1String("aaaaaaaa-0000-4000-8000-000000000001"));
const QUuid idB = QUuid::fromString(QLatin1String("bbbbbbbb-0000-4000-8000-000000000002"));
const QUuid idC = QUuid::fromString(QLatin1String("cccccccc-0000-4000-8000-000000000003"));
const QUuid idMissing = QUuid::fromString(QLatin1String("dddddddd-0000-4000-8000-000000000004"));

// Upper-case with no braces, the form the model writes under selectedCategoryId. For idB this is
// "BBBBBBBB-0000-4000-8000-000000000002".
QString canonical(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Inserts every category inside one write. The insert order is the table order the tests rely on,
// such as A, B, C.
void insertCategories(TestStore &store, const QList<CategoryItem> &categories)
{
    store.queue()->write([&](SQLite::Database &db) {
        for (const CategoryItem &category : categories)
            RecordAccess::insert(db, category);
    });
}

// Reads the table directly, not through the model, to see what was actually written.
QList<CategoryItem> storedCategories(TestStore &store)
{
    return store.queue()->read([](SQLite::Database &db) { return RecordAccess::fetchAllCategories(db); });
}

QStringList labels(const QList<CategoryItem> &categories)
{
    QStringList result;
    for (const CategoryItem &category : categories)
        result.append(category.label);
    return result;
}

// With the table gone, every later category read or write fails, which drives the failure paths.
void breakCategoryTable(TestStore &store)
{
    store.queue()->write([](SQLite::Database &db) { db.exec("DROP TABLE categoryItem"); });
}

} // namespace

class CategoryViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    // A fresh model has no categories and no selection, an empty label, #007AFF as its colour, the
    // key name selectedCategoryId, and the queue it was given.
    void construction()
    {
        TestStore store;
        CategoryViewModel model(store.queue(), store.settings());
        QVERIFY(model.categories().isEmpty());
        QVERIFY(!model.selectedCategory());
        QCOMPARE(model.curCategoryLabel(), QString());
        QCOMPARE(model.curCategoryColor(), QColor(QStringLiteral("#007AFF")));
        QCOMPARE(QString::fromLatin1(CategoryViewModel::SELECTED_CATEGORY_KEY), QStringLiteral("selectedCategoryId"));
        QCOMPARE(model.dbQueue(), store.queue());
    }

    // How each event changes the selection, the header label and the remembered category. Every
    // row starts from the store holding A, B, C (in this order), the selection C set directly
    // (not remembered), the header label "Header" and the remembered text of the row.
    void selectionTable_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("remembered");      // before the event
        QTest::addColumn<QString>("selected");        // a label, "none"
        QTest::addColumn<QString>("label");           // curCategoryLabel afterwards
        // "=X" means the canonical id of the category labelled X after the event. Any other text
        // is looked up in the texts table in the test, or used literally if absent.
        QTest::addColumn<QString>("rememberedAfter"); // a label (its id), or the literal text

        QTest::newRow("selectCategory(c)") << "select B" << "" << "B" << "B" << "=B";
        // Selecting nothing keeps the selection C and the header label, and leaves the remembered
        // A untouched.
        QTest::newRow("selectCategory(none)") << "select none" << "=A" << "C" << "Header" << "=A";
        QTest::newRow("fetch, remembered id exists") << "fetch" << "=B" << "B" << "B" << "=B";
        // A lower-case remembered id is accepted and rewritten in upper case.
        QTest::newRow("fetch, remembered lower-case id") << "fetch" << "lowerB" << "B" << "B" << "=B";
        // An id with no row changes neither the selection nor the label, and the remembered text
        // stays.
        QTest::newRow("fetch, remembered id matches none") << "fetch" << "missing" << "C" << "Header" << "missing";
        // With nothing usable remembered, the first row, A, is selected and the label follows it,
        // but the remembered text is not rewritten.
        QTest::newRow("fetch, nothing remembered (label follows)") << "fetch" << "" << "A" << "A" << "";
        QTest::newRow("fetch, not a UUID (label follows)") << "fetch" << "garbage" << "A" << "A" << "garbage";
        QTest::newRow("fetch, UUID in braces is not one") << "fetch" << "{B}" << "A" << "A" << "{B}";
        QTest::newRow("fetch, UUID with a tail is not one") << "fetch" << "B+x" << "A" << "A" << "B+x";
        // An empty table gets a "Default" category, which is then selected and remembered.
        QTest::newRow("fetch, table empty") << "fetch empty" << "=B" << "Default" << "Default" << "=Default";
        QTest::newRow("addCategory succeeded") << "add New" << "=B" << "New" << "New" << "=New";
        QTest::newRow("updateCategory succeeded") << "rename B to B2" << "" << "B2" << "B2" << "=B2";
        QTest::newRow("updateCategoryColor succeeded") << "recolour B" << "" << "B" << "B" << "=B";
        // "=C-gone" finds no published C after the removal, so it falls back to C's canonical id.
        // The remembered text therefore still names the removed C while A is selected.
        QTest::newRow("removeCategory of the selected (label follows)")
            << "remove C" << "=C" << "A" << "A" << "=C-gone";
        QTest::newRow("removeCategory of the only category") << "remove only" << "=A" << "Default" << "Default"
                                                            << "=Default";
    }

    void selectionTable()
    {
        QFETCH(QString, event);
        QFETCH(QString, remembered);
        QFETCH(QString, selected);
        QFETCH(QString, label);
        QFETCH(QString, rememberedAfter);

        TestStore store;
        RecordedEvents events;
        CapturedOutput out;
        const CategoryItem a{idA, QStringLiteral("A"), QStringLiteral("#111111")};
        const CategoryItem b{idB, QStringLiteral("B"), QStringLiteral("#222222")};
        const CategoryItem c{idC, QStringLiteral("C"), QStringLiteral("#333333")};
        // "remove only" starts with just A, and "fetch empty" with no rows, unlike every other
        // row.
        if (event == QLatin1String("remove only"))
            insertCategories(store, {a});
        else if (event != QLatin1String("fetch empty"))
            insertCategories(store, {a, b, c});

        // Maps the table's shorthand to the exact stored strings. texts.value(remembered,
        // remembered) passes texts such as "garbage" through unchanged.
        const QHash<QString, QString> texts{{"=A", canonical(idA)},
                                            {"=B", canonical(idB)},
                                            {"=C", canonical(idC)},
                                            {"=C-gone", canonical(idC)},
                                            {"lowerB", idB.toString(QUuid::WithoutBraces).toLower()},
                                            {"missing", canonical(idMissing)},
                                            {"{B}", idB.toString(QUuid::WithBraces).toUpper()},
                                            {"B+x", canonical(idB) + QLatin1Char('x')}};
        if (!remembered.isEmpty())
            store.settings()->setValue(QStringLiteral("selectedCategoryId"), texts.value(remembered, remembered));

        CategoryViewModel model(store.queue(), store.settings());
        // setSelectedCategory sets the selection without remembering it. The setters below give
        // the starting state each row's expectations assume.
        model.setSelectedCategory(c);
        model.setCurCategoryLabel(QStringLiteral("Header"));
        model.setCurCategoryColor(QColor(Qt::red));

        // Each event calls exactly one model operation. An unknown name fails the row rather than
        // silently passing.
        if (event == QLatin1String("select B"))
            model.selectCategory(b);
        else if (event == QLatin1String("select none"))
            model.selectCategory(std::nullopt);
        else if (event.startsWith(QLatin1String("fetch")))
            model.fetchCategories();
        else if (event == QLatin1String("add New"))
            model.addCategory(QStringLiteral("New"));
        else if (event == QLatin1String("rename B to B2"))
            model.updateCategory(idB, QStringLiteral("B2"));
        else if (event == QLatin1String("recolour B"))
            model.updateCategoryColor(idB, QStringLiteral("#444444"));
        else if (event == QLatin1String("remove C"))
            model.removeCategory(idC);
        else if (event == QLatin1String("remove only"))
            model.removeCategory(idA);
        else
            QFAIL("unknown event");

        // None of these events may print anything, since printed lines report failures.
        QVERIFY2(out.lines.isEmpty(), qPrintable(out.lines.join('\n')));
        // Looks a label up in the model's published list, which is what the selection is compared
        // against.
        const auto byLabel = [&](const QString &name) -> std::optional<CategoryItem> {
            for (const CategoryItem &category : model.categories()) {
                if (category.label == name)
                    return category;
            }
            return std::nullopt;
        };
        if (selected == QLatin1String("none")) {
            QVERIFY(!model.selectedCategory());
        } else {
            QVERIFY(model.selectedCategory());
            QCOMPARE(model.selectedCategory()->label, selected);
            // The selection is the stored row (with any new label or colour), not a stale copy.
            if (byLabel(selected))
                QCOMPARE(*model.selectedCategory(), *byLabel(selected));
        }
        QCOMPARE(model.curCategoryLabel(), label);
        // The header colour stays red: none of these events sets curCategoryColor.
        QCOMPARE(model.curCategoryColor(), QColor(Qt::red));

        QString expectedRemembered;
        // Resolves "=label" through the categories present after the event. If no such category is
        // published, the texts table or the literal text gives the expected value.
        if (rememberedAfter.startsWith(QLatin1Char('=')) && byLabel(rememberedAfter.mid(1)))
            expectedRemembered = canonical(byLabel(rememberedAfter.mid(1))->id);
        else
            expectedRemembered = texts.value(rememberedAfter, rememberedAfter);
        QCOMPARE(store.settings()->value(QStringLiteral("selectedCategoryId")).toString(), expectedRemembered);
    }

    void rememberedKeyIsStoredAsUpperCaseText()
    {
        TestStore store;
        CategoryViewModel model(store.queue(), store.settings());
        // selectCategory writes the id at once. Re-reading the file through a separate QSettings
        // proves it reached disk as a string, not as a QUuid.
        model.selectCategory(CategoryItem{idB, QStringLiteral("B"), QStringLiteral("#000000")});
        // Written to the file at once (sync), as upper-case canonical text.
        QSettings reread(store.settings()->fileName(), QSettings::IniFormat);
        const QVariant value = reread.value(QStringLiteral("selectedCategoryId"));
        QCOMPARE(value.typeId(), QMetaType::QString);
        QCOMPARE(value.toString(), QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002"));
    }

    void reselectingTheRememberedCategoryLeavesTheFileAlone()
    {
        TestStore store;
        insertCategories(store, {{idA, "A", "#1"}, {idB, "B", "#2"}});
        CategoryViewModel model(store.queue(), store.settings());
        model.selectCategory(CategoryItem{idB, "B", "#2"});
        // QSettings drops comments when it writes the file: the comment shows whether it did.
        QFile file(store.settings()->fileName());
        const auto holdsComment = [&file] {
            if (!file.open(QIODevice::ReadOnly))
                return false;
            const bool found = file.readAll().contains("; untouched");
            file.close();
            return found;
        };
        QVERIFY(file.open(QIODevice::Append));
        file.write("; untouched\n");
        file.close();
        // Both fetches reselect the remembered B. The surviving comment shows that neither of them
        // rewrote the file.
        model.fetchCategories();
        model.fetchCategories();
        QCOMPARE(model.selectedCategory()->id, idB);
        QVERIFY(holdsComment());
        model.selectCategory(CategoryItem{idA, "A", "#1"});
        // Selecting a different category writes the settings, and the rewrite drops the comment.
        QVERIFY(!holdsComment());
        QCOMPARE(store.settings()->value(QStringLiteral("selectedCategoryId")).toString(), canonical(idA));
    }

    void uuidParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        // Hyphenated hex parses in either case. Braces, trailing text, missing or misplaced
        // hyphens and a non-hex digit do not.
        QTest::newRow("upper") << "BBBBBBBB-0000-4000-8000-000000000002" << true;
        QTest::newRow("lower") << "bbbbbbbb-0000-4000-8000-000000000002" << true;
        QTest::newRow("all zero") << "00000000-0000-0000-0000-000000000000" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("braces") << "{BBBBBBBB-0000-4000-8000-000000000002}" << false;
        QTest::newRow("tail") << "BBBBBBBB-0000-4000-8000-000000000002x" << false;
        QTest::newRow("no hyphens") << "BBBBBBBB000040008000000000000002" << false;
        QTest::newRow("hyphen misplaced") << "BBBBBBB-B0000-4000-8000-000000000002" << false;
        QTest::newRow("not hex") << "GBBBBBBB-0000-4000-8000-000000000002" << false;
    }

    void uuidParsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, parses);
        QCOMPARE(StoredValue::parseUuid(text).has_value(), parses);
        if (parses)
            QCOMPARE(StoredValue::parseUuid(text)->toString(QUuid::WithoutBraces), text.toLower());
    }

    void firstLaunchCreatesDefault()
    {
        TestStore store;
        RecordedEvents events;
        CapturedOutput out;
        // A fresh store holds no categories, so this fetch has to create one.
        CategoryViewModel model(store.queue(), store.settings());
        QSignalSpy categoriesChanged(&model, &CategoryViewModel::categoriesChanged);
        model.fetchCategories();
        QCOMPARE(labels(model.categories()), QStringList{"Default"});
        QCOMPARE(model.categories().first().color, QStringLiteral("#007AFF"));
        QCOMPARE(model.selectedCategory(), model.categories().first());
        QCOMPARE(model.curCategoryLabel(), QStringLiteral("Default"));
        QCOMPARE(store.settings()->value(QStringLiteral("selectedCategoryId")).toString(),
                 canonical(model.categories().first().id));
        // Creating the default category records the same two events as an add from the button.
        QCOMPARE(events.names(), (QStringList{"add_category_button_tapped", "category_created"}));
        // The empty list, then the list holding "Default".
        QCOMPARE(categoriesChanged.count(), 2);
        QVERIFY(out.lines.isEmpty());
    }

    void rememberedCategoryWinsOverAllLinks()
    {
        TestStore store;
        insertCategories(store, {{idA, "A", "#1"}, {idB, "B", "#2"}, {idC, "C", "#3"}});
        CategoryViewModel model(store.queue(), store.settings());
        // B is selected and remembered. The two calls below then mimic the sidebar leaving the
        // selection empty.
        model.selectCategory(CategoryItem{idB, "B", "#2"});
        // The sidebar's "All links".
        model.setSelectedCategory(std::nullopt);
        model.setCurCategoryLabel(QStringLiteral("All Links"));
        // The fetch selects the remembered B over the empty selection and sets the label to B's.
        model.fetchCategories();
        QCOMPARE(model.selectedCategory()->id, idB);
        QCOMPARE(model.curCategoryLabel(), QStringLiteral("B"));

        // The removal of another category re-reads through B too.
        model.setSelectedCategory(std::nullopt);
        // Removing C re-reads the categories, which again selects the remembered B.
        model.removeCategory(idC);
        QCOMPARE(model.selectedCategory()->id, idB);

        // An add passes through B and then selects its own category.
        model.addCategory(QStringLiteral("New"));
        QCOMPARE(model.selectedCategory()->label, QStringLiteral("New"));
    }

    void rememberedCategoryDeletedLeavesAllLinks()
    {
        TestStore store;
        insertCategories(store, {{idA, "A", "#1"}});
        // The remembered id names no row, as after its category was deleted elsewhere.
        store.settings()->setValue(QStringLiteral("selectedCategoryId"), canonical(idMissing));
        CategoryViewModel model(store.queue(), store.settings());
        model.fetchCategories();
        // The selection stays empty and the label blank, and the stale remembered text is kept
        // rather than cleared.
        QVERIFY(!model.selectedCategory());
        QCOMPARE(model.curCategoryLabel(), QString());
        QCOMPARE(store.settings()->value(QStringLiteral("selectedCategoryId")).toString(), canonical(idMissing));
    }

    void addCategory()
    {
        TestStore store;
        RecordedEvents events;
        CapturedOutput out;
        CategoryViewModel model(store.queue(), store.settings());
        model.addCategory(QStringLiteral("New Category"));
        // The same label twice makes two rows with distinct ids. The last one added is selected.
        model.addCategory(QStringLiteral("New Category"));
        QCOMPARE(labels(model.categories()), (QStringList{"New Category", "New Category"}));
        QVERIFY(model.categories()[0].id != model.categories()[1].id);
        QCOMPARE(model.selectedCategory(), model.categories()[1]);
        // New categories get the default colour #007AFF.
        QCOMPARE(model.categories()[1].color, QStringLiteral("#007AFF"));
        QCOMPARE(events.names(), (QStringList{"add_category_button_tapped", "category_created",
                                              "add_category_button_tapped", "category_created"}));

        // With a given id, an empty label is stored as given.
        model.addCategory(QString(), idA);
        QCOMPARE(model.selectedCategory()->id, idA);
        QCOMPARE(model.selectedCategory()->label, QString());
        QCOMPARE(model.curCategoryLabel(), QString());
        QVERIFY(out.lines.isEmpty());
    }

    void addCategoryWithTakenIdFails()
    {
        TestStore store;
        insertCategories(store, {{idA, "A", "#1"}});
        CategoryViewModel model(store.queue(), store.settings());
        model.fetchCategories();
        RecordedEvents events;
        CapturedOutput out;
        QSignalSpy categoriesChanged(&model, &CategoryViewModel::categoriesChanged);
        QSignalSpy selectionChanged(&model, &CategoryViewModel::selectedCategoryChanged);
        // idA is already stored, so the insert fails. Only the tap event is recorded, one error
        // line is printed, and no signal fires.
        model.addCategory(QStringLiteral("Other"), idA);
        QCOMPARE(events.names(), QStringList{"add_category_button_tapped"});
        QCOMPARE(out.lines.size(), 1);
        QVERIFY(out.lines.first().startsWith(QLatin1String("Error adding category: ")));
        // The message after the prefix must not be empty.
        QVERIFY(out.lines.first().size() > int(strlen("Error adding category: ")));
        QCOMPARE(categoriesChanged.count(), 0);
        QCOMPARE(selectionChanged.count(), 0);
        QCOMPARE(labels(storedCategories(store)), QStringList{"A"});
    }

    // Adding several at once ends as adding them one by one does: the same rows, selection,
    // header label, remembered category, usage events in the same order and failure lines; a
    // taken id fails alone. The categories are re-read once, and nothing is posted.
    void addCategoriesEndsAsSingleAdds_data()
    {
        // Rows labelled "taken" use idA and fail. The others get fresh ids, and all are given the
        // colour #123456.
        QTest::addColumn<QStringList>("names"); // "taken" is added under idA, which is stored
        QTest::addColumn<QString>("selected");

        QTest::newRow("three new") << QStringList{"N1", "N2", "N3"} << "N3";
        QTest::newRow("a taken id in the middle") << QStringList{"N1", "taken", "N3"} << "N3";
        QTest::newRow("a taken id last") << QStringList{"N1", "N2", "taken"} << "N2";
        QTest::newRow("only a taken id") << QStringList{"taken"} << "B";
        QTest::newRow("none") << QStringList() << "B";
    }

    void addCategoriesEndsAsSingleAdds()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, selected);
        QList<CategoryItem> added;
        for (const QString &label : std::as_const(names)) {
            const bool taken = label == QLatin1String("taken");
            added.append(CategoryItem{taken ? idA : QUuid::createUuid(), label, QStringLiteral("#123456")});
        }
        const qsizetype takenCount = names.count(QStringLiteral("taken"));

        // What a store holding A and B, B selected and remembered, shows after add.
        struct Outcome
        {
            QList<CategoryItem> stored;
            QList<CategoryItem> published;
            std::optional<CategoryItem> selected;
            QString label;
            QString remembered;
            QStringList events;
            QStringList printed;
            int categoriesChanged = 0;
            int posted = 0;
        };
        // Builds a fresh store and model for each run, so the one-by-one adds and the batch add
        // start from the same state: A and B stored, B selected and remembered. The run then
        // snapshots everything the comparison needs.
        const auto outcome = [&](const std::function<void(CategoryViewModel &)> &add) {
            TestStore store;
            insertCategories(store, {{idA, "A", "#1"}, {idB, "B", "#2"}});
            CategoryViewModel model(store.queue(), store.settings());
            model.fetchCategories();
            model.selectCategory(CategoryItem{idB, "B", "#2"});
            RecordedEvents events;
            CapturedOutput out;
            QSignalSpy categoriesChanged(&model, &CategoryViewModel::categoriesChanged);
            Outcome result;
            QObject observer;
            // Counts any category notification posted during the add, which should be none.
            for (const char *name : {"CategoryUpdated", "CategoryDeleted"})
                NotificationCenter::defaultCenter().observe(QString::fromLatin1(name), &observer,
                                                            [&] { ++result.posted; });
            add(model);
            // Removed before observer and result leave scope, since the callbacks capture result
            // by reference.
            NotificationCenter::defaultCenter().removeObserver(&observer);
            result.stored = storedCategories(store);
            result.published = model.categories();
            result.selected = model.selectedCategory();
            result.label = model.curCategoryLabel();
            result.remembered = store.settings()->value(QStringLiteral("selectedCategoryId")).toString();
            result.events = events.names();
            result.printed = out.lines;
            result.categoriesChanged = int(categoriesChanged.count());
            return result;
        };

        const Outcome single = outcome([&](CategoryViewModel &model) {
            for (const CategoryItem &category : std::as_const(added))
                model.addCategory(category.label, category.id);
        });
        // Starts at -1, so the comparison fails if addCategories leaves it unset.
        qsizetype failed = -1;
        const Outcome batch = outcome([&](CategoryViewModel &model) { failed = model.addCategories(added).failed; });

        // One failure per taken row. For "a taken id in the middle" that is 1.
        QCOMPARE(failed, takenCount);
        QCOMPARE(batch.stored, single.stored);
        QCOMPARE(batch.published, single.published);
        QCOMPARE(batch.selected, single.selected);
        QCOMPARE(batch.label, single.label);
        QCOMPARE(batch.remembered, single.remembered);
        QCOMPARE(batch.events, single.events);
        QCOMPARE(batch.printed, single.printed);
        QCOMPARE(batch.posted, 0);
        QCOMPARE(single.posted, 0);

        // And what that state is.
        QCOMPARE(labels(batch.published), QStringList({"A", "B"}) + names.filter(QRegularExpression(QStringLiteral("^N"))));
        QCOMPARE(batch.stored, batch.published);
        for (const CategoryItem &category : batch.published.mid(2)) {
            // The colour passed in (#123456) is not kept: each new row gets the default #007AFF.
            QCOMPARE(category.color, QStringLiteral("#007AFF"));
            QVERIFY(std::any_of(added.cbegin(), added.cend(),
                                [&](const CategoryItem &item) { return item.id == category.id; }));
        }
        QVERIFY(batch.selected);
        QCOMPARE(batch.selected->label, selected);
        QCOMPARE(batch.label, selected);
        QCOMPARE(batch.remembered, canonical(batch.selected->id));
        QStringList expectedEvents;
        for (const CategoryItem &category : std::as_const(added)) {
            expectedEvents << QStringLiteral("add_category_button_tapped");
            // A taken row records the tap but no creation event.
            if (category.id != idA)
                expectedEvents << QStringLiteral("category_created");
        }
        QCOMPARE(batch.events, expectedEvents);
        QCOMPARE(batch.printed.size(), takenCount);
        for (const QString &line : batch.printed)
            QVERIFY2(line.startsWith(QLatin1String("Error adding category: ")), qPrintable(line));
        // The batch re-reads once when anything was added. When every row failed, including the
        // empty list (0 == 0), categoriesChanged never fires.
        QCOMPARE(batch.categoriesChanged, takenCount == added.size() ? 0 : 1);
    }

    void updateCategory()
    {
        TestStore store;
        insertCategories(store, {{idA, "A", ""}, {idB, "B", "#222222"}});
        CategoryViewModel model(store.queue(), store.settings());
        CapturedOutput out;
        // A's stored colour is empty. After the rename the stored row has #007AFF, and A becomes
        // selected with an empty label.
        model.updateCategory(idA, QString());
        QCOMPARE(storedCategories(store)[0], (CategoryItem{idA, QString(), QStringLiteral("#007AFF")}));
        QCOMPARE(model.curCategoryLabel(), QString());
        QCOMPARE(model.selectedCategory()->id, idA);

        // A colour update stores the empty string as given and keeps the label.
        model.updateCategoryColor(idB, QString());
        QCOMPARE(storedCategories(store)[1], (CategoryItem{idB, QStringLiteral("B"), QString()}));
        // A rename keeps the row's place in the table's order.
        model.updateCategory(idA, QStringLiteral("Z"));
        QCOMPARE(labels(model.categories()), (QStringList{"Z", "B"}));
        QVERIFY(out.lines.isEmpty());
    }

    // The id handed in may be the selection's own, which the re-read inside the operation
    // replaces: the operation still acts on the category it was given. B is selected without
    // being remembered, C is remembered, so the re-read selects C on the way.
    void operationsGivenTheSelectionsOwnId_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("labelsAfter");
        QTest::addColumn<QString>("selectedAfter");
        QTest::addColumn<QString>("rememberedAfter");
        // A rename keeps B's id, so B2 is selected and remembered under B's id, even though the
        // re-read on the way selected the remembered C. A removal leaves C selected and
        // remembered.
        QTest::newRow("rename") << "rename" << QStringList{"A", "B2", "C"} << "B2" << "B";
        QTest::newRow("recolour") << "recolour" << QStringList{"A", "B", "C"} << "B" << "B";
        QTest::newRow("remove") << "remove" << QStringList{"A", "C"} << "C" << "C";
    }

    void operationsGivenTheSelectionsOwnId()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, labelsAfter);
        QFETCH(QString, selectedAfter);
        QFETCH(QString, rememberedAfter);
        TestStore store;
        const CategoryItem b{idB, QStringLiteral("B"), QStringLiteral("#222222")};
        insertCategories(store, {{idA, "A", "#111111"}, b, {idC, "C", "#333333"}});
        store.settings()->setValue(QStringLiteral("selectedCategoryId"), canonical(idC));
        CategoryViewModel model(store.queue(), store.settings());
        model.fetchCategories();
        // Set directly, so C remains the remembered id while B is selected.
        model.setSelectedCategory(b);

        if (operation == QLatin1String("rename"))
            model.updateCategory(model.selectedCategory()->id, QStringLiteral("B2"));
        else if (operation == QLatin1String("recolour"))
            model.updateCategoryColor(model.selectedCategory()->id, QStringLiteral("#444444"));
        else
            model.removeCategory(model.selectedCategory()->id);

        QCOMPARE(labels(storedCategories(store)), labelsAfter);
        QCOMPARE(model.selectedCategory()->label, selectedAfter);
        // "B" stands for idB, which the renamed B2 keeps.
        const QUuid rememberedId = rememberedAfter == QLatin1String("B") ? idB : idC;
        QCOMPARE(store.settings()->value(QStringLiteral("selectedCategoryId")).toString(), canonical(rememberedId));
        if (operation == QLatin1String("recolour"))
            QCOMPARE(model.selectedCategory()->color, QStringLiteral("#444444"));
    }

    // Each notification comes after the store changed and the categories were re-read and
    // the selection settled; the link side re-reads then.
    void notificationsComeLast()
    {
        TestStore store;
        insertCategories(store, {{idA, "A", "#1"}, {idB, "B", "#2"}});
        LinkViewModel links(store.queue());
        QVERIFY(links.addLink(QStringLiteral("l"), QStringLiteral("https://x"), CategoryItem{idB, "B", "#2"}));
        CategoryViewModel model(store.queue(), store.settings());

        QStringList seen;
        QObject observer;
        // Each callback records what the store, the model's list and the selection hold at the
        // moment of posting, so the expected texts show the order of steps.
        NotificationCenter::defaultCenter().observe(QStringLiteral("CategoryUpdated"), &observer, [&] {
            seen.append(QStringLiteral("updated: ") + labels(storedCategories(store)).join(',') + QLatin1Char('|')
                        + labels(model.categories()).join(',') + QLatin1Char('|')
                        + (model.selectedCategory() ? model.selectedCategory()->label : QStringLiteral("none")));
        });
        NotificationCenter::defaultCenter().observe(QStringLiteral("CategoryDeleted"), &observer, [&] {
            seen.append(QStringLiteral("deleted: ") + labels(storedCategories(store)).join(',') + QLatin1Char('|')
                        + labels(model.categories()).join(','));
        });
        model.updateCategory(idB, QStringLiteral("B2"));
        // The link view model already shows the new label, read again when the notification came.
        QCOMPARE(links.links().first().category->label, QStringLiteral("B2"));
        model.updateCategoryColor(idB, QStringLiteral("#999999"));
        QCOMPARE(links.links().first().category->color, QStringLiteral("#999999"));
        model.removeCategory(idB);
        // After the removal the link list no longer holds the link that pointed at B.
        QVERIFY(links.links().isEmpty());
        // Both update posts already see B2 in the store, in the model and as the selection. The
        // delete post sees only A on both sides.
        QCOMPARE(seen, (QStringList{"updated: A,B2|A,B2|B2", "updated: A,B2|A,B2|B2", "deleted: A|A"}));

        // No id: nothing written, still re-read and posted.
        seen.clear();
        // None of these ids exists: no row changes, yet each call still re-reads and posts once,
        // three posts in all.
        model.updateCategory(idMissing, QStringLiteral("X"));
        model.updateCategoryColor(idMissing, QStringLiteral("#000000"));
        model.removeCategory(idMissing);
        QCOMPARE(seen.size(), 3);
        QCOMPARE(labels(storedCategories(store)), QStringList{"A"});
        // Adding posts nothing.
        seen.clear();
        model.addCategory(QStringLiteral("N"));
        QVERIFY(seen.isEmpty());
        NotificationCenter::defaultCenter().removeObserver(&observer);
    }

    void failuresArePrintedAndChangeNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("fetch") << "fetch" << "Error fetching categories: ";
        QTest::newRow("add") << "add" << "Error adding category: ";
        QTest::newRow("update") << "update" << "Error updating category: ";
        QTest::newRow("color") << "color" << "Error updating category color: ";
        QTest::newRow("remove") << "remove" << "Error removing category: ";
    }

    void failuresArePrintedAndChangeNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, prefix);
        TestStore store;
        insertCategories(store, {{idA, "A", "#1"}});
        CategoryViewModel model(store.queue(), store.settings());
        model.fetchCategories();
        const QList<CategoryItem> before = model.categories();
        const auto selectedBefore = model.selectedCategory();
        const QString labelBefore = model.curCategoryLabel();
        // Broken after the first fetch, so the model holds a valid state that the failing
        // operation must leave unchanged.
        breakCategoryTable(store);

        CapturedOutput out;
        RecordedEvents events;
        int posted = 0;
        QObject observer;
        for (const char *name : {"CategoryUpdated", "CategoryDeleted"})
            NotificationCenter::defaultCenter().observe(QString::fromLatin1(name), &observer, [&] { ++posted; });
        QSignalSpy categoriesChanged(&model, &CategoryViewModel::categoriesChanged);
        if (operation == QLatin1String("fetch"))
            model.fetchCategories();
        else if (operation == QLatin1String("add"))
            model.addCategory(QStringLiteral("N"));
        else if (operation == QLatin1String("update"))
            model.updateCategory(idA, QStringLiteral("N"));
        else if (operation == QLatin1String("color"))
            model.updateCategoryColor(idA, QStringLiteral("#000000"));
        else
            model.removeCategory(idA);

        QCOMPARE(out.lines.size(), 1);
        // Exactly one line, with the operation's prefix and a non-empty message after it.
        QVERIFY2(out.lines.first().startsWith(prefix) && out.lines.first().size() > prefix.size(),
                 qPrintable(out.lines.first()));
        QCOMPARE(posted, 0);
        QCOMPARE(categoriesChanged.count(), 0);
        QCOMPARE(model.categories(), before);
        QCOMPARE(model.selectedCategory(), selectedBefore);
        QCOMPARE(model.curCategoryLabel(), labelBefore);
        // An add records its tap even when the write fails. The other operations record nothing.
        QCOMPARE(events.names(),
                 operation == QLatin1String("add") ? QStringList{"add_category_button_tapped"} : QStringList{});
        NotificationCenter::defaultCenter().removeObserver(&observer);
    }

    void categoryExists()
    {
        TestStore store;
        insertCategories(store, {{idA, "A", "#1"}});
        CategoryViewModel model(store.queue(), store.settings());
        model.fetchCategories();
        // Matches by id alone: a different label and colour still count, and the same label under
        // another id does not.
        QVERIFY(model.categoryExists(CategoryItem{idA, QStringLiteral("other label"), QStringLiteral("#000000")}));
        QVERIFY(!model.categoryExists(CategoryItem{idB, QStringLiteral("A"), QStringLiteral("#1")}));
        QVERIFY(!model.categoryExists(std::nullopt));
    }

    void propertySignalsFollowChanges()
    {
        TestStore store;
        CategoryViewModel model(store.queue(), store.settings());
        QSignalSpy label(&model, &CategoryViewModel::curCategoryLabelChanged);
        QSignalSpy color(&model, &CategoryViewModel::curCategoryColorChanged);
        QSignalSpy selection(&model, &CategoryViewModel::selectedCategoryChanged);
        model.selectCategory(CategoryItem{idA, "A", "#1"});
        // Selecting the same category again emits nothing, so each signal counts once. The colour
        // is not touched by selection.
        model.selectCategory(CategoryItem{idA, "A", "#1"});
        QCOMPARE(label.count(), 1);
        QCOMPARE(selection.count(), 1);
        QCOMPARE(color.count(), 0);
        // setProperty returns true only for a declared Q_PROPERTY, so this also shows
        // curCategoryColor is one, with a notify signal.
        QVERIFY(model.setProperty("curCategoryColor", QColor(Qt::green)));
        QCOMPARE(color.count(), 1);
    }
};

// A test main that creates a QCoreApplication and no widget application, since this model needs no
// GUI.
QTEST_GUILESS_MAIN(CategoryViewModelTest)
#include "tst_categoryviewmodel.moc"

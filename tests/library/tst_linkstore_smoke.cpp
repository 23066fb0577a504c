/*
 * Runs one smoke test over a link view model and a category view model that share one store queue.
 * A link added with no category lands under a category labelled Default. Renaming that category
 * through the category model then shows in the link model's data and in the current label. The
 * recorded event names and the captured output are checked last.
 */
#include "TestStore.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"

#include <QtTest>

class LinkStoreSmoke : public QObject
{
    Q_OBJECT
private slots:
    void addFetchAndCategories()
    {
        TestStore store;
        RecordedEvents events;
        CapturedOutput out;
        LinkViewModel links(store.queue());
        CategoryViewModel categories(store.queue(), store.settings());
        QVERIFY(links.addLink(QStringLiteral("Dropped"), QStringLiteral("https://example.com"), std::nullopt));
        QCOMPARE(links.links().size(), 1);
        QCOMPARE(links.links().first().category->label, QStringLiteral("Default"));
        categories.fetchCategories();
        QCOMPARE(categories.categories().size(), 1);
        categories.updateCategory(categories.categories().first().id, QStringLiteral("Work"));
        // No fetchLinks call comes between the rename and this check, so the link model's list
        // must pick up the category update by itself.
        QCOMPARE(links.links().first().category->label, QStringLiteral("Work"));
        QCOMPARE(categories.curCategoryLabel(), QStringLiteral("Work"));
        QCOMPARE(events.names(), (QStringList{"add_link_button_tapped", "link_created"}));
        QVERIFY(out.lines.isEmpty());
    }
};

QTEST_GUILESS_MAIN(LinkStoreSmoke)
#include "tst_linkstore_smoke.moc"

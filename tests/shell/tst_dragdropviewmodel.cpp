/*
 * Checks DragDropViewModel: the dragging flag, the parsing of text/uri-list data and the storing
 * of dropped links. startDragging and endDragging are expected to queue their changes to a later
 * turn of the event loop, apply them in call order, and emit isDraggingChanged only when the value
 * really changes. urlTexts is expected to return each URL line as carried, without decoding or
 * normalising it. handleDrop is expected to read the URLs at once but store them through the
 * LinkViewModel only later, in list order, and to drop pending adds if that view model is
 * destroyed first.
 */
#include "ExternalMimeData.h"
#include "TestStore.h"
#include "library/LinkViewModel.h"
#include "shell/DragDropViewModel.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

class TestDragDropViewModel : public QObject
{
    Q_OBJECT

private slots:
    void flagsChangeOnlyOnALaterTurn()
    {
        DragDropViewModel model;
        QSignalSpy changed(&model, &DragDropViewModel::isDraggingChanged);
        QVERIFY(!model.isDragging());

        model.startDragging();
        // Still false straight after the call: the change lands only once processEvents runs the
        // queued work.
        QVERIFY(!model.isDragging());
        QCoreApplication::processEvents();
        QVERIFY(model.isDragging());
        QCOMPARE(changed.count(), 1);

        // A repeat leaves the flag alone and says nothing.
        model.startDragging();
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);

        model.endDragging();
        // endDragging queues its change in the same way, so the flag stays true until the next
        // turn.
        QVERIFY(model.isDragging());
        QCoreApplication::processEvents();
        QVERIFY(!model.isDragging());
        QCOMPARE(changed.count(), 2);
    }

    void queuedChangesKeepTheirOrder()
    {
        DragDropViewModel model;
        QSignalSpy changed(&model, &DragDropViewModel::isDraggingChanged);
        // Both changes queue within one turn and apply in order, giving a final false and one
        // signal for each change.
        model.startDragging();
        model.endDragging();
        QCoreApplication::processEvents();
        QVERIFY(!model.isDragging());
        QCOMPARE(changed.count(), 2);
    }

    void urlTextsAreTheListLinesAsCarried_data()
    {
        // Rows expect percent escapes and letter case kept, lines starting with "#" and empty
        // lines skipped, bare line feeds and a missing final terminator accepted, bytes read as
        // UTF-8, and no lines for empty data.
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("CRLF lines, escapes and case kept")
            << QByteArray("https://Example.com/a%41?q=1\r\nfile:///tmp/a%20b.txt\r\n")
            << QStringList{"https://Example.com/a%41?q=1", "file:///tmp/a%20b.txt"};
        QTest::newRow("comments and blank lines skipped")
            << QByteArray("# from a browser\r\n\r\nhttps://example.com\r\n") << QStringList{"https://example.com"};
        QTest::newRow("bare line feeds, no final terminator")
            << QByteArray("https://a.example\nhttps://b.example") << QStringList{"https://a.example", "https://b.example"};
        QTest::newRow("UTF-8 text") << QByteArray("https://example.com/\xc3\xa4\r\n") << QStringList{"https://example.com/ä"};
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }
    void urlTextsAreTheListLinesAsCarried()
    {
        QFETCH(QByteArray, uriList);
        QFETCH(QStringList, urls);
        const ExternalMimeData data(uriList);
        // The result is compared as a whole list, so the URL order must match the line order.
        QCOMPARE(DragDropViewModel::urlTexts(&data), urls);
    }

    void handleDropStoresLaterInOrder()
    {
        TestStore store;
        CapturedOutput out;
        LinkViewModel links(store.queue());
        DragDropViewModel model;
        // Each add re-reads the list: what is new after each re-read gives the order of the adds.
        QStringList stored;
        // Records each URL the first time it appears, so the list ends up in the order the adds
        // were stored.
        connect(&links, &LinkViewModel::linksChanged, this, [&] {
            for (const LinkItem &link : links.links()) {
                if (!stored.contains(link.url))
                    stored.append(link.url);
            }
        });
        {
            QMimeData data;
            data.setData(QStringLiteral("text/uri-list"), "https://b.example/1\r\nhttps://a.example/2\r\n");
            // The mime data is destroyed straight after this call and before anything is stored,
            // so handleDrop must take the URLs out of it before returning.
            model.handleDrop(&data, &links);
        }
        // Nothing is stored within the drop itself.
        QVERIFY(links.links().isEmpty());
        // QTRY_COMPARE spins the event loop until the queued adds have been stored.
        QTRY_COMPARE(links.links().size(), 2);
        QCOMPARE(stored, (QStringList{"https://b.example/1", "https://a.example/2"}));
        for (const LinkItem &link : links.links()) {
            // Every dropped link is expected to get the label "Dropped" in the category labelled
            // "Default".
            QCOMPARE(link.label, QStringLiteral("Dropped"));
            QCOMPARE(link.category->label, QStringLiteral("Default"));
        }
        // The adds are expected to write nothing to the captured output.
        QVERIFY(out.lines.isEmpty());
    }

    // The LinkViewModel is destroyed while its add is still queued; a fresh one on the same queue
    // finds no links, so the pending add must be dropped rather than stored.
    void handleDropAfterTheStoreIsGoneDoesNothing()
    {
        TestStore store;
        DragDropViewModel model;
        {
            LinkViewModel links(store.queue());
            QMimeData data;
            data.setData(QStringLiteral("text/uri-list"), "https://example.com\r\n");
            model.handleDrop(&data, &links);
        }
        QCoreApplication::processEvents();
        LinkViewModel links(store.queue());
        // fetchLinks re-reads the store so that the check sees what is really stored.
        links.fetchLinks();
        QVERIFY(links.links().isEmpty());
    }
};

QTEST_MAIN(TestDragDropViewModel)
#include "tst_dragdropviewmodel.moc"

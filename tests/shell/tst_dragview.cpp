/*
 * Checks DragView's classification of addresses and the start-of-drag notification that the sensor
 * in DragPanel posts. linkType is expected to call an address url only in a narrow form (lowercase
 * http, https or no scheme, a host of two or more labels with a top label of at least two letters,
 * nothing else before or after), file for file URLs, and unknown otherwise. A drag entering the
 * sensor is expected to post dragDidStartNotification when the last URL in the uri-list is a web
 * address or file, each time it enters, and never to accept the drop. StartCounter observes the
 * notification so each test can count the posts.
 */
#include "library/LinkType.h"
#include "platform/NotificationCenter.h"
#include "shell/DragDropViewModel.h"
#include "shell/DragPanel.h"
#include "shell/DragView.h"

#include <QMimeData>
#include <QtTest>

// Lets LinkType serve as a QTest data column.
Q_DECLARE_METATYPE(LinkType)

namespace {

// Counts "DragDidStartNotification" while it lives.
class StartCounter : public QObject
{
public:
    StartCounter()
    {
        // The name comes from the view model's own constant, so the counter hears exactly what the
        // sensor posts.
        NotificationCenter::defaultCenter().observe(QString::fromLatin1(DragDropViewModel::dragDidStartNotification),
                                                    this, [this] { ++count; });
    }
    int count = 0;
};

QMimeData *uriList(const QByteArray &list)
{
    // The caller owns the returned object; QDragEnterEvent does not, so the tests hold it in a
    // unique_ptr.
    auto *data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), list);
    return data;
}

} // namespace

class TestDragView : public QObject
{
    Q_OBJECT

private slots:
    void linkTypeOfAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<LinkType>("type");
        QTest::newRow("secure, two labels, path and query")
            << "https://example.com/path/page?q=1&r=2#top" << LinkType::url;
        QTest::newRow("plain http, three labels") << "http://www.example.co.uk" << LinkType::url;
        QTest::newRow("no scheme at all") << "example.com" << LinkType::url;
        QTest::newRow("hyphen and digits in the host") << "https://my-site2.example.org/" << LinkType::url;
        QTest::newRow("escapes after the slash kept") << "https://Example.com/a%41" << LinkType::url;
        // Each unknown row breaks one rule of the accepted form: an uppercase scheme, a port, a
        // single label, a numeric host, a query or fragment with no slash before it, another
        // scheme, user information, a one-letter top label, a line feed, or leading text.
        QTest::newRow("scheme in capitals") << "HTTPS://example.com/path" << LinkType::unknown;
        QTest::newRow("port") << "https://example.com:8080/path" << LinkType::unknown;
        QTest::newRow("single-label host") << "https://localhost/path" << LinkType::unknown;
        QTest::newRow("numeric IP host") << "https://192.168.1.10/path" << LinkType::unknown;
        QTest::newRow("query straight after the host") << "https://example.com?q=1" << LinkType::unknown;
        QTest::newRow("fragment straight after the host") << "https://example.com#top" << LinkType::unknown;
        QTest::newRow("file-transfer scheme") << "ftp://example.com/file.zip" << LinkType::unknown;
        QTest::newRow("user information") << "https://user@example.com/" << LinkType::unknown;
        QTest::newRow("one-letter top label") << "https://example.c" << LinkType::unknown;
        QTest::newRow("trailing line feed") << "https://example.com\n" << LinkType::unknown;
        QTest::newRow("line feed inside the path") << "https://example.com/a\nb" << LinkType::unknown;
        QTest::newRow("text before the address") << "see https://example.com" << LinkType::unknown;
        QTest::newRow("empty") << "" << LinkType::unknown;
        // Any file: URL, escapes included, is a file, whatever its path.
        QTest::newRow("file URL") << "file:///home/me/notes.txt" << LinkType::file;
        QTest::newRow("file URL with escapes") << "file:///tmp/a%20b.txt" << LinkType::file;
    }
    void linkTypeOfAddress()
    {
        QFETCH(QString, url);
        QFETCH(LinkType, type);
        QCOMPARE(DragView::linkType(url), type);
    }

    void dragEnterPostsForFilesAndWebAddresses_data()
    {
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<int>("posts");
        QTest::newRow("web address") << QByteArray("https://example.com/a\r\n") << 1;
        QTest::newRow("file") << QByteArray("file:///tmp/a%20b.txt\r\n") << 1;
        QTest::newRow("unknown address") << QByteArray("ftp://example.com/x\r\n") << 0;
        // Only the last URL counts: an ftp line followed by "example.com" still posts once.
        QTest::newRow("the last URL decides: web") << QByteArray("ftp://example.com/x\r\nexample.com\r\n") << 1;
        QTest::newRow("the last URL decides: unknown") << QByteArray("example.com\r\nftp://example.com/x\r\n") << 0;
        // A comment line after the last URL is not taken as the last URL.
        QTest::newRow("comment after the last URL") << QByteArray("ftp://x.example/\r\nexample.com\r\n# note\r\n")
                                                    << 1;
        QTest::newRow("empty list") << QByteArray() << 0;
    }
    void dragEnterPostsForFilesAndWebAddresses()
    {
        QFETCH(QByteArray, uriList);
        QFETCH(int, posts);
        StartCounter started;
        DragPanel panel;
        std::unique_ptr<QMimeData> data(::uriList(uriList));
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        // sendEvent delivers at once, so the count can be checked straight after.
        QApplication::sendEvent(panel.dragView(), &enter);
        QCOMPARE(started.count, posts);
        // The sensor never takes the drop.
        QVERIFY(!enter.isAccepted());
    }

    void everyEntryPostsAgain()
    {
        StartCounter started;
        DragPanel panel;
        std::unique_ptr<QMimeData> data(uriList("https://example.com\r\n"));
        // The same data enters three times; nothing keeps track of earlier entries, so each entry
        // is expected to post.
        for (int entry = 0; entry < 3; ++entry) {
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(panel.dragView(), &enter);
        }
        QCOMPARE(started.count, 3);
    }

    void textDragPostsNothing()
    {
        StartCounter started;
        DragPanel panel;
        QMimeData data;
        // setText gives only plain text with no text/uri-list, so even a web address posts
        // nothing.
        data.setText(QStringLiteral("https://example.com"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel.dragView(), &enter);
        QCOMPARE(started.count, 0);
    }
};

QTEST_MAIN(TestDragView)
#include "tst_dragview.moc"

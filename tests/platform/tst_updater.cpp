// The update check: the appcast read from a feed served here on 127.0.0.1, the one signal
// for a newer build, silence for everything else, and no request without a feed address. A
// server that sends slowly or without end holds the check no longer than its deadline and
// fills no more memory than its cap.

#include "ManualClock.h"
#include "platform/Updater.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Answers every request with one fixed response and counts the requests. A server that keeps
// the connection open leaves the last answered one in `answered` to send more on.
class FeedServer : public QObject
{
public:
    // close ends each connection after its answer; keepOpen leaves it open and records it in
    // answered, so a test can write more bytes later.
    enum class Connection { close, keepOpen };

    explicit FeedServer(QByteArray response, Connection connection = Connection::close)
        : m_response(std::move(response))
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        // newConnection can be emitted once for several connections, so every pending one is taken
        // in the loop.
        connect(&m_server, &QTcpServer::newConnection, this, [this, connection] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, connection] {
                    // A request can arrive in pieces, so bytes gather in m_request until the blank
                    // line that ends HTTP headers has been seen; only then is it answered and
                    // counted.
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    ++requests;
                    socket->write(m_response);
                    if (connection == Connection::close)
                        socket->disconnectFromHost();
                    else
                        answered = socket;
                });
                // Each socket deletes itself when the client disconnects; answered is a QPointer,
                // so it reads null afterwards rather than dangling.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const QString &path = QStringLiteral("/appcast.xml")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    QByteArray request() const { return m_request; }

    int requests = 0;
    QPointer<QTcpSocket> answered;

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_request;
};

// Answers with a newer release and then sends padding for as long as the client reads,
// counting what it handed to the connection.
class EndlessFeedServer : public QObject
{
public:
    EndlessFeedServer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            // A small buffer on this side: what was sent is what the client side holds.
            socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
            m_socket = socket;
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_request += socket->readAll();
                // The head and the first padding are written once per connection; readyRead after
                // bytes have gone out does nothing more.
                if (!m_request.contains("\r\n\r\n") || sent > 0)
                    return;
                // No Content-Length and a channel that is never closed: the body has no stated end
                // and never becomes a complete feed, though the item inside is newer than build 7.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nConnection: close\r\n\r\n"
                              "<?xml version=\"1.0\"?><rss version=\"2.0\" "
                              "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
                              "<item><link>https://tovik.example/9</link><sparkle:version>9</sparkle:version></item>");
                // Each padding chunk is an XML comment of 64 KiB of x, so what the client takes in
                // stays well-formed as far as it goes but never finishes.
                socket->write(m_padding);
            });
            // bytesWritten fires as data leaves the buffer; topping up whenever less than one
            // chunk is queued keeps the stream going for as long as the client reads.
            connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket](qint64 written) {
                sent += written;
                if (socket->bytesToWrite() < m_padding.size())
                    socket->write(m_padding);
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(m_server.serverPort()); }
    // Also true before any client has connected, since m_socket is still null then.
    bool closed() const { return !m_socket || m_socket->state() != QAbstractSocket::ConnectedState; }

    qint64 sent = 0;

private:
    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_request;
    // Each chunk is 64 * 1024 + 7 bytes: the x's plus the comment's opening and closing marks.
    const QByteArray m_padding = "<!--" + QByteArray(64 * 1024, 'x') + "-->";
};

QByteArray httpResponse(const QByteArray &body, const QByteArray &status = "200 OK")
{
    // Content-Length marks where the body ends; status is replaced in the row that serves a feed
    // behind an error.
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/rss+xml\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray item(const QByteArray &build, const QByteArray &version, const QByteArray &link)
{
    // build goes into sparkle:version, the number the updater compares, and version into
    // shortVersionString, the text it shows.
    return "<item><title>Tovik " + version + "</title><link>" + link + "</link><sparkle:version>" + build
           + "</sparkle:version><sparkle:shortVersionString>" + version
           + "</sparkle:shortVersionString></item>";
}

QByteArray appcast(const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><title>Tovik</title>"
           + items + "</channel></rss>";
}

BundleInfo bundle(const QString &build, const std::optional<QString> &feed)
{
    // Only the build number differs between tests; the short version is fixed.
    QVariantMap dictionary{{BundleInfo::shortVersionKey, QStringLiteral("1.0.0")}, {BundleInfo::buildNumberKey, build}};
    // The feed key is inserted only when a value is given, so std::nullopt tests a bundle without
    // the key, not one with an empty value.
    if (feed)
        dictionary.insert(BundleInfo::feedURLKey, *feed);
    return BundleInfo(dictionary);
}

} // namespace

class TestUpdater : public QObject
{
    Q_OBJECT

private slots:
    void servedFeed_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("link");

        const QByteArray newer = item("8", "1.2.0", "https://tovik.example/releases/1.2.0");
        // servedFeed installs build 7, so build 8 is newer and its version and link are expected
        // in the signal.
        QTest::newRow("newer") << httpResponse(appcast(newer)) << "1.2.0" << "https://tovik.example/releases/1.2.0";
        QTest::newRow("same") << httpResponse(appcast(item("7", "1.1.0", "https://tovik.example/1.1")))
                              << QString() << QString();
        QTest::newRow("older") << httpResponse(appcast(item("3", "0.9.0", "https://tovik.example/0.9")))
                               << QString() << QString();
        // Items come in the order 9, 8, 2; the highest build is reported, not the first newer one.
        QTest::newRow("the highest of several")
            << httpResponse(appcast(item("9", "1.3.0", "https://tovik.example/1.3") + newer
                                    + item("2", "0.5", "https://tovik.example/0.5")))
            << "1.3.0" << "https://tovik.example/1.3";
        QTest::newRow("malformed") << httpResponse("<rss><channel><item><sparkle:version>9</item") << QString()
                                   << QString();
        QTest::newRow("not a feed at all") << httpResponse("<html><body>Hello</body></html>") << QString()
                                           << QString();
        // The body holds a newer build, but the 404 status means it is not read as a feed.
        QTest::newRow("newer build behind an error status")
            << httpResponse(appcast(newer), "404 Not Found") << QString() << QString();
        const QByteArray bare = appcast(newer);
        // The comment adds 7 bytes of marks plus size - bare.size() - 7 x's, so the appcast is
        // exactly size bytes long: bare.size() + 7 + (size - bare.size() - 7) = size.
        const auto padded = [&](qint64 size) {
            return appcast(newer + "<!--" + QByteArray(size - bare.size() - 7, 'x') + "-->");
        };
        // A body exactly at maxFeedSize is still read; one byte more and no update is reported.
        QTest::newRow("a feed as large as the cap") << httpResponse(padded(Updater::maxFeedSize)) << "1.2.0"
                                                    << "https://tovik.example/releases/1.2.0";
        QTest::newRow("a feed one byte past the cap")
            << httpResponse(padded(Updater::maxFeedSize + 1)) << QString() << QString();
    }

    void servedFeed()
    {
        QFETCH(QByteArray, response);
        QFETCH(QString, version);
        QFETCH(QString, link);

        FeedServer server(response);
        // The installed build is 7 in every row.
        Updater updater(bundle(QStringLiteral("7"), server.url()));
        QSignalSpy available(&updater, &Updater::updateAvailable);
        QSignalSpy finished(&updater, &Updater::checkFinished);
        updater.checkForUpdates();
        // checkFinished comes once per check in every row, whether or not an update was found.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(server.requests, 1);
        // One GET for the feed's path, with no retry.
        QVERIFY(server.request().startsWith("GET /appcast.xml HTTP/1.1\r\n"));
        if (version.isEmpty()) {
            QCOMPARE(available.size(), 0);
        } else {
            QCOMPARE(available.size(), 1);
            // The signal carries the version text first and the link second.
            QCOMPARE(available.at(0).at(0).toString(), version);
            QCOMPARE(available.at(0).at(1).toUrl(), QUrl(link));
        }
    }

    void anUnreachableFeedIsQuiet()
    {
        // A port that was just free: nobody listens there.
        quint16 port;
        {
            // The probe is destroyed at the end of the block, so the port it was given has no
            // listener when the check starts.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        Updater updater(bundle(QStringLiteral("1"), QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(port)));
        QSignalSpy available(&updater, &Updater::updateAvailable);
        QSignalSpy finished(&updater, &Updater::checkFinished);
        updater.checkForUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        // A refused connection still ends the check, without an update.
        QCOMPARE(available.size(), 0);
    }

    // A server that sends a byte every few seconds would keep a timeout between bytes from ever
    // running out: the whole request has one deadline.
    void aTricklingServerMeetsTheDeadlineOfTheWholeRequest()
    {
        // Content-Length promises 100000 bytes but only one is sent and the connection stays open,
        // so the body never completes without more input.
        FeedServer server("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n<", FeedServer::Connection::keepOpen);
        ManualClock clock;
        // With clock.schedule() handed in, the deadline is reached through advanceTo calls rather
        // than by waiting in real time.
        Updater updater(bundle(QStringLiteral("7"), server.url()), clock.schedule());
        QSignalSpy available(&updater, &Updater::updateAvailable);
        QSignalSpy finished(&updater, &Updater::checkFinished);
        updater.checkForUpdates();
        QTRY_VERIFY(server.answered);
        // One byte every 5 s of clock time, from 5 to 25 s: an idle timeout would restart with
        // each byte, yet the whole-request deadline does not move.
        for (int second = 5; second < 30; second += 5) {
            server.answered->write("r");
            clock.advanceTo(std::chrono::seconds(second));
        }
        // One millisecond before the deadline one timer is still pending and the check has not
        // finished.
        clock.advanceTo(Updater::requestDeadline - std::chrono::milliseconds(1));
        QCOMPARE(clock.pending(), 1);
        QCOMPARE(finished.size(), 0);
        // At the deadline the check ends without an update, and the connection is dropped.
        clock.advanceTo(Updater::requestDeadline);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(available.size(), 0);
        QTRY_VERIFY(!server.answered || server.answered->state() != QAbstractSocket::ConnectedState);
        // The deadline is 30 s, so every trickled byte above falls inside it.
        QCOMPARE(Updater::requestDeadline, std::chrono::seconds(30));
    }

    // A feed without end is read only as far as the cap: the check stops taking it there, and
    // what it took is not trusted in part.
    void anEndlessFeedIsNotReadPastTheCap()
    {
        EndlessFeedServer server;
        Updater updater(bundle(QStringLiteral("7"), server.url()));
        QSignalSpy available(&updater, &Updater::updateAvailable);
        QSignalSpy finished(&updater, &Updater::checkFinished);
        updater.checkForUpdates();
        // The check ends on its own although the server never stops sending.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(available.size(), 0);
        // The updater closes the connection rather than reading on past the cap.
        QTRY_VERIFY(server.closed());
        // The cap, and what the connection's buffers hold.
        QVERIFY2(server.sent < 16 * Updater::maxFeedSize, qPrintable(QString::number(server.sent)));
    }

    void withoutAFeedNothingIsAsked_data()
    {
        QTest::addColumn<bool>("hasFeedKey");
        QTest::addColumn<QString>("feed");
        QTest::newRow("no feed key") << false << QString();
        // A file URL and a bare word are not taken as feed addresses, so they count as no feed.
        QTest::newRow("not a web address") << true << QStringLiteral("file:///etc/passwd");
        QTest::newRow("not an address") << true << QStringLiteral("appcast");
    }

    void withoutAFeedNothingIsAsked()
    {
        QFETCH(bool, hasFeedKey);
        QFETCH(QString, feed);
        // The server offers build 99, so a request, had one been made, would show up in requests.
        FeedServer server(httpResponse(appcast(item("99", "9.0", "https://tovik.example/9"))));
        Updater updater(bundle(QStringLiteral("1"), hasFeedKey ? std::optional<QString>(feed) : std::nullopt));
        QSignalSpy available(&updater, &Updater::updateAvailable);
        QSignalSpy finished(&updater, &Updater::checkFinished);
        updater.checkForUpdates();
        // Nothing was started, so nothing ends: the check returned without a request.
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 0);
        QCOMPARE(available.size(), 0);
        QCOMPARE(server.requests, 0);
        // The updater has no direct child object, so nothing was set up for a request.
        QVERIFY(!updater.findChild<QObject *>(QString(), Qt::FindDirectChildrenOnly));
    }

    void aCheckUnderWayIsNotStartedTwice()
    {
        FeedServer server(httpResponse(appcast(item("8", "1.2.0", "https://tovik.example/1.2"))));
        Updater updater(bundle(QStringLiteral("7"), server.url()));
        QSignalSpy available(&updater, &Updater::updateAvailable);
        QSignalSpy finished(&updater, &Updater::checkFinished);
        updater.checkForUpdates();
        // Called while the first check is under way, this one does nothing: one request and one
        // finish.
        updater.checkForUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(available.size(), 1);
        QCOMPARE(server.requests, 1);
        // Once it ended, the next check asks again.
        updater.checkForUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20000);
        QCOMPARE(server.requests, 2);
    }

    void itemsOfTheAppcast_data()
    {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<qint64>("build");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("link");

        // An item with only an enclosure takes its link, build and version from the enclosure's
        // url, sparkle:version and shortVersionString attributes.
        QTest::newRow("enclosure attributes")
            << QByteArray("<item><enclosure url=\"https://tovik.example/t.tar.gz\" sparkle:version=\"12\" "
                          "sparkle:shortVersionString=\"2.0\" length=\"1\" type=\"application/x-gzip\"/></item>")
            << qint64(12) << "2.0" << "https://tovik.example/t.tar.gz";
        // The item's own link and build win over the enclosure's; with no shortVersionString
        // element, the version text is the build text, "12".
        QTest::newRow("the item's elements win over its enclosure")
            << QByteArray("<item><link>https://tovik.example/notes</link><sparkle:version>12</sparkle:version>"
                          "<enclosure url=\"https://tovik.example/t.tar.gz\" sparkle:version=\"11\"/></item>")
            << qint64(12) << "12" << "https://tovik.example/notes";
        // Blanks and newlines around each value are trimmed before it is read.
        QTest::newRow("blanks around the values")
            << QByteArray("<item>\n <link>\n  https://tovik.example/a \n</link>\n <sparkle:version> 5 "
                          "</sparkle:version>\n <sparkle:shortVersionString> 1.5 </sparkle:shortVersionString></item>")
            << qint64(5) << "1.5" << "https://tovik.example/a";
        // "1.2.3" is no whole number, so the item is skipped and no release is found.
        QTest::newRow("a build number that is not whole is passed over")
            << item("1.2.3", "1.2.3", "https://tovik.example/x") << qint64(-1) << QString() << QString();
        // Only web links are accepted; a javascript: or file: link makes the item be skipped.
        QTest::newRow("a link that is no web address is passed over")
            << item("12", "2.0", "javascript:alert(1)") << qint64(-1) << QString() << QString();
        QTest::newRow("a file link is passed over")
            << item("12", "2.0", "file:///tmp/x") << qint64(-1) << QString() << QString();
        // The ftp link drops build 13, so build 12 is chosen even though it is lower.
        QTest::newRow("a bad item does not hide a good one")
            << item("13", "3.0", "ftp://tovik.example/x") + item("12", "2.0", "https://tovik.example/2")
            << qint64(12) << "2.0" << "https://tovik.example/2";
        // A version element outside the sparkle namespace is not read as a build.
        QTest::newRow("version elements outside the sparkle namespace do not count")
            << QByteArray("<item><link>https://tovik.example/a</link><version>12</version></item>") << qint64(-1)
            << QString() << QString();
        QTest::newRow("no items") << QByteArray() << qint64(-1) << QString() << QString();
        // The version text is cut to maxVersionLength characters: "2.0." plus maxVersionLength - 5
        // nines makes maxVersionLength - 1, and U+2026 fills the last place.
        QTest::newRow("a version text too long to show is cut")
            << item("12", "2.0." + QByteArray(500000, '9'), "https://tovik.example/2") << qint64(12)
            << QStringLiteral("2.0.") + QString(Updater::maxVersionLength - 5, QLatin1Char('9')) + QChar(0x2026)
            << "https://tovik.example/2";
        // Runs of blanks, tabs and newlines collapse into single spaces.
        QTest::newRow("a version text of several lines is shown on one")
            << item("12", "2.0\n\n  beta\t1", "https://tovik.example/2") << qint64(12) << "2.0 beta 1"
            << "https://tovik.example/2";
        // A text exactly maxVersionLength long is kept whole, with no ellipsis.
        QTest::newRow("a version text as long as can be shown is kept whole")
            << item("12", QByteArray(Updater::maxVersionLength, '7'), "https://tovik.example/2") << qint64(12)
            << QString(Updater::maxVersionLength, QLatin1Char('7')) << "https://tovik.example/2";
    }

    void itemsOfTheAppcast()
    {
        QFETCH(QByteArray, items);
        QFETCH(qint64, build);
        QFETCH(QString, version);
        QFETCH(QString, link);
        // newerRelease parses the appcast directly, with no network, against installed build 4, so
        // builds 5 and 12 count as newer.
        const std::optional<Updater::Release> release = Updater::newerRelease(appcast(items), 4);
        // A build of -1 marks rows where no release should be found.
        QCOMPARE(release.has_value(), build >= 0);
        if (!release)
            return;
        QCOMPARE(release->buildNumber, build);
        QCOMPARE(release->version, version);
        QCOMPARE(release->link, QUrl(link));
    }
};

QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"

// isValidURL, resolveLink and openLink, and the URL reading they stand on.
#include "RecordingOpener.h"
#include "TestStore.h"
#include "library/LinkAddress.h"
#include "library/LinkViewModel.h"
#include "library/UrlReference.h"
#include "platform/LinkOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class LinkAddressTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_root;

    // "$DIR" stands for the folder of test files.
    QString expand(const QString &text) const { return QString(text).replace(QLatin1String("$DIR"), m_root); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path();
        for (const char *name : {"file.txt", "a b.txt", "A.txt", "100%.txt", "ä.txt"}) {
            QFile file(m_dir.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(m_root).mkdir(QStringLiteral("sub")));
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("gone.txt")), m_dir.filePath(QStringLiteral("dangling"))));
    }

    // Each text through both rules.
    void rules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("resolved"); // the absolute text, or "-" for none
        QTest::addColumn<QString>("kind");

        const auto row = [](const char *name, const char *text, bool valid, const char *resolved, const char *kind) {
            QTest::newRow(name) << QString::fromUtf8(text) << valid << QString::fromUtf8(resolved)
                                << QString::fromLatin1(kind);
        };
        // Empty and blank texts.
        row("empty", "", false, "https://", "url");
        row("blanks", "   ", false, "https://%20%20%20", "url");
        row("line breaks", "\n\t\u2028", false, "https://%0A%09%E2%80%A8", "url");
        // Web addresses.
        row("bare domain", "example.com", false, "https://example.com", "url");
        row("bare domain with path", "example.com/page?q=1", false, "https://example.com/page?q=1", "url");
        row("https with host", "https://example.com", true, "https://example.com", "url");
        row("http with host", "http://example.com/x", true, "http://example.com/x", "url");
        // Schemes and the prefixes that resolveLink looks for are compared without regard to case.
        row("capital scheme", "HTTPS://Example.COM/Path", true, "HTTPS://Example.COM/Path", "url");
        row("capital http scheme", "Http://example.com", true, "Http://example.com", "url");
        row("ftp", "ftp://example.com/file", false, "https://ftp://example.com/file", "url");
        row("mailto", "mailto:someone@example.com", false, "https://mailto:someone@example.com", "url");
        row("scheme only", "https://", false, "https://", "url");
        row("empty host", "https:///path", false, "https:///path", "url");
        row("empty port", "https://EXAMPLE.com:/", true, "https://EXAMPLE.com:/", "url");
        row("port", "http://localhost:8080/a", true, "http://localhost:8080/a", "url");
        row("ipv6", "http://[::1]:8080/x", true, "http://[::1]:8080/x", "url");
        row("user info", "https://user:pw@example.com/", true, "https://user:pw@example.com/", "url");
        row("reg-name QUrl refuses", "https://exa mple.com", true, "https://exa%20mple.com", "url");
        row("sub-delims in host", "https://a!b$c.com", true, "https://a!b$c.com", "url");
        row("non-ascii kept encoded", "https://example.com/ä ö?q=a b#f#g", true,
            "https://example.com/%C3%A4%20%C3%B6?q=a%20b#f%23g", "url");
        row("escape kept", "https://example.com/%41%2f", true, "https://example.com/%41%2f", "url");
        row("lone percent", "https://example.com/100%", true, "https://example.com/100%25", "url");
        row("brackets in path", "https://example.com/[x]", true, "https://example.com/%5Bx%5D", "url");
        // Blanks around: isValidURL trims, resolveLink does not.
        row("blanks around web", "  https://example.com  ", true, "-", "unknown");
        row("blanks around domain", " example.com", false, "https://%20example.com", "url");
        row("blanks before path", " $DIR/file.txt", true, "file://%20$DIR/file.txt", "file");
        row("line break before path", "\n$DIR/file.txt", true, "file://%0A$DIR/file.txt", "file");
        row("blank file host", "file:// $DIR/file.txt", true, "file://%20$DIR/file.txt", "file");
        // Paths and file URLs.
        row("existing file", "$DIR/file.txt", true, "file://$DIR/file.txt", "file");
        row("existing folder", "$DIR/sub", true, "file://$DIR/sub", "file");
        row("folder with slash", "$DIR/sub/", true, "file://$DIR/sub/", "file");
        row("file with slash", "$DIR/file.txt/", true, "file://$DIR/file.txt/", "file");
        row("root", "/", true, "file:///", "file");
        row("file url", "file://$DIR/file.txt", true, "file://$DIR/file.txt", "file");
        row("file url capital scheme", "FILE://$DIR/file.txt", true, "FILE://$DIR/file.txt", "file");
        row("missing file url capital scheme", "FILE://$DIR/missing.txt", false, "https://FILE://$DIR/missing.txt",
            "url");
        row("file url localhost", "file://localhost$DIR/file.txt", true, "file://localhost$DIR/file.txt", "file");
        row("file url LOCALHOST", "file://LOCALHOST$DIR/file.txt", true, "file://LOCALHOST$DIR/file.txt", "file");
        row("missing path", "$DIR/missing.txt", false, "https://$DIR/missing.txt", "url");
        row("missing file url", "file://$DIR/missing.txt", false, "https://file://$DIR/missing.txt", "url");
        row("dangling link", "$DIR/dangling", false, "https://$DIR/dangling", "url");
        row("relative path", "sub/file.txt", false, "https://sub/file.txt", "url");
        row("home path", "~/file.txt", false, "https://~/file.txt", "url");
        // Percent-escapes in paths: decoded for the test, kept in the text.
        row("path with blank", "$DIR/a b.txt", true, "file://$DIR/a%20b.txt", "file");
        row("path escaped blank", "$DIR/a%20b.txt", true, "file://$DIR/a%20b.txt", "file");
        row("path %41", "$DIR/%41.txt", true, "file://$DIR/%41.txt", "file");
        row("path lone percent", "$DIR/100%.txt", true, "file://$DIR/100%25.txt", "file");
        row("path escaped percent", "$DIR/100%25.txt", true, "file://$DIR/100%25.txt", "file");
        row("path non-ascii", "$DIR/ä.txt", true, "file://$DIR/%C3%A4.txt", "file");
        row("path escaped non-ascii", "$DIR/%C3%A4.txt", true, "file://$DIR/%C3%A4.txt", "file");
        row("path escape not utf-8", "$DIR/%FF.txt", false, "https://$DIR/%FF.txt", "url");
        row("path query", "$DIR/file.txt?x=1", true, "file://$DIR/file.txt?x=1", "file");
        // A file candidate whose host is not local names no file.
        row("domain with slash", "example.com/", false, "https://example.com/", "url");
        row("file url other host", "file://otherhost$DIR/file.txt", false,
            "https://file://otherhost$DIR/file.txt", "url");
        row("file inside query", "https://a/?u=file://x", true, "https://a/?u=file://x", "url");
        // Texts that do not parse.
        row("bad port", "http://example.com:abc/", false, "-", "unknown");
        row("unclosed ipv6", "http://[::1/", false, "-", "unknown");
        row("bad ipv6", "http://[xyz]/", false, "-", "unknown");
        row("bad scheme", "1http://x", false, "-", "unknown");
        row("blank in scheme", "ht tp://x", false, "https://ht%20tp://x", "url");
        row("empty scheme", "://example.com", false, "https://://example.com", "url");
        row("bare domain bad port", "example.com:abc", false, "-", "unknown");
    }

    void rules()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, resolved);
        QFETCH(QString, kind);
        text = expand(text);
        QCOMPARE(LinkAddress::isValidURL(text), valid);
        const ResolvedLink link = LinkAddress::resolveLink(text);
        QCOMPARE(linkTypeText(link.type), kind);
        QCOMPARE(link.url.has_value(), resolved != QLatin1String("-"));
        if (link.url)
            QCOMPARE(link.url->absoluteString(), expand(resolved));
    }

    // The reading itself: scheme, host, path and the whole text, as written.
    void reference_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QString>("scheme"); // "-" when none
        QTest::addColumn<QString>("host");   // "-" when none
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("absolute");

        const auto row = [](const char *name, const char *text, bool parses, const char *scheme, const char *host,
                            const char *path, const char *absolute) {
            QTest::newRow(name) << QString::fromUtf8(text) << parses << QString::fromUtf8(scheme)
                                << QString::fromUtf8(host) << QString::fromUtf8(path) << QString::fromUtf8(absolute);
        };
        row("empty", "", false, "", "", "", "");
        row("web", "https://example.com/a", true, "https", "example.com", "/a", "https://example.com/a");
        row("scheme as written", "HtTp://Ex.COM", true, "HtTp", "Ex.COM", "", "HtTp://Ex.COM");
        row("host escapes decoded", "https://exa%20mple.com/", true, "https", "exa mple.com", "/",
            "https://exa%20mple.com/");
        row("file, no host", "file:///tmp/x%2Fy/", true, "file", "-", "/tmp/x/y", "file:///tmp/x%2Fy/");
        row("file, empty authority", "file://", true, "file", "-", "", "file://");
        row("no authority", "file:/tmp/x", true, "file", "-", "/tmp/x", "file:/tmp/x");
        row("relative", "a/b c", true, "-", "-", "a/b c", "a/b%20c");
        row("relative with colon later", "a/b:c", true, "-", "-", "a/b:c", "a/b:c");
        row("user info is not host", "https://u:p@h.com:1/", true, "https", "h.com", "/", "https://u:p@h.com:1/");
        row("last at", "https://a@b@c.com", true, "https", "c.com", "", "https://a%40b@c.com");
        row("ipv6 host", "http://[::1]/", true, "http", "[::1]", "/", "http://[::1]/");
        row("control characters", "https://h/\x01\x7f", true, "https", "h", "/\x01\x7f", "https://h/%01%7F");
        row("bad utf-8 path", "file:///%C3", true, "file", "-", "", "file:///%C3");
        row("slash only", "/", true, "-", "-", "/", "/");
        row("double slash path", "file:////", true, "file", "-", "/", "file:////");
        row("bad scheme", "a b:c", false, "", "", "", "");
        row("bad port", "http://h:1a/", false, "", "", "", "");
        row("text after ipv6", "http://[::1]x/", false, "", "", "", "");
    }

    void reference()
    {
        QFETCH(QString, text);
        QFETCH(bool, parses);
        QFETCH(QString, scheme);
        QFETCH(QString, host);
        QFETCH(QString, path);
        QFETCH(QString, absolute);
        const std::optional<UrlReference> url = UrlReference::parse(text);
        QCOMPARE(url.has_value(), parses);
        if (!url)
            return;
        QCOMPARE(url->hasScheme(), scheme != QLatin1String("-"));
        if (url->hasScheme())
            QCOMPARE(url->scheme(), scheme);
        QCOMPARE(url->host().value_or(QStringLiteral("-")), host);
        QCOMPARE(url->path(), path);
        QCOMPARE(url->absoluteString(), absolute);
    }

    void lonelySurrogateIsEncodedAsReplacement()
    {
        const QString text = QStringLiteral("https://h/") + QChar(0xD800);
        QCOMPARE(UrlReference::parse(text)->absoluteString(), QStringLiteral("https://h/%EF%BF%BD"));
    }

    void viewModelUsesTheRules()
    {
        TestStore store;
        LinkViewModel links(store.queue());
        QVERIFY(links.isValidURL(m_root));
        QVERIFY(!links.isValidURL(QStringLiteral("example.com")));
        const ResolvedLink resolved = links.resolveLink(QStringLiteral("example.com"));
        QCOMPARE(resolved.type, LinkType::url);
        QCOMPARE(resolved.url->absoluteString(), QStringLiteral("https://example.com"));
    }

    void openLink_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("revealed");

        QTest::newRow("web address") << "https://example.com/a b"
                                     << QStringList{"URL: https://example.com/a b",
                                                    "Enriched: Optional(https://example.com/a%20b) url"}
                                     << QStringList{"https://example.com/a%20b"} << QStringList{};
        QTest::newRow("http keeps its scheme") << "http://Example.com"
                                               << QStringList{"URL: http://Example.com",
                                                              "Enriched: Optional(http://Example.com) url"}
                                               << QStringList{"http://Example.com"} << QStringList{};
        QTest::newRow("capital scheme") << "HTTPS://Example.COM/Path"
                                        << QStringList{"URL: HTTPS://Example.COM/Path",
                                                       "Enriched: Optional(HTTPS://Example.COM/Path) url"}
                                        << QStringList{"HTTPS://Example.COM/Path"} << QStringList{};
        // Hosts that QUrl refuses reach the desktop as the encoded text, never as an empty address.
        QTest::newRow("sub-delims in host") << "https://a!b$c.com/x"
                                            << QStringList{"URL: https://a!b$c.com/x",
                                                           "Enriched: Optional(https://a!b$c.com/x) url"}
                                            << QStringList{"https://a!b$c.com/x"} << QStringList{};
        QTest::newRow("blank in host") << "https://exa mple.com"
                                       << QStringList{"URL: https://exa mple.com",
                                                      "Enriched: Optional(https://exa%20mple.com) url"}
                                       << QStringList{"https://exa%20mple.com"} << QStringList{};
        QTest::newRow("path") << "$DIR/a b.txt"
                              << QStringList{"URL: $DIR/a b.txt", "Enriched: Optional(file://$DIR/a%20b.txt) file"}
                              << QStringList{} << QStringList{"$DIR/a b.txt"};
        QTest::newRow("blank before path") << " $DIR/a b.txt"
                                           << QStringList{"URL:  $DIR/a b.txt",
                                                          "Enriched: Optional(file://%20$DIR/a%20b.txt) file"}
                                           << QStringList{} << QStringList{"$DIR/a b.txt"};
        QTest::newRow("folder url") << "file://$DIR/sub/"
                                    << QStringList{"URL: file://$DIR/sub/", "Enriched: Optional(file://$DIR/sub/) file"}
                                    << QStringList{} << QStringList{"$DIR/sub"};
        QTest::newRow("refused") << "example.com" << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("missing file") << "$DIR/missing" << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("valid but unknown") << "  https://example.com "
                                           << QStringList{"URL:   https://example.com ", "Enriched: nil unknown"}
                                           << QStringList{} << QStringList{};
    }

    void openLink()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, revealed);
        TestStore store;
        RecordingOpener opener;
        LinkViewModel links(store.queue(), &opener);
        CapturedOutput out;
        links.openLink(expand(text));
        for (QString &line : lines)
            line = expand(line);
        for (QString &path : revealed)
            path = expand(path);
        QCOMPARE(out.lines, lines);
        QCOMPARE(opener.opened, opened);
        QCOMPARE(opener.revealed, revealed);
    }
};

QTEST_GUILESS_MAIN(LinkAddressTest)
#include "tst_linkaddress.moc"

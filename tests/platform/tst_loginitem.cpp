// The login item as an XDG autostart entry: its status from what the autostart folder holds,
// the entry it writes, and the program path quoted as the Exec key needs it.

#include "TestFiles.h"
#include "platform/LoginItem.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The value of a key in the [Desktop Entry] group, with the string escapes undone.
QString entryValue(const QByteArray &entry, const QString &key)
{
    for (const QByteArray &line : entry.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (!text.startsWith(key + QLatin1Char('=')))
            continue;
        const QString raw = text.mid(key.size() + 1);
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw.at(i) == QLatin1Char('\\') && i + 1 < raw.size()) {
                const QChar next = raw.at(++i);
                value += next == QLatin1Char('n') ? QChar('\n') : next == QLatin1Char('t') ? QChar('\t') : next;
            } else {
                value += raw.at(i);
            }
        }
        return value;
    }
    return {};
}

// The Exec value back into its one argument, as a desktop environment parses it.
QString execProgram(const QString &exec)
{
    if (!exec.startsWith(QLatin1Char('"')) || !exec.endsWith(QLatin1Char('"')))
        return {};
    QString program;
    for (qsizetype i = 1; i < exec.size() - 1; ++i) {
        QChar c = exec.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            return {}; // unescaped reserved character
        if (c == QLatin1Char('\\'))
            c = exec.at(++i);
        else if (c == QLatin1Char('%') && exec.at(++i) != QLatin1Char('%'))
            return {}; // a field code
        program += c;
    }
    return program;
}

} // namespace

class TestLoginItem : public QObject
{
    Q_OBJECT

private slots:
    void status_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<int>("expected");

        const QByteArray head = "[Desktop Entry]\nType=Application\nExec=tovik\n";
        QTest::newRow("no entry") << QByteArray() << int(LoginItem::Status::notRegistered);
        QTest::newRow("entry") << head << int(LoginItem::Status::enabled);
        QTest::newRow("empty entry file") << QByteArray("\n") << int(LoginItem::Status::enabled);
        QTest::newRow("Hidden=true") << head + "Hidden=true\n" << int(LoginItem::Status::requiresApproval);
        QTest::newRow("GNOME switch off")
            << head + "X-GNOME-Autostart-enabled=false\n" << int(LoginItem::Status::requiresApproval);
        QTest::newRow("GNOME switch on") << head + "X-GNOME-Autostart-enabled=true\n" << int(LoginItem::Status::enabled);
        QTest::newRow("blanks around the equals sign")
            << head + "Hidden = true\n" << int(LoginItem::Status::requiresApproval);
        QTest::newRow("in another group")
            << head + "[Desktop Action New]\nHidden=true\n" << int(LoginItem::Status::enabled);
    }

    void status()
    {
        QFETCH(QByteArray, entry);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const LoginItem item(dir.filePath("autostart"), QCoreApplication::applicationFilePath());
        if (!entry.isEmpty())
            TestFiles::write(item.entryPath(), entry);
        QCOMPARE(int(item.status()), expected);
    }

    void anUnknownProgramIsNotFound_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("empty") << QString();
        QTest::newRow("relative") << QStringLiteral("tovik");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/tovik");
        QTest::newRow("a folder") << QStringLiteral("/tmp");
    }

    void anUnknownProgramIsNotFound()
    {
        QFETCH(QString, program);
        QTemporaryDir dir;
        const LoginItem item(dir.filePath("autostart"), program);
        QCOMPARE(item.status(), LoginItem::Status::notFound);
        TestFiles::write(item.entryPath(), "[Desktop Entry]\n");
        QCOMPARE(item.status(), LoginItem::Status::notFound);
    }

    void registeringWritesAnEntryThatStartsTheProgram()
    {
        QTemporaryDir dir;
        const QString program = QCoreApplication::applicationFilePath();
        const LoginItem item(dir.filePath("config/autostart"), program);
        QCOMPARE(item.registerApp(), std::nullopt);
        QCOMPARE(item.entryPath(), dir.filePath("config/autostart/tovik.desktop"));
        QCOMPARE(item.status(), LoginItem::Status::enabled);

        const QByteArray entry = TestFiles::read(item.entryPath());
        QVERIFY(entry.startsWith("[Desktop Entry]\n"));
        QCOMPARE(entryValue(entry, "Type"), QStringLiteral("Application"));
        QCOMPARE(entryValue(entry, "Name"), QStringLiteral("Tovik"));
        QCOMPARE(entryValue(entry, "Icon"), QStringLiteral("tovik"));
        QCOMPARE(execProgram(entryValue(entry, "Exec")), program);
        // Qt's own reader agrees on the group and the keys.
        QSettings settings(item.entryPath(), QSettings::IniFormat);
        QCOMPARE(settings.value("Desktop Entry/Type").toString(), QStringLiteral("Application"));
        QCOMPARE(settings.value("Desktop Entry/X-GNOME-Autostart-enabled").toString(), QStringLiteral("true"));
    }

    void registeringReplacesTheWholeFile()
    {
        QTemporaryDir dir;
        const LoginItem item(dir.filePath("autostart"), QCoreApplication::applicationFilePath());
        TestFiles::write(item.entryPath(), QByteArray("[Desktop Entry]\nExec=/old/path\n").repeated(100));
        QCOMPARE(item.registerApp(), std::nullopt);
        QCOMPARE(TestFiles::read(item.entryPath()), LoginItem::entry(QCoreApplication::applicationFilePath()));
        // Nothing of the atomic write is left behind.
        QCOMPARE(QDir(dir.filePath("autostart")).entryList(QDir::Files | QDir::Hidden), QStringList{"tovik.desktop"});
    }

    void aFailedRegistrationGivesItsReason()
    {
        QTemporaryDir dir;
        TestFiles::write(dir.filePath("autostart"), "a file where the folder should be");
        const LoginItem item(dir.filePath("autostart"), QCoreApplication::applicationFilePath());
        const std::optional<QString> failure = item.registerApp();
        QVERIFY(failure);
        QVERIFY(!failure->isEmpty());
        QCOMPARE(TestFiles::read(dir.filePath("autostart")), QByteArray("a file where the folder should be"));
    }

    void theProgramPathIsQuoted_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << QStringLiteral("/usr/bin/tovik") << QStringLiteral("\"/usr/bin/tovik\"");
        QTest::newRow("blank") << QStringLiteral("/home/a b/tovik") << QStringLiteral("\"/home/a b/tovik\"");
        QTest::newRow("quote") << QStringLiteral("/x/\"q\"/tovik") << QStringLiteral("\"/x/\\\\\"q\\\\\"/tovik\"");
        QTest::newRow("dollar and backtick")
            << QStringLiteral("/x/$HOME/`id`") << QStringLiteral("\"/x/\\\\$HOME/\\\\`id\\\\`\"");
        QTest::newRow("backslash") << QStringLiteral("/x/a\\b") << QStringLiteral("\"/x/a\\\\\\\\b\"");
        QTest::newRow("percent") << QStringLiteral("/x/100%u") << QStringLiteral("\"/x/100%%u\"");
        QTest::newRow("line feed") << QStringLiteral("/x/a\nb") << QStringLiteral("\"/x/a\\nb\"");
        QTest::newRow("semicolon and ampersand") << QStringLiteral("/x/a;b&c") << QStringLiteral("\"/x/a;b&c\"");
    }

    void theProgramPathIsQuoted()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(LoginItem::execArgument(program), exec);
        const QByteArray entry = LoginItem::entry(program);
        QCOMPARE(execProgram(entryValue(entry, "Exec")), program);
        // One line per key: a line feed in the path cannot start a key of its own.
        QCOMPARE(entry.count('\n'), LoginItem::entry(QStringLiteral("/x")).count('\n'));
    }
};

QTEST_GUILESS_MAIN(TestLoginItem)
#include "tst_loginitem.moc"

// The login item as an XDG autostart entry: its status from what the autostart folder holds,
// the entry it writes, and the program path quoted as the Exec key needs it.

#include "ProgramNotUtf8.h"
#include "TestFiles.h"
#include "platform/LoginItem.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace {

// The value of a key in the [Desktop Entry] group, with the string escapes undone.
QString entryValue(const QByteArray &entry, const QString &key)
{
    // Takes the first line that begins with the key and an equals sign, whatever group it is in;
    // gives an empty string when no line matches.
    for (const QByteArray &line : entry.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (!text.startsWith(key + QLatin1Char('=')))
            continue;
        const QString raw = text.mid(key.size() + 1);
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // A backslash at the very end of the value has nothing to escape and is kept as it is.
            if (raw.at(i) == QLatin1Char('\\') && i + 1 < raw.size()) {
                const QChar next = raw.at(++i);
                // \n and \t become a line feed and a tab; any other escaped character stands for
                // itself, so "\\\\" gives one backslash.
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
    // The whole value must be one quoted argument; anything else, such as an unquoted path, gives
    // an empty string.
    if (!exec.startsWith(QLatin1Char('"')) || !exec.endsWith(QLatin1Char('"')))
        return {};
    QString program;
    // Walks between the outer quotes. Example: the entry text "/x/\\\"q\\\"/tovik", after
    // entryValue, reads "/x/\"q\"/tovik" here, and the result is /x/"q"/tovik.
    for (qsizetype i = 1; i < exec.size() - 1; ++i) {
        QChar c = exec.at(i);
        // Inside quotes, a quote, a backtick or a dollar must be escaped with a backslash.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            return {}; // unescaped reserved character
        // A backslash takes the next character literally.
        if (c == QLatin1Char('\\'))
            c = exec.at(++i);
        else if (c == QLatin1Char('%') && exec.at(++i) != QLatin1Char('%'))
            return {}; // a field code
        program += c;
    }
    return program;
}

// When this variable is set, main runs as a child process that prints its own login item's status
// instead of running the tests.
const char reportVariable[] = "TOVIK_TEST_LOGIN_ITEM_REPORT";

} // namespace

class TestLoginItem : public QObject
{
    Q_OBJECT

private slots:
    void status_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<int>("expected");

        // $PROGRAM stands for this program's path as the Exec key holds it, $LINK for a
        // symbolic link to this program.
        const QByteArray head = "[Desktop Entry]\nType=Application\nExec=$PROGRAM\n";
        const QByteArray elsewhere = "[Desktop Entry]\nType=Application\nExec=/elsewhere/tovik\n";
        const int notRegistered = int(LoginItem::Status::notRegistered);
        const int enabled = int(LoginItem::Status::enabled);
        const int requiresApproval = int(LoginItem::Status::requiresApproval);
        QTest::newRow("no entry") << "none" << QByteArray() << notRegistered;
        QTest::newRow("entry") << "file" << head << enabled;
        // The Exec key's first word, unquoted and followed by arguments, still counts as this
        // program.
        QTest::newRow("unquoted path, arguments after it")
            << "file" << QByteArray("[Desktop Entry]\nExec=$RAW --from-login %u\n") << enabled;
        // The Exec path is a symbolic link to the program, and that link is expected to count as
        // this program.
        QTest::newRow("a link to the program") << "file" << QByteArray("[Desktop Entry]\nExec=\"$LINK\"\n") << enabled;
        QTest::newRow("another program") << "file" << elsewhere << notRegistered;
        // A relative name that cannot be found on PATH is not taken to be this program.
        QTest::newRow("a bare name not on the PATH") << "file" << QByteArray("[Desktop Entry]\nExec=tovik\n")
                                                     << notRegistered;
        QTest::newRow("no Exec") << "file" << QByteArray("[Desktop Entry]\nType=Application\n") << notRegistered;
        QTest::newRow("empty entry file") << "file" << QByteArray("\n") << notRegistered;
        // Only Exec in the [Desktop Entry] group counts; one in an action group does not.
        QTest::newRow("Exec only in another group")
            << "file" << QByteArray("[Desktop Entry]\nType=Application\n[Desktop Action New]\nExec=$PROGRAM\n")
            << notRegistered;
        // A switched-off entry gives requiresApproval even though its Exec names another program.
        QTest::newRow("Hidden=true") << "file" << elsewhere + "Hidden=true\n" << requiresApproval;
        QTest::newRow("GNOME switch off") << "file" << elsewhere + "X-GNOME-Autostart-enabled=false\n"
                                          << requiresApproval;
        QTest::newRow("GNOME switch on") << "file" << head + "X-GNOME-Autostart-enabled=true\n" << enabled;
        // Blanks around the equals sign are accepted, so this Hidden key still switches the entry
        // off.
        QTest::newRow("blanks around the equals sign") << "file" << head + "Hidden = true\n" << requiresApproval;
        // Hidden in a group other than [Desktop Entry] is ignored, so the entry stays enabled.
        QTest::newRow("in another group") << "file" << head + "[Desktop Action New]\nHidden=true\n" << enabled;
        QTest::newRow("a folder") << "folder" << QByteArray() << notRegistered;
        // An entry of this program reached through a symbolic link is not counted as registered;
        // the next row shows that a switched-off entry behind a link still gives requiresApproval.
        QTest::newRow("a link to an entry of this program") << "link" << head << notRegistered;
        QTest::newRow("a link to an entry switched off") << "link" << head + "Hidden=true\n" << requiresApproval;
        QTest::newRow("a link to nothing") << "dangling link" << QByteArray() << notRegistered;
        // A named pipe in place of the entry gives notRegistered.
        QTest::newRow("a named pipe") << "pipe" << QByteArray() << notRegistered;
    }

    void status()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, entry);
        QFETCH(int, expected);
        QTemporaryDir dir;
        // The program whose entry is judged is this test binary, and the link points to it.
        const QString program = QCoreApplication::applicationFilePath();
        const QString link = dir.filePath("bin/tovik");
        QVERIFY(QDir().mkpath(dir.filePath("bin")));
        QVERIFY(QFile::link(program, link));
        // $PROGRAM takes the quoted form that LoginItem itself writes, $RAW the bare path, and
        // $LINK the link's path.
        entry.replace("$PROGRAM", LoginItem::execArgument(program).toUtf8());
        entry.replace("$RAW", program.toUtf8());
        entry.replace("$LINK", link.toUtf8());
        const LoginItem item(dir.filePath("autostart"), program);
        // Puts an object of the row's kind at the entry path ("none" puts nothing there), holding
        // the entry text where the kind uses it.
        QVERIFY(TestFiles::place(item.entryPath(), kind, entry));
        QCOMPARE(int(item.status()), expected);
    }

    // Where the entry cannot be written without harm, nothing is written: no file through a
    // link, none over a folder or a pipe.
    void nothingIsWrittenInPlaceOfARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link to an entry") << "link";
        QTest::newRow("a link to nothing") << "dangling link";
        QTest::newRow("a named pipe") << "pipe";
    }

    void nothingIsWrittenInPlaceOfARegularFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const LoginItem item(dir.filePath("autostart"), QCoreApplication::applicationFilePath());
        const QByteArray stale = "[Desktop Entry]\nExec=/elsewhere/tovik\n";
        QVERIFY(TestFiles::place(item.entryPath(), kind, stale));
        // registerApp gives a reason text on failure and an empty optional on success.
        const std::optional<QString> failure = item.registerApp();
        QVERIFY(failure);
        // The reason names the entry path that blocked the write.
        QVERIFY2(failure->contains(item.entryPath()), qPrintable(*failure));
        const QFileInfo info(item.entryPath());
        // The object found at the entry path is still the same kind: a link stays a link, a folder
        // stays a folder.
        QCOMPARE(info.isSymLink(), kind.endsWith(QLatin1String("link")));
        QCOMPARE(info.isDir(), kind == QLatin1String("folder"));
        // A link's target still holds the stale entry unchanged; for every other kind the target
        // reads as empty, so nothing was written through a dangling link.
        QCOMPARE(TestFiles::read(dir.filePath("target")), kind == QLatin1String("link") ? stale : QByteArray());
        // Only the blocking object is left in the folder, so no temporary file remains beside it.
        QCOMPARE(QDir(dir.filePath("autostart")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"tovik.desktop"});
    }

    // The entry written for a program is found again as its own, whatever the path holds.
    void aWrittenEntryIsFoundAgain_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("tovik");
        QTest::newRow("blank") << QStringLiteral("my programs/tovik");
        QTest::newRow("quote, dollar, backtick") << QStringLiteral("x\"q$HOME`id`/tovik");
        QTest::newRow("backslash") << QStringLiteral("a\\b/tovik");
        QTest::newRow("percent") << QStringLiteral("100%u/tovik");
        QTest::newRow("not ASCII") << QStringLiteral("Программы/tovik");
    }

    void aWrittenEntryIsFoundAgain()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString program = dir.filePath(name);
        // A tiny shell script stands in as the program, so the path names an existing, executable
        // file.
        TestFiles::write(program, "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const LoginItem item(dir.filePath("autostart"), program);
        // The status goes from notRegistered to enabled across one registerApp, so the Exec value
        // written for any of these names is read back as this program.
        QCOMPARE(item.status(), LoginItem::Status::notRegistered);
        QCOMPARE(item.registerApp(), std::nullopt);
        QCOMPARE(item.status(), LoginItem::Status::enabled);
    }

    // A path that is not UTF-8 cannot be written into an entry, which is UTF-8 text: a failure
    // to report, not a program that is missing.
    void aProgramPathThatIsNotUtf8CannotBeRegistered()
    {
        QTemporaryDir dir;
        // Creates a program in the folder whose file name is not valid UTF-8.
        const ProgramNotUtf8 program(dir.path());
        QVERIFY(!program.fileName().isEmpty());
        const LoginItem item(dir.filePath("autostart"), program.fileName());
        // The file exists, so the status is notRegistered rather than notFound.
        QCOMPARE(item.status(), LoginItem::Status::notRegistered);
        const std::optional<QString> failure = item.registerApp();
        QVERIFY(failure);
        QVERIFY2(failure->contains(QLatin1String("UTF-8")), qPrintable(*failure));
        // The failure comes before anything is created: not even the autostart folder exists.
        QVERIFY(!QFileInfo::exists(dir.filePath("autostart")));
    }

    // The running program's own path is read as the file system holds it: started from a
    // folder whose name is not UTF-8, registering fails with a reason.
    void theRunningProgramFromAFolderNotUtf8IsReported()
    {
        QTemporaryDir dir;
        const ProgramNotUtf8 program(dir.path());
        // This test program in its place.
        QVERIFY(program.copyFrom(QFile::encodeName(QCoreApplication::applicationFilePath())));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The report variable switches the child into the report branch of main, and
        // XDG_CONFIG_HOME points it at a folder inside the temporary folder.
        environment.insert(QLatin1String(reportVariable), QStringLiteral("1"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath("config"));
        child.setProcessEnvironment(environment);
        // Qt cannot name that file: the shell finds it in the only folder there.
        child.setWorkingDirectory(dir.path());
        // exec replaces the shell, so the output read back is the child's own.
        child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec ./*/tovik")});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray report = child.readAllStandardOutput();
        // The child prints its status first, then the failure line, because it registers only when
        // not registered.
        QVERIFY2(report.startsWith("notRegistered\nfailure: "), report.constData());
        QVERIFY(report.contains("UTF-8"));
        // No entry was left where the child's autostart folder would be.
        QVERIFY(!QFileInfo::exists(dir.filePath("config/autostart/tovik.desktop")));
    }

    void anUnknownProgramIsNotFound_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("empty") << QString();
        QTest::newRow("relative") << QStringLiteral("tovik");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/tovik");
        // An existing folder is not a program either.
        QTest::newRow("a folder") << QStringLiteral("/tmp");
    }

    void anUnknownProgramIsNotFound()
    {
        QFETCH(QString, program);
        QTemporaryDir dir;
        const LoginItem item(dir.filePath("autostart"), program);
        // An empty, relative, missing or folder path gives notFound with or without an entry file
        // present.
        QCOMPARE(item.status(), LoginItem::Status::notFound);
        TestFiles::write(item.entryPath(), "[Desktop Entry]\n");
        QCOMPARE(item.status(), LoginItem::Status::notFound);
    }

    void registeringWritesAnEntryThatStartsTheProgram()
    {
        QTemporaryDir dir;
        const QString program = QCoreApplication::applicationFilePath();
        // The autostart folder is two levels deep and neither level exists yet: registering
        // creates both.
        const LoginItem item(dir.filePath("config/autostart"), program);
        QCOMPARE(item.registerApp(), std::nullopt);
        QCOMPARE(item.entryPath(), dir.filePath("config/autostart/tovik.desktop"));
        QCOMPARE(item.status(), LoginItem::Status::enabled);

        const QByteArray entry = TestFiles::read(item.entryPath());
        QVERIFY(entry.startsWith("[Desktop Entry]\n"));
        QCOMPARE(entryValue(entry, "Type"), QStringLiteral("Application"));
        QCOMPARE(entryValue(entry, "Name"), QStringLiteral("Tovik"));
        QCOMPARE(entryValue(entry, "Icon"), QStringLiteral("tovik"));
        // The Exec value, with both levels of escaping undone, gives back exactly the program
        // path.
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
        // The old file is a hundred times the length of a plain entry, so any leftover tail would
        // show in the comparison below.
        TestFiles::write(item.entryPath(), QByteArray("[Desktop Entry]\nExec=/old/path\n").repeated(100));
        QCOMPARE(item.registerApp(), std::nullopt);
        // The file now holds exactly the text LoginItem::entry builds for this program.
        QCOMPARE(TestFiles::read(item.entryPath()), LoginItem::entry(QCoreApplication::applicationFilePath()));
        // Nothing of the atomic write is left behind.
        QCOMPARE(QDir(dir.filePath("autostart")).entryList(QDir::Files | QDir::Hidden), QStringList{"tovik.desktop"});
    }

    void aFailedRegistrationGivesItsReason()
    {
        QTemporaryDir dir;
        // A regular file stands where the autostart folder has to be, so the folder cannot be
        // created.
        TestFiles::write(dir.filePath("autostart"), "a file where the folder should be");
        const LoginItem item(dir.filePath("autostart"), QCoreApplication::applicationFilePath());
        const std::optional<QString> failure = item.registerApp();
        QVERIFY(failure);
        QVERIFY(!failure->isEmpty());
        // The file in the way is left untouched.
        QCOMPARE(TestFiles::read(dir.filePath("autostart")), QByteArray("a file where the folder should be"));
    }

    void theProgramPathIsQuoted_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << QStringLiteral("/usr/bin/tovik") << QStringLiteral("\"/usr/bin/tovik\"");
        QTest::newRow("blank") << QStringLiteral("/home/a b/tovik") << QStringLiteral("\"/home/a b/tovik\"");
        // The quote gets a backslash for the Exec key, and that backslash is doubled again by the
        // string escaping, so " becomes four characters: two backslashes, a backslash before the
        // quote... in the C++ literal, \\\\\" reads as \\" in the entry text.
        QTest::newRow("quote") << QStringLiteral("/x/\"q\"/tovik") << QStringLiteral("\"/x/\\\\\"q\\\\\"/tovik\"");
        QTest::newRow("dollar and backtick")
            << QStringLiteral("/x/$HOME/`id`") << QStringLiteral("\"/x/\\\\$HOME/\\\\`id\\\\`\"");
        // One backslash in the path becomes four in the entry text: two for the Exec key, each
        // doubled by the string escaping.
        QTest::newRow("backslash") << QStringLiteral("/x/a\\b") << QStringLiteral("\"/x/a\\\\\\\\b\"");
        // A percent sign is doubled so "%u" is not read as a field code.
        QTest::newRow("percent") << QStringLiteral("/x/100%u") << QStringLiteral("\"/x/100%%u\"");
        // A line feed is written as the two characters backslash and n.
        QTest::newRow("line feed") << QStringLiteral("/x/a\nb") << QStringLiteral("\"/x/a\\nb\"");
        // Semicolons and ampersands need no escaping inside the quotes.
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

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // As a child: what the login item of this very program says.
    if (qEnvironmentVariableIsSet(reportVariable)) {
        // A LoginItem with no arguments judges the running program, here the copy whose folder
        // name is not UTF-8.
        const LoginItem item;
        // Indexed by the Status value, so the names must follow the enum's order.
        const char *const names[] = {"notRegistered", "enabled", "requiresApproval", "notFound"};
        std::printf("%s\n", names[int(item.status())]);
        // Registers only when not registered, so the report has a failure line only in that case.
        if (item.status() == LoginItem::Status::notRegistered) {
            const std::optional<QString> failure = item.registerApp();
            std::printf("failure: %s\n", failure ? qPrintable(*failure) : "none");
        }
        // The child returns before QTest runs, so no tests run in it.
        return 0;
    }
    TestLoginItem test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_loginitem.moc"

// An import killed half-way: the store stays whole and holds the file's first links, in order.

#include "TestStore.h"
#include "ThisProgram.h"
#include "interface/Environment.h"
#include "interface/LinkImport.h"
#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"

#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <csignal>
#include <cstdlib>

namespace {

// Set in a child run of this program: it imports importedLinks links into the store in the
// folder named by the variable and kills itself once killAfter of them were stored.
constexpr const char *killedImportChild = "TOVIK_TEST_KILLED_IMPORT_FOLDER";
constexpr int importedLinks = 6000;
constexpr int killAfter = 3100;

QString linkLabel(int i)
{
    return QStringLiteral("Link %1").arg(i);
}

// Kills the process, with nothing closed or flushed, at the given "link_created".
class KillingSink : public UsageEvents::Sink
{
public:
    void record(const QString &name) override
    {
        if (name == QLatin1String("link_created") && ++m_created == killAfter)
            std::raise(SIGKILL);
    }

private:
    int m_created = 0;
};

[[noreturn]] void runKilledImport(const QString &folder)
{
    CapturedOutput quiet;
    DatabaseService service(folder);
    QSettings settings(QDir(folder).filePath(QStringLiteral("tovik.conf")), QSettings::IniFormat);
    LinkViewModel links(service.dbQueue());
    CategoryViewModel categories(service.dbQueue(), &settings);
    ToastCenter toasts;
    categories.fetchCategories();
    const CategoryItem home = categories.categories().first();
    CsvImportSuccess imported{{}, categories.categories()};
    for (int i = 0; i < importedLinks; ++i)
        imported.links.append(LinkItem{QUuid::createUuid(), linkLabel(i), QStringLiteral("https://example.com/%1").arg(i),
                                       home.id, QDateTime::currentDateTimeUtc(), home});
    KillingSink sink;
    UsageEvents::setSink(&sink);
    LinkImport::complete(Environment{&links, &categories, nullptr, &toasts}, imported);
    std::_Exit(4);
}

} // namespace

class LinkImportDurabilityTest : public QObject
{
    Q_OBJECT

private slots:
    void killedImportLeavesTheFirstLinks()
    {
        QTemporaryDir dir;
        QProcess child;
        startThisProgram(child, {{QLatin1String(killedImportChild), dir.path()}});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        CapturedOutput out;
        DatabaseService service(dir.path());
        QCOMPARE(service.dbQueue()->unmanaged([](SQLite::Database &db) {
            return db.execAndGet("PRAGMA integrity_check").getString();
        }),
                 std::string("ok"));
        LinkViewModel links(service.dbQueue());
        links.fetchLinks();
        // Some were committed, not those after the kill.
        QVERIFY(!links.links().isEmpty());
        QVERIFY(links.links().size() < killAfter);
        for (qsizetype i = 0; i < links.links().size(); ++i)
            QCOMPARE(links.links().at(i).label, linkLabel(int(i)));
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(killedImportChild)) {
        QCoreApplication app(argc, argv);
        runKilledImport(qEnvironmentVariable(killedImportChild));
    }
    QCoreApplication app(argc, argv);
    LinkImportDurabilityTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_linkimportdurability.moc"

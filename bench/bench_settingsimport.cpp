// The settings screen's CSV import end to end, as a press of "Import CSV" runs it once the file
// is picked: from the file's path through reading and checking, the new categories, one write
// per link (committed in batches) and the usage events, to the last link stored, the list re-read
// and the usage log written out. The store holds 10,000 links in ten categories before each import; the file's
// rows name those ten categories and ten new ones. Rows: 2,500 to 100,000, for the growth.
// A floor does the link writes the barest way; a last case gives every row a category of its own.
// BM_SettingsImportIntoEmpty imports into an empty library, as a user's first import does.
#include "BenchmarkMain.h"
#include "CsvSample.h"
#include "ScriptedPicker.h"
#include "TestStore.h"
#include "interface/Environment.h"
#include "interface/LinkImport.h"
#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"
#include "library/RecordAccess.h"
#include "library/StoredValue.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int storedLinks = 10000;

// A closed store file holding the given number of links in the sample's ten categories.
QString makeTemplateStore(const QTemporaryDir &dir, int storedLinks)
{
    TestStore store;
    store.queue()->write([storedLinks](SQLite::Database &db) {
        const QList<CategoryItem> categories = CsvSample::existingCategories();
        for (const CategoryItem &category : categories)
            RecordAccess::insert(db, category);
        for (int i = 0; i < storedLinks; ++i) {
            const CategoryItem &category = categories[i % categories.size()];
            RecordAccess::insert(db, LinkItem{QUuid::createUuid(), QStringLiteral("Stored %1").arg(i),
                                              QStringLiteral("https://stored.example.com/%1").arg(i), category.id,
                                              QDateTime::currentDateTimeUtc(), std::nullopt});
        }
    });
    store.service.reset();
    const QString path = dir.filePath(QStringLiteral("template.sqlite"));
    QFile::copy(QDir(store.folder()).filePath(QStringLiteral("db.sqlite")), path);
    return path;
}

QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("links.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

// One store, view models and toast state, as the application has them when the settings
// window is shown: categories and links read.
struct Application
{
    explicit Application(const QString &templatePath, const QString &csvPath)
    {
        picker.answer = csvPath;
        QFile::copy(templatePath, dir.filePath(QStringLiteral("db.sqlite")));
        {
            CapturedOutput quiet;
            service = std::make_unique<DatabaseService>(dir.path());
        }
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("tovik.conf")), QSettings::IniFormat);
        UsageEvents::configure(dir.path());
        links = std::make_unique<LinkViewModel>(service->dbQueue(), nullptr, &picker);
        categories = std::make_unique<CategoryViewModel>(service->dbQueue(), settings.get());
        categories->fetchCategories();
        links->fetchLinks();
    }
    ~Application() { UsageEvents::setSink(nullptr); }

    Environment environment() { return {links.get(), categories.get(), nullptr, &toasts}; }

    QTemporaryDir dir;
    ScriptedPicker picker;
    std::unique_ptr<DatabaseService> service;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<LinkViewModel> links;
    std::unique_ptr<CategoryViewModel> categories;
    ToastCenter toasts;
};

// Times one import per iteration, run by import(path, application) on a fresh copy of a store
// of stored links, from the file's path to the usage log written out; checks that every row
// was stored.
template<typename Import>
void importIntoStore(benchmark::State &state, int stored, int categoryLabels, Import import)
{
    const int rows = int(state.range(0));
    QTemporaryDir files;
    const QString templatePath = makeTemplateStore(files, stored);
    const QString csvPath = writeFile(files, CsvSample::file(rows, false, categoryLabels));
    if (csvPath.isEmpty()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto application = std::make_unique<Application>(templatePath, csvPath);
        state.ResumeTiming();

        import(csvPath, *application);
        UsageEvents::flush();

        state.PauseTiming();
        if (application->links->links().size() != stored + rows) {
            state.SkipWithError("not every link was stored");
            return;
        }
        application.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(rows);
    state.SetItemsProcessed(state.iterations() * rows);
}

// What a press of "Import CSV" runs once the dialog has given the file.
void pressImport(const QString &, Application &application)
{
    LinkImport::start(application.environment());
    // The import and its completion run in the next turn of the event loop.
    QCoreApplication::processEvents();
}

void BM_SettingsImport(benchmark::State &state)
{
    importIntoStore(state, storedLinks, 20, pressImport);
}

void BM_SettingsImportIntoEmpty(benchmark::State &state)
{
    importIntoStore(state, 0, 20, pressImport);
}

void check(int code, int expected, sqlite3 *db)
{
    if (code != expected) {
        std::fprintf(stderr, "sqlite3: %s\n", sqlite3_errmsg(db));
        std::exit(EXIT_FAILURE);
    }
}

void bindBytes(sqlite3_stmt *statement, int index, const QByteArray &bytes, bool blob)
{
    if (blob)
        sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// The link writes the barest way, as the import makes them: each link's insert under a savepoint
// of its own, committed a batch of 2,000 links at a time; BEGIN IMMEDIATE, SAVEPOINT, the insert,
// RELEASE and COMMIT each prepared once and stepped through the C interface, the same two usage
// events around the insert.
void bareWrites(sqlite3 *db, const QList<LinkItem> &links)
{
    constexpr qsizetype batchSize = 2000;
    sqlite3_stmt *begin = nullptr;
    sqlite3_stmt *savepoint = nullptr;
    sqlite3_stmt *insert = nullptr;
    sqlite3_stmt *release = nullptr;
    sqlite3_stmt *commit = nullptr;
    check(sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr), SQLITE_OK, db);
    check(sqlite3_prepare_v2(db, "SAVEPOINT link", -1, &savepoint, nullptr), SQLITE_OK, db);
    check(sqlite3_prepare_v2(db, "INSERT INTO linkItem (id, label, url, categoryId, createdAt) VALUES (?, ?, ?, ?, ?)",
                             -1, &insert, nullptr),
          SQLITE_OK, db);
    check(sqlite3_prepare_v2(db, "RELEASE link", -1, &release, nullptr), SQLITE_OK, db);
    check(sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr), SQLITE_OK, db);
    const auto step = [db](sqlite3_stmt *statement) {
        check(sqlite3_step(statement), SQLITE_DONE, db);
        sqlite3_reset(statement);
    };
    for (qsizetype i = 0; i < links.size(); ++i) {
        const LinkItem &link = links[i];
        UsageEvents::log(QStringLiteral("add_link_button_tapped"));
        if (i % batchSize == 0)
            step(begin);
        step(savepoint);
        bindBytes(insert, 1, QUuid::createUuid().toRfc4122(), true);
        bindBytes(insert, 2, link.label.toUtf8(), false);
        bindBytes(insert, 3, link.url.toUtf8(), false);
        bindBytes(insert, 4, link.categoryId.toRfc4122(), true);
        bindBytes(insert, 5, StoredValue::dateText(QDateTime::currentDateTimeUtc()).toUtf8(), false);
        step(insert);
        UsageEvents::log(QStringLiteral("link_created"));
        step(release);
        if (i % batchSize == batchSize - 1 || i == links.size() - 1)
            step(commit);
    }
    for (sqlite3_stmt *statement : {begin, savepoint, insert, release, commit})
        sqlite3_finalize(statement);
}

// The floor: the same import with the link writes done the barest way (bareWrites). The file is
// read and checked, the new categories added, the list re-read and the usage log written out by
// the same calls as the import makes, so the difference to BM_SettingsImport is what the access
// layer and the completion add to SQLite's own cost of the writes.
// The floor's import, on a store of stored links.
void floorImport(benchmark::State &state, int stored)
{
    importIntoStore(state, stored, 20, [](const QString &path, Application &application) {
        const CsvImportResult result = CsvImport::importFile(path, application.categories->categories());
        const auto &imported = std::get<CsvImportSuccess>(result);
        QSet<QUuid> listed;
        for (const CategoryItem &category : application.categories->categories())
            listed.insert(category.id);
        QList<CategoryItem> created;
        for (const CategoryItem &category : imported.categories) {
            if (!listed.contains(category.id))
                created.append(category);
        }
        application.categories->addCategories(created);
        application.service->dbQueue()->unmanaged(
            [&](SQLite::Database &db) { bareWrites(db.getHandle(), imported.links); });
        application.links->fetchLinks();
    });
}

void BM_SettingsImportFloor(benchmark::State &state)
{
    floorImport(state, storedLinks);
}

void BM_SettingsImportIntoEmptyFloor(benchmark::State &state)
{
    floorImport(state, 0);
}

// Every row names a category of its own: the category side adds each one with a write of its
// own, then re-reads the categories and stores the remembered selection once.
void BM_SettingsImportEachRowANewCategory(benchmark::State &state)
{
    importIntoStore(state, storedLinks, int(state.range(0)), pressImport);
}

} // namespace

BENCHMARK(BM_SettingsImport)
    ->Arg(2500)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SettingsImportFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SettingsImportIntoEmpty)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SettingsImportIntoEmptyFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SettingsImportEachRowANewCategory)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}

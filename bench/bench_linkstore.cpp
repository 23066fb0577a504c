// The link store's read path against a bare sqlite3 loop over the same joined query, and one
// addLink (the write and the read of the new link) on a library of 100,000 links in 10
// categories, alone and followed by the turn of the event loop, with and without the checkpoint
// that copies the write-ahead log into db.sqlite there.
//
// The bare loop reads every column fetchLinks reads into the same values (QUuid, QString,
// QDateTime, an optional CategoryItem in a QList<LinkItem>) and, like fetchLinks, decodes each
// category's texts once and shares them among its links, so the ratio between the two is the
// cost of the access layer and the view model rather than of SQLite or Qt's value types.

#include "SampleLibrary.h"
#include "TestStore.h"
#include "library/DatabaseService.h"
#include "library/IdleCheckpoint.h"
#include "library/LinkViewModel.h"
#include "library/StoredValue.h"
#include "platform/Console.h"

#include <QCoreApplication>
#include <QHash>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int linkCount = 100'000;
constexpr int categoryCount = 10;

// One library shared by every benchmark of the run; made on first use.
class Library
{
public:
    static Library &instance()
    {
        static Library library;
        return library;
    }

    DatabaseQueue *queue() const { return store.queue(); }
    QString path() const { return store.service->databasePath(); }

private:
    Library() { SampleLibrary::write(queue(), linkCount, categoryCount); }

    TestStore store;
    CapturedOutput printed;
};

QString textColumn(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

QUuid idColumn(sqlite3_stmt *statement, int column)
{
    const void *bytes = sqlite3_column_blob(statement, column);
    return QUuid::fromRfc4122(QByteArrayView(static_cast<const char *>(bytes), sqlite3_column_bytes(statement, column)));
}

void check(int code, int expected, sqlite3 *db)
{
    if (code != expected) {
        std::fprintf(stderr, "sqlite3: %s\n", sqlite3_errmsg(db));
        std::exit(EXIT_FAILURE);
    }
}

// The floor: the same statement stepped with the C interface, columns read by index, each
// category's texts decoded at its first link only.
QList<LinkItem> bareFetch(sqlite3 *db)
{
    check(sqlite3_exec(db, "BEGIN DEFERRED", nullptr, nullptr, nullptr), SQLITE_OK, db);
    sqlite3_stmt *statement = nullptr;
    check(sqlite3_prepare_v2(db, LinkViewModel::joinedQuery, -1, &statement, nullptr), SQLITE_OK, db);
    QList<LinkItem> links;
    QHash<QUuid, std::optional<CategoryItem>> categories;
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        LinkItem link{idColumn(statement, 0),
                      textColumn(statement, 1),
                      textColumn(statement, 2),
                      idColumn(statement, 3),
                      StoredValue::parseDateText(reinterpret_cast<const char *>(sqlite3_column_text(statement, 4)),
                                                 sqlite3_column_bytes(statement, 4)),
                      std::nullopt};
        auto known = categories.constFind(link.categoryId);
        if (known == categories.cend()) {
            std::optional<CategoryItem> category;
            if (sqlite3_column_type(statement, 6) != SQLITE_NULL && sqlite3_column_type(statement, 7) != SQLITE_NULL)
                category = CategoryItem{link.categoryId, textColumn(statement, 6), textColumn(statement, 7)};
            known = categories.insert(link.categoryId, std::move(category));
        }
        link.category = *known;
        links.append(std::move(link));
    }
    check(code, SQLITE_DONE, db);
    sqlite3_finalize(statement);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, db);
    return links;
}

void BM_bareSqliteLoop(benchmark::State &state)
{
    Library &library = Library::instance();
    // Like the published list, the previous result lives until the new one replaces it: freeing
    // it first would let the allocator hand the memory back and fault it in again each time.
    QList<LinkItem> links;
    for (auto _ : state) {
        // The queue's own connection, so that both sides read through the same page cache.
        links = library.queue()->unmanaged([](SQLite::Database &db) { return bareFetch(db.getHandle()); });
        benchmark::DoNotOptimize(links.constData());
    }
    if (links.size() != linkCount)
        state.SkipWithError("the bare loop read the wrong number of links");
    state.counters["links"] = double(links.size());
}

void BM_fetchLinks(benchmark::State &state)
{
    Library &library = Library::instance();
    LinkViewModel model(library.queue());
    for (auto _ : state) {
        // A write that changes nothing still makes the store's next read a full one: a read of
        // a store that nothing wrote since is skipped.
        state.PauseTiming();
        library.queue()->write([](SQLite::Database &db) { db.exec("UPDATE linkItem SET label = label WHERE 0"); });
        state.ResumeTiming();
        model.fetchLinks();
        benchmark::DoNotOptimize(model.links().constData());
    }
    if (model.links().size() != linkCount)
        state.SkipWithError("fetchLinks read the wrong number of links");
    state.counters["links"] = double(model.links().size());
}

// The category of the first link, for the links that the add benchmarks store.
CategoryItem firstCategory(LinkViewModel &model)
{
    model.fetchLinks();
    return *model.links().first().category;
}

void BM_addLink(benchmark::State &state)
{
    Library &library = Library::instance();
    LinkViewModel model(library.queue());
    const CategoryItem category = firstCategory(model);
    for (auto _ : state) {
        if (!model.addLink(QStringLiteral("Dropped"), QStringLiteral("https://example.org/new"), category))
            state.SkipWithError("addLink failed");
        state.PauseTiming();
        // Keep the library at its size: take the new link (the last row) out again.
        model.removeLink(model.links().last().id);
        state.ResumeTiming();
    }
    state.counters["links"] = double(model.links().size());
}

// One addLink and the turn of the event loop after it, with the checkpoint that the turn runs
// (1) and without it (0, SQLite's own checkpoint of a long log alone, as the store had before):
// the same work but for the checkpoint. The removal and its own turn run outside the timing.
void BM_addLinkThenIdle(benchmark::State &state)
{
    Library &library = Library::instance();
    library.queue()->unmanaged(
        [](SQLite::Database &db) { sqlite3_wal_autocheckpoint(db.getHandle(), IdleCheckpoint::longLogPages); });
    std::optional<IdleCheckpoint> checkpoint;
    if (state.range(0))
        checkpoint.emplace(*library.queue());
    LinkViewModel model(library.queue());
    const CategoryItem category = firstCategory(model);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (!model.addLink(QStringLiteral("Dropped"), QStringLiteral("https://example.org/new"), category))
            state.SkipWithError("addLink failed");
        QCoreApplication::processEvents();
        state.PauseTiming();
        model.removeLink(model.links().last().id);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["links"] = double(model.links().size());
}

// Repetitions: the ratio is taken between medians, which a busy machine disturbs less.
BENCHMARK(BM_bareSqliteLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_fetchLinks)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_addLink)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_addLinkThenIdle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

// The console report, plus the time per iteration of each repetition for the closing summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                times[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)]
                    .push_back(run.real_accumulated_time / double(run.iterations));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration, the median of the repetitions; 0 when the benchmark did not run.
    double median(const std::string &name) const
    {
        const auto found = times.find(name);
        if (found == times.end())
            return 0;
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> times;
};

} // namespace

int main(int argc, char **argv)
{
    // The checkpoint after a burst of writes is queued on the event loop.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double bare = reporter.median("BM_bareSqliteLoop");
    const double fetch = reporter.median("BM_fetchLinks");
    const double add = reporter.median("BM_addLink");
    const double addThenIdle = reporter.median("BM_addLinkThenIdle/0");
    const double addThenCheckpoint = reporter.median("BM_addLinkThenIdle/1");
    std::printf("\nMedians over %d links in %d categories:\n", linkCount, categoryCount);
    if (fetch > 0)
        std::printf("  fetchLinks             %8.1f ms\n", fetch * 1e3);
    if (bare > 0)
        std::printf("  bare sqlite3 loop      %8.1f ms\n", bare * 1e3);
    if (fetch > 0 && bare > 0)
        std::printf("  fetchLinks / bare loop %8.2f (goal: at most 1.1)\n", fetch / bare);
    if (add > 0)
        std::printf("  addLink                   %5.2f ms\n", add * 1e3);
    if (addThenIdle > 0)
        std::printf("  addLink, loop turns       %5.2f ms\n", addThenIdle * 1e3);
    if (addThenCheckpoint > 0)
        std::printf("  addLink, checkpoint turn  %5.2f ms\n", addThenCheckpoint * 1e3);
    return 0;
}

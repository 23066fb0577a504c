// Import validation of a 10,000-row CSV file: read, split, parse, check and match
// categories; nothing is stored.
#include "CsvSample.h"
#include "library/CsvImport.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int rowCount = 10000;

void importValidation(benchmark::State &state, bool accented)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("links.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(CsvSample::file(rowCount, accented)) < 0) {
        state.SkipWithError("cannot write the file");
        return;
    }
    file.close();
    const QList<CategoryItem> categories = CsvSample::existingCategories();
    for (auto _ : state) {
        const CsvImportResult result = CsvImport::importFile(path, categories);
        const auto *success = std::get_if<CsvImportSuccess>(&result);
        if (!success || success->links.size() != rowCount) {
            state.SkipWithError("the file was not accepted");
            return;
        }
        benchmark::DoNotOptimize(success->links.data());
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}

void BM_ImportValidation10k(benchmark::State &state)
{
    importValidation(state, false);
}

void BM_ImportValidation10kAccented(benchmark::State &state)
{
    importValidation(state, true);
}

} // namespace

BENCHMARK(BM_ImportValidation10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportValidation10kAccented)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

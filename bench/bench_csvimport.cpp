// Import validation of a 10,000-row CSV file: read, split, parse, check and match
// categories; nothing is stored. And the memory an import of a large file takes at its peak,
// for a file of valid rows and for one whose every row is refused: run each of those alone
// (--benchmark_filter=Memory/...) so that the process's peak is the import's.
#include "CsvSample.h"
#include "ProcessMemory.h"
#include "library/CsvImport.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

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

// The peak resident memory of the process, and what it was before the import, against the
// file's size.
void BM_ImportFileMemory(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const bool refused = state.range(1) == 1;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("links.csv"));
    qint64 fileSize = 0;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the file");
            return;
        }
        if (refused) {
            file.write("Label,URL,Category,CreatedAt\r\n");
            const QByteArray row = ",https://example.com/articles/refused?source=tovik,Category 1,01/02/2024\r\n";
            for (int i = 0; i < rows; ++i)
                file.write(row);
        } else {
            // Written in blocks, so that making the file leaves no peak of its own.
            constexpr int block = 10'000;
            const qsizetype header = qsizetype(qstrlen("Label,URL,Category,CreatedAt"));
            for (int written = 0; written < rows; written += block) {
                const QByteArray text = CsvSample::file(std::min(block, rows - written));
                file.write(written == 0 ? text : text.sliced(header));
            }
        }
        fileSize = file.size();
    }
    const double before = ProcessMemory::peakResidentMiB();
    const QList<CategoryItem> categories = CsvSample::existingCategories();
    for (auto _ : state) {
        const CsvImportResult result = CsvImport::importFile(path, categories);
        const auto *success = std::get_if<CsvImportSuccess>(&result);
        if (refused == (success != nullptr)) {
            state.SkipWithError("unexpected outcome");
            return;
        }
        benchmark::DoNotOptimize(&result);
    }
    const double peak = ProcessMemory::peakResidentMiB();
    state.counters["file_MiB"] = double(fileSize) / (1 << 20);
    state.counters["peak_before_MiB"] = before;
    state.counters["peak_MiB"] = peak;
    state.counters["peak_over_file"] = (peak - before) / (double(fileSize) / (1 << 20));
}

} // namespace

BENCHMARK(BM_ImportFileMemory)
    ->ArgNames({"rows", "refused"})
    ->Args({400'000, 0})
    ->Args({400'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ImportValidation10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportValidation10kAccented)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

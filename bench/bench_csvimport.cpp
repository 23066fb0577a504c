// Import validation of a 10,000-row CSV file: read, split, parse, check and match
// categories; nothing is stored.
#include "library/CsvImport.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int rowCount = 10000;

QList<CategoryItem> existingCategories()
{
    QList<CategoryItem> categories;
    for (int i = 0; i < 10; ++i)
        categories.append({QUuid::createUuid(), QStringLiteral("Category %1").arg(i), QStringLiteral("#007AFF")});
    return categories;
}

// A realistic mix: bare domains and full addresses, quoted labels with commas, accented
// labels, 20 category labels (half of them new), dates with and without leading zeros.
QByteArray fileContent(bool accented)
{
    QString text = QStringLiteral("Label,URL,Category,CreatedAt");
    for (int i = 0; i < rowCount; ++i) {
        const QString label = i % 3 == 0 ? QStringLiteral("\"Link %1, saved\"").arg(i)
                                         : (accented ? QStringLiteral("Café n°%1 – résumé").arg(i)
                                                     : QStringLiteral("Link %1").arg(i));
        const QString url = i % 2 == 0 ? QStringLiteral("example%1.com/page?id=%1").arg(i)
                                       : QStringLiteral("https://www.example.org/articles/%1/index.html").arg(i);
        const QString date = i % 2 == 0 ? QStringLiteral("%1/%2/2024").arg(i % 28 + 1).arg(i % 12 + 1)
                                         : QStringLiteral("%1/%2/2023").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                                               .arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        text += QStringLiteral("\r\n%1,\"%2\",Category %3,%4").arg(label, url).arg(i % 20).arg(date);
    }
    return text.toUtf8();
}

void importValidation(benchmark::State &state, bool accented)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("links.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(fileContent(accented)) < 0) {
        state.SkipWithError("cannot write the file");
        return;
    }
    file.close();
    const QList<CategoryItem> categories = existingCategories();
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

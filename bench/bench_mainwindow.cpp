// The main window over a library of 10,000 or 100,000 links in 10 categories (the argument):
// one search keystroke, flipping the sort order and switching the category, each timed from the
// change to the window repainted (the posted layout work included, as the event loop would run
// it before painting); a re-read of the links with the window open beside the same re-read
// without it; and the memory the window adds on top of the shared links (heap in use, from
// glibc's mallinfo2, and the resident set from /proc/self/statm); one link added with the window
// and the popover open, beside the same write made alone.

#include "BenchLibrary.h"
#include "BenchmarkMain.h"
#include "ProcessMemory.h"
#include "interface/CategoryList.h"
#include "interface/CategoryTile.h"
#include "interface/DetailView.h"
#include "interface/PopoverView.h"
#include "interface/SearchGroup.h"
#include "interface/Sidebar.h"
#include "interface/SortOrderButton.h"
#include "interface/TovikScreen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

namespace {

// The main window's content at its usual size, shown, with all links listed.
class Window
{
public:
    explicit Window(BenchLibrary &library)
        : screen(library.environment())
    {
        screen.resize(800, 500);
        screen.show();
        // Showing re-reads the categories, which selects the first one.
        library.categories->setSelectedCategory(std::nullopt);
        settle();
    }

    void settle()
    {
        QCoreApplication::sendPostedEvents();
        screen.repaint();
    }

    CategoryTile *tile(const QString &label) const
    {
        for (CategoryTile *tile : screen.sidebar()->categoryList()->tiles()) {
            if (tile->label() == label)
                return tile;
        }
        return nullptr;
    }

    TovikScreen screen;
};

void typeKey(QWidget *field, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &release);
}

// One keystroke per iteration: typing one more character, then taking it back. The second
// argument picks the text: 0 types "5" after "number " (from a tenth of the links to a
// hundredth and back), 1 types the first letter into the empty field (every link matches).
void BM_searchKeystroke(benchmark::State &state)
{
    BenchLibrary &library = BenchLibrary::withLinks(int(state.range(0)));
    Window window(library);
    DetailView *detail = window.screen.detailView();
    detail->toggleSearch();
    QLineEdit *field = detail->searchGroup()->searchField();
    const bool firstLetter = state.range(1) == 1;
    if (!firstLetter)
        field->setText(QStringLiteral("number 5"));
    window.settle();
    bool typing = true;
    for (auto _ : state) {
        if (typing)
            typeKey(field, firstLetter ? Qt::Key_N : Qt::Key_5, firstLetter ? QStringLiteral("n") : QStringLiteral("5"));
        else
            typeKey(field, Qt::Key_Backspace, QString());
        window.settle();
        typing = !typing;
    }
    if (typing)
        typeKey(field, firstLetter ? Qt::Key_N : Qt::Key_5, firstLetter ? QStringLiteral("n") : QStringLiteral("5"));
    state.counters["rows_after_typing"] = double(detail->filteredLinks().size());
}

void BM_flipSortOrder(benchmark::State &state)
{
    BenchLibrary &library = BenchLibrary::withLinks(int(state.range(0)));
    Window window(library);
    SortOrderButton *sort = window.screen.detailView()->sortButton();
    for (auto _ : state) {
        sort->click();
        window.settle();
    }
}

// Between two categories (a tenth of the links each), or between "All Links" and a category.
void BM_switchCategory(benchmark::State &state)
{
    BenchLibrary &library = BenchLibrary::withLinks(int(state.range(0)));
    Window window(library);
    const bool fromAll = state.range(1) == 1;
    CategoryTile *first = window.tile(fromAll ? QStringLiteral("All Links") : QStringLiteral("Category 1"));
    CategoryTile *second = window.tile(QStringLiteral("Category 2"));
    const QPoint middle(8, 8);
    bool toSecond = true;
    for (auto _ : state) {
        CategoryTile *target = toSecond ? second : first;
        QMouseEvent press(QEvent::MouseButtonPress, middle, target->mapToGlobal(middle), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, middle, target->mapToGlobal(middle), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
        window.settle();
        toSecond = !toSecond;
    }
}

// The same re-read of every link, without the window and with it open.
void BM_reread(benchmark::State &state)
{
    BenchLibrary &library = BenchLibrary::withLinks(int(state.range(0)));
    std::unique_ptr<Window> window;
    if (state.range(1) == 1)
        window = std::make_unique<Window>(library);
    for (auto _ : state) {
        library.links->fetchLinks();
        if (window)
            window->settle();
    }
}

// One link added per iteration, timed to the window and the popover repainted (case 1), beside
// the same insert written alone (case 0). The link is taken out again untimed.
void BM_addLink(benchmark::State &state)
{
    BenchLibrary &library = BenchLibrary::withLinks(int(state.range(0)));
    const bool shown = state.range(1) == 1;
    std::unique_ptr<Window> window;
    std::unique_ptr<PopoverView> popover;
    if (shown) {
        window = std::make_unique<Window>(library);
        popover = std::make_unique<PopoverView>(library.environment());
        popover->resize(500, 400);
        popover->show();
        QCoreApplication::sendPostedEvents();
        popover->repaint();
    }
    const std::optional<CategoryItem> category = library.links->links().first().category;
    const QString label = QStringLiteral("Dropped");
    const QString url = QStringLiteral("https://example.org/new");
    for (auto _ : state) {
        if (shown) {
            if (!library.links->addLink(label, url, category))
                state.SkipWithError("addLink failed");
            window->settle();
            popover->repaint();
        } else {
            library.store.queue()->write(
                [&](SQLite::Database &db) { LinkViewModel::insertLink(db, category, label, url); });
        }
        state.PauseTiming();
        if (shown) {
            library.links->removeLink(library.links->links().last().id);
            window->settle();
        } else {
            library.store.queue()->write(
                [](SQLite::Database &db) { db.exec("DELETE FROM linkItem WHERE rowid = (SELECT max(rowid) FROM linkItem)"); });
        }
        state.ResumeTiming();
    }
    state.counters["links"] = double(library.links->links().size());
}

void BM_windowMemory(benchmark::State &state)
{
    BenchLibrary &library = BenchLibrary::withLinks(int(state.range(0)));
    double heapAdded = 0;
    double residentAdded = 0;
    for (auto _ : state) {
        // The window's own re-read replaces the links array with one of the same size.
        library.links->fetchLinks();
        malloc_trim(0);
        const double heapBefore = ProcessMemory::heapInUseMiB();
        const double residentBefore = ProcessMemory::residentMiB();
        auto window = std::make_unique<Window>(library);
        malloc_trim(0);
        heapAdded = ProcessMemory::heapInUseMiB() - heapBefore;
        residentAdded = ProcessMemory::residentMiB() - residentBefore;
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["heap_added_MiB"] = heapAdded;
    state.counters["resident_added_MiB"] = residentAdded;
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgNames({"links", "case"});
    for (const int count : {10'000, 100'000})
        benchmark->Args({count, 0})->Args({count, 1});
}

BENCHMARK(BM_searchKeystroke)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_flipSortOrder)->ArgName("links")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_switchCategory)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_reread)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_addLink)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_windowMemory)->ArgName("links")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runOffscreenWidgetBenchmarks(argc, argv);
}

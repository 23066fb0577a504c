// The link list over 100,000 links: building the view, merging a re-read with one change, a
// filter that drops and brings back every other link, and scrolling one page with its repaint;
// plus the memory the view adds on top of the links array (resident set, from /proc/self/statm).
// Only the rows on screen are widgets, so scrolling should cost the same at any library size.

#include "BenchmarkMain.h"
#include "ProcessMemory.h"
#include "TestStore.h"
#include "interface/LinkTableView.h"
#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/DatabaseService.h"
#include "library/LinkViewModel.h"
#include "platform/Console.h"

#include <QApplication>
#include <QScrollBar>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int linkCount = 100'000;
constexpr int categoryCount = 10;

// A fresh copy of every text, as a re-read from the store gives.
LinkItem rereadCopy(const LinkItem &link)
{
    const auto copy = [](const QString &text) { return QString(text.constData(), text.size()); };
    LinkItem fresh = link;
    fresh.label = copy(link.label);
    fresh.url = copy(link.url);
    if (fresh.category)
        fresh.category->label = copy(link.category->label);
    return fresh;
}

// The shared objects (on an empty store: the list only reads what it is given) and the arrays.
class Library
{
public:
    static Library &instance()
    {
        static Library library;
        return library;
    }

    Environment environment() { return Environment{links.get(), categories.get(), nullptr, &toasts}; }

    QList<LinkItem> all;
    QList<LinkItem> rereadWithOneChange;
    QList<LinkItem> everyOther;
    double arrayMiB = 0;

private:
    Library()
    {
        links = std::make_unique<LinkViewModel>(store.queue());
        categories = std::make_unique<CategoryViewModel>(store.queue(), store.settings());

        const double before = ProcessMemory::residentMiB();
        QList<CategoryItem> kinds;
        for (int c = 0; c < categoryCount; ++c)
            kinds.append(CategoryItem{QUuid::createUuid(), QStringLiteral("Category %1").arg(c), QStringLiteral("#34C759")});
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-365);
        all.reserve(linkCount);
        for (int i = 0; i < linkCount; ++i) {
            const CategoryItem &kind = kinds.at(i % categoryCount);
            all.append(LinkItem{QUuid::createUuid(), QStringLiteral("Saved link number %1").arg(i),
                                QStringLiteral("https://example.com/articles/%1?source=tovik").arg(i), kind.id,
                                start.addSecs(i * 60), kind});
        }
        arrayMiB = ProcessMemory::residentMiB() - before;
        for (const LinkItem &link : std::as_const(all))
            rereadWithOneChange.append(rereadCopy(link));
        rereadWithOneChange[linkCount / 2].label += QStringLiteral(" (renamed)");
        for (int i = 0; i < linkCount; i += 2)
            everyOther.append(all.at(i));
    }

    TestStore store;
    CapturedOutput printed;
    std::unique_ptr<LinkViewModel> links;
    std::unique_ptr<CategoryViewModel> categories;
    ToastCenter toasts;
};

// The list in a window of the popover's size or of the given height, shown.
class Host
{
public:
    explicit Host(const QList<LinkItem> &links, int height = 400)
        : view(new LinkTableView(Library::instance().environment(), &window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->addWidget(view);
        window.resize(500, height);
        view->setLinks(links);
        window.show();
        QCoreApplication::processEvents();
    }

    QWidget window;
    LinkTableView *view;
};

void BM_buildView(benchmark::State &state)
{
    Library &library = Library::instance();
    double viewMiB = 0;
    for (auto _ : state) {
        const double before = ProcessMemory::residentMiB();
        auto host = std::make_unique<Host>(library.all);
        viewMiB = std::max(viewMiB, ProcessMemory::residentMiB() - before);
        benchmark::DoNotOptimize(host->view);
        // Taking the window down is not part of the build.
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
    state.counters["links_array_MiB"] = library.arrayMiB;
    state.counters["view_added_MiB"] = viewMiB;
}

void BM_rereadWithOneChange(benchmark::State &state)
{
    Library &library = Library::instance();
    Host host(library.all);
    bool changed = false;
    for (auto _ : state) {
        changed = !changed;
        host.view->setLinks(changed ? library.rereadWithOneChange : library.all);
    }
}

void BM_filterEveryOtherAndBack(benchmark::State &state)
{
    Library &library = Library::instance();
    Host host(library.all);
    for (auto _ : state) {
        host.view->setLinks(library.everyOther);
        host.view->setLinks(library.all);
    }
}

// Argument: the window's height (the popover's 400, a tall main window's 1000).
void BM_scrollOnePage(benchmark::State &state)
{
    Library &library = Library::instance();
    Host host(library.all, int(state.range(0)));
    QScrollBar *bar = host.view->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        host.view->viewport()->repaint();
    }
    state.counters["rows_per_page"] = double(bar->pageStep()) / host.view->rowHeight();
}

BENCHMARK(BM_buildView)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_rereadWithOneChange)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_filterEveryOtherAndBack)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_scrollOnePage)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Arg(400)->Arg(1000);

} // namespace

int main(int argc, char **argv)
{
    return runOffscreenWidgetBenchmarks(argc, argv, [] { Library::instance(); });
}

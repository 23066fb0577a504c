// The popover screen with 10,000 links: from show to painted, as each click on the tray icon
// opens it (the screen re-reads links and categories, merges them into its list and paints the
// rows on screen), for a screen that was open before and for one built anew.
#include "BenchmarkMain.h"
#include "TestStore.h"
#include "interface/LinkTableView.h"
#include "interface/PopoverView.h"
#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"
#include "platform/QRViewModel.h"
#include "platform/ScreenCapture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int linkCount = 10'000;
constexpr int categoryCount = 10;

class NoCapture : public ScreenCapture
{
public:
    bool captureRegion() override { return false; }
};

// Notes when the list's rows have been painted.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

class Library
{
public:
    static Library &instance()
    {
        static Library library;
        return library;
    }

    Environment environment() { return Environment{&links, &categories, &qr, &toasts}; }

    Library()
        : links(store.queue())
        , categories(store.queue(), store.settings())
        , qr(&capture)
    {
        for (int c = 0; c < categoryCount; ++c)
            categories.addCategory(QStringLiteral("Category %1").arg(c));
        const QList<CategoryItem> kinds = categories.categories();
        store.queue()->write([&](SQLite::Database &db) {
            for (int i = 0; i < linkCount; ++i)
                LinkViewModel::insertLink(db, kinds.at(i % kinds.size()), QStringLiteral("Saved link number %1").arg(i),
                                          QStringLiteral("https://example.com/articles/%1?source=tovik").arg(i));
        });
    }

    TestStore store;
    CapturedOutput printed;
    RecordedEvents events;
    LinkViewModel links;
    CategoryViewModel categories;
    NoCapture capture;
    QRViewModel qr;
    ToastCenter toasts;
};

// Shows the screen and turns the event loop until its list has been painted.
void showAndPaint(PopoverView &view, PaintWatch &watch)
{
    watch.painted = false;
    view.show();
    while (!watch.painted)
        QCoreApplication::processEvents();
}

void BM_reopenToPainted(benchmark::State &state)
{
    Library &library = Library::instance();
    PopoverView view(library.environment());
    view.resize(500, 400);
    PaintWatch watch;
    view.linkTable()->viewport()->installEventFilter(&watch);
    showAndPaint(view, watch);
    for (auto _ : state) {
        state.PauseTiming();
        view.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        showAndPaint(view, watch);
    }
    state.counters["links"] = double(library.links.links().size());
}
BENCHMARK(BM_reopenToPainted)->Unit(benchmark::kMillisecond);

void BM_buildShowAndPaint(benchmark::State &state)
{
    Library &library = Library::instance();
    for (auto _ : state) {
        auto view = std::make_unique<PopoverView>(library.environment());
        view->resize(500, 400);
        PaintWatch watch;
        view->linkTable()->viewport()->installEventFilter(&watch);
        showAndPaint(*view, watch);
        state.PauseTiming();
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_buildShowAndPaint)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    return runOffscreenWidgetBenchmarks(argc, argv, [] { Library::instance(); });
}

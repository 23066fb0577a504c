// The popover screen with 10,000 or 100,000 links (the argument): from show to painted, as each
// click on the tray icon opens it (the screen asks for links and categories, which are read only
// when the store changed, and paints the rows on screen), for a screen that was open before and
// for one built anew. The floor shows and paints a plain list of as many labels in a pop-up of
// the same size, the least a list of the links on screen can do.
#include "BenchLibrary.h"
#include "BenchmarkMain.h"
#include "interface/LinkTableView.h"
#include "interface/PopoverView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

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
    BenchLibrary &library = BenchLibrary::withLinks(int(state.range(0)));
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
    state.counters["links"] = double(library.links->links().size());
}
BENCHMARK(BM_reopenToPainted)->ArgName("links")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The floor of a reopening: a pop-up of the popover's size holding a plain list of the same
// labels, hidden and shown again until its list has been painted.
void BM_reopenFloor(benchmark::State &state)
{
    BenchLibrary &library = BenchLibrary::withLinks(int(state.range(0)));
    QStringList labels;
    for (const LinkItem &link : library.links->links())
        labels.append(link.label);
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(500, 400);
    auto *layout = new QVBoxLayout(&popup);
    auto *list = new QListView(&popup);
    list->setUniformItemSizes(true);
    QStringListModel model(labels);
    list->setModel(&model);
    layout->addWidget(list);
    PaintWatch watch;
    list->viewport()->installEventFilter(&watch);
    const auto showAndPaint = [&] {
        watch.painted = false;
        popup.show();
        while (!watch.painted)
            QCoreApplication::processEvents();
    };
    showAndPaint();
    for (auto _ : state) {
        state.PauseTiming();
        popup.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        showAndPaint();
    }
    state.counters["links"] = double(model.rowCount());
}
BENCHMARK(BM_reopenFloor)->ArgName("links")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_buildShowAndPaint(benchmark::State &state)
{
    BenchLibrary &library = BenchLibrary::withLinks(int(state.range(0)));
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
BENCHMARK(BM_buildShowAndPaint)->ArgName("links")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    return runOffscreenWidgetBenchmarks(argc, argv);
}

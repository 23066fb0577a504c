// The global mouse monitor during a drag and while idle. Needs an X server (Xvfb will do):
//     bash tests/x11/run-on-xvfb.sh env QT_QPA_PLATFORM=xcb build/bench/bench_mousemonitor
//
// Raw motion events are fed through Qt's native event filter chain, the path the xcb plugin
// takes for every event it reads: once to the monitor alone, once with the drag watch behind it
// (a turn of the event loop after every 64 events, as when motion arrives in bursts). A whole
// gesture (press, one motion, release) is fed the same two ways: behind the watch it also
// decides how the gesture's drag is noticed (asking the server whether a compositor runs) and
// shows or not the sensor, and its hide is run at once. The idle run keeps the event loop going
// for 10 s with the watch installed and reports the CPU time and the context switches of the
// whole process (getrusage); the goal is none beyond Qt's own.
// With a compositor the gesture shows the sensor:
//     bash tests/x11/run-on-xvfb.sh --compositor env QT_QPA_PLATFORM=xcb build/bench/bench_mousemonitor

#include "BenchmarkMain.h"
#include "library/DatabaseService.h"
#include "library/LinkViewModel.h"
#include "platform/Console.h"
#include "platform/GlobalMouseMonitor.h"
#include "platform/X11Connection.h"
#include "shell/DragDropViewModel.h"
#include "shell/DragPanel.h"
#include "shell/DragWatch.h"
#include "shell/DropPanel.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int burst = 64;

std::uint8_t inputOpcode()
{
    return xcb_get_extension_data(X11Connection::qt(), &xcb_input_id)->major_opcode;
}

xcb_input_raw_button_press_event_t rawEvent(std::uint16_t type, std::uint32_t detail)
{
    xcb_input_raw_button_press_event_t event{};
    event.response_type = XCB_GE_GENERIC;
    event.extension = inputOpcode();
    event.event_type = type;
    event.deviceid = 2;
    event.sourceid = 4;
    event.detail = detail;
    return event;
}

bool deliver(xcb_input_raw_button_press_event_t &event)
{
    qintptr result = 0;
    return QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event, &result);
}

double cpuSeconds(const rusage &usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A store on a temporary folder and the panels, as the application delegate sets them up.
// The hides are run by the benchmark itself, not by timers.
struct Shell
{
    QTemporaryDir folder;
    std::unique_ptr<DatabaseService> store = std::make_unique<DatabaseService>(folder.path());
    LinkViewModel links{store->dbQueue()};
    DragDropViewModel model;
    DragPanel dragPanel;
    DropPanel dropPanel{&model, &links};
    DragWatch watch{&dragPanel, &dropPanel, nullptr, [](std::chrono::milliseconds, std::function<void()>) {}};
};

// The raw events of one gesture of the left button.
struct Gesture
{
    xcb_input_raw_button_press_event_t press = rawEvent(XCB_INPUT_RAW_BUTTON_PRESS, 1);
    xcb_input_raw_button_press_event_t motion = rawEvent(XCB_INPUT_RAW_MOTION, 0);
    xcb_input_raw_button_press_event_t release = rawEvent(XCB_INPUT_RAW_BUTTON_RELEASE, 1);

    // Press, one motion and the turn of the loop after it, release.
    void feed()
    {
        deliver(press);
        deliver(motion);
        QCoreApplication::processEvents();
        deliver(release);
    }
};

void BM_RawMotionMonitorOnly(benchmark::State &state)
{
    GlobalMouseMonitor monitor;
    if (!monitor.available()) {
        state.SkipWithError("needs X11 with XInput 2.1");
        return;
    }
    std::int64_t dragged = 0;
    QObject::connect(&monitor, &GlobalMouseMonitor::leftMouseDragged, [&dragged] { ++dragged; });
    Gesture gesture;
    deliver(gesture.press);
    for (auto _ : state)
        benchmark::DoNotOptimize(deliver(gesture.motion));
    deliver(gesture.release);
    if (dragged != state.iterations())
        state.SkipWithError("not every motion event was delivered");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawMotionMonitorOnly);

void BM_RawMotionThroughDragWatch(benchmark::State &state)
{
    Shell shell;
    if (!shell.watch.setupMouseMonitors()) {
        state.SkipWithError("needs X11 with XInput 2.1");
        return;
    }
    Gesture gesture;
    deliver(gesture.press);
    for (auto _ : state) {
        for (int i = 0; i < burst; ++i)
            deliver(gesture.motion);
        QCoreApplication::processEvents();
    }
    deliver(gesture.release);
    shell.watch.hideDragAndDropPanels();
    state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(BM_RawMotionThroughDragWatch);

void BM_GestureMonitorOnly(benchmark::State &state)
{
    GlobalMouseMonitor monitor;
    if (!monitor.available()) {
        state.SkipWithError("needs X11 with XInput 2.1");
        return;
    }
    std::int64_t ups = 0;
    QObject::connect(&monitor, &GlobalMouseMonitor::leftMouseUp, [&ups] { ++ups; });
    Gesture gesture;
    for (auto _ : state)
        gesture.feed();
    if (ups != state.iterations())
        state.SkipWithError("not every gesture was delivered");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GestureMonitorOnly);

void BM_GestureThroughDragWatch(benchmark::State &state)
{
    Shell shell;
    if (!shell.watch.setupMouseMonitors()) {
        state.SkipWithError("needs X11 with XInput 2.1");
        return;
    }
    Gesture gesture;
    for (auto _ : state) {
        gesture.feed();
        shell.watch.hideDragAndDropPanels();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GestureThroughDragWatch);

void BM_IdleTenSeconds(benchmark::State &state)
{
    Shell shell;
    if (!shell.watch.setupMouseMonitors()) {
        state.SkipWithError("needs X11 with XInput 2.1");
        return;
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        QEventLoop loop;
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        loop.exec();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        state.counters["cpu_ms"] = (cpuSeconds(after) - cpuSeconds(before)) * 1000.0;
        state.counters["context_switches"] =
            double((after.ru_nvcsw - before.ru_nvcsw) + (after.ru_nivcsw - before.ru_nivcsw));
    }
}
BENCHMARK(BM_IdleTenSeconds)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList quiet;
    Console::setCapture(&quiet);
    return runBenchmarks(argc, argv);
}

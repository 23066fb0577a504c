#pragma once

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

#include <functional>

// The rest of a benchmark program's main once its application object exists: reads the
// benchmark options (an unknown one is an error), runs prepare (set-up that the benchmarks share
// and that no figure should count), then the benchmarks the options pick. Returns main's status.
inline int runBenchmarks(int &argc, char **argv, const std::function<void()> &prepare = {})
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (prepare)
        prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The main of a benchmark program of widgets, drawn on Qt's offscreen platform.
inline int runOffscreenWidgetBenchmarks(int argc, char **argv, const std::function<void()> &prepare = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return runBenchmarks(argc, argv, prepare);
}

#pragma once
// main() of the benchmarks that show widgets: an offscreen application
// unless a platform is named.

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

// `cleanUp` releases what the benchmarks keep (connections, widgets) while
// the application object is still there.
inline int RunGuiBenchmarks(int argc, char** argv, const std::function<void()>& cleanUp = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (cleanUp)
        cleanUp();
    return 0;
}

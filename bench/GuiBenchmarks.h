#pragma once
// main() of the benchmarks that show widgets: an offscreen application
// unless a platform is named.

#include "foundation/LargeBlocks.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <benchmark/benchmark.h>

#include <functional>

// The memory the process holds of its own (not pages of files it maps, the
// system's cache), in MB.
inline double ResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// `cleanUp` releases what the benchmarks keep (connections, widgets) while
// the application object is still there.
inline int RunGuiBenchmarks(int argc, char** argv, const std::function<void()>& cleanUp = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The heap as the program sets it.
    MapLargeBlocksApart();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (cleanUp)
        cleanUp();
    return 0;
}

#pragma once
// The most memory the test process has held so far, and a check that a piece
// of work kept within a bound: each test runs as a process of its own under
// CTest, so the peak before the work is the test's own start.

#include <sys/resource.h>

#include <QElapsedTimer>
#include <QtGlobal>

namespace testenv {

inline qint64 PeakBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<qint64>(usage.ru_maxrss) * 1024;
}

// What a piece of work took: the growth of the peak and the wall time.
struct Cost {
    qint64 peakGrowth = 0;
    qint64 ms = 0;
};

template <typename Work>
Cost Measure(Work&& work)
{
    const qint64 before = PeakBytes();
    QElapsedTimer timer;
    timer.start();
    work();
    return {PeakBytes() - before, timer.elapsed()};
}

inline constexpr qint64 kMiB = 1024 * 1024;

}  // namespace testenv

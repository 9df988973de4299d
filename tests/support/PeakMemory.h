#pragma once
// The most memory the test process has held so far, and a check that a piece
// of work kept within a bound: each test runs as a process of its own under
// CTest, so the peak before the work is the test's own start.

#include <sys/resource.h>

#include <cstring>
#include <utility>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>
#include <QString>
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

// The kernel's mark of the most memory held (VmHWM), and what is held now
// (VmRSS); 0 when it cannot be read.
inline qint64 StatusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// What a piece of work took, its peak marked afresh first (where the kernel
// lets the mark be reset), so that work done before in the same process hides
// nothing: several tests may run in one process.
template <typename Work>
Cost MeasureAfresh(Work&& work)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return Measure(std::forward<Work>(work));
    clear.close();
    const qint64 before = StatusBytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    work();
    return {StatusBytes("VmHWM:") - before, timer.elapsed()};
}

inline constexpr qint64 kMiB = 1024 * 1024;

}  // namespace testenv

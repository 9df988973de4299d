#pragma once
// The program's path timed beside its baseline in one benchmark: each
// iteration runs both, in alternating order, so that both see the same
// machine load. The iteration time is the program's. The headline is the
// median of the pairs' ratios of the program's time to the baseline's
// (ratio), which one slow run of either does not move; the counters also
// give the mean and the fastest run of each and the ratios of the means and
// of the fastest runs (mean_ratio, best_ratio), printed at the end of the
// run with the range of the pairs' ratios. A second baseline may run in the
// same turns, its ratios given beside.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace benchpair {

inline double SecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `prepare` runs before each of the two, untimed. A work that times itself
// (a child process reporting its own time) is given as `timed`.
struct Pair {
    std::function<void()> prepare;
    std::function<double()> baseline;
    std::function<double()> program;
};

inline std::function<double()> Timed(std::function<void()> work)
{
    return [work = std::move(work)] { return SecondsOf(work); };
}

// A second baseline run in the same turns, with its own ratio.
struct Beside {
    std::string name;  // in the printed line and nothing when empty
    std::function<double()> work;
};

namespace detail {

struct Ratios {
    double best = 1e30, sum = 0;
    std::vector<double> pairs;

    void add(double base, double program)
    {
        best = std::min(best, base);
        sum += base;
        if (base > 0)
            pairs.push_back(program / base);
    }
    double median()
    {
        std::sort(pairs.begin(), pairs.end());
        return pairs.empty() ? 0 : (pairs[(pairs.size() - 1) / 2] + pairs[pairs.size() / 2]) / 2;
    }
};

}  // namespace detail

// Register with UseManualTime(); `what` names the pair in the printed line.
// With `beside`, the three run in turns, each first in its turn.
inline void Compare(benchmark::State& state, const std::string& what, const Pair& pair, const Beside& beside = {})
{
    detail::Ratios base, other;
    double bestProgram = 1e30, sumProgram = 0;
    const int works = beside.work ? 3 : 2;
    int first = 0;
    long runs = 0;
    for (auto _ : state) {
        double b = 0, o = 0, program = 0;
        for (int pass = 0; pass < works; ++pass) {
            if (pair.prepare)
                pair.prepare();
            switch ((first + pass) % works) {
            case 0:
                program = pair.program();
                break;
            case 1:
                b = pair.baseline();
                break;
            default:
                o = beside.work();
            }
        }
        first = (first + 1) % works;
        base.add(b, program);
        if (beside.work)
            other.add(o, program);
        bestProgram = std::min(bestProgram, program);
        sumProgram += program;
        ++runs;
        state.SetIterationTime(program);
    }
    if (runs == 0 || base.sum <= 0 || base.best <= 0)
        return;
    const double median = base.median();
    state.counters["ratio"] = median;
    state.counters["baseline_ms"] = base.sum / runs * 1000;
    state.counters["program_ms"] = sumProgram / runs * 1000;
    state.counters["mean_ratio"] = sumProgram / base.sum;
    state.counters["best_ratio"] = bestProgram / base.best;
    std::fprintf(stderr,
                 "%s: ratio %.2f (median of %ld pairs, %.2f to %.2f); program %.1f ms, baseline %.1f ms (means), "
                 "ratio of the means %.2f, of the fastest runs %.2f\n",
                 what.c_str(), median, runs, base.pairs.empty() ? 0 : base.pairs.front(),
                 base.pairs.empty() ? 0 : base.pairs.back(), sumProgram / runs * 1000, base.sum / runs * 1000,
                 sumProgram / base.sum, bestProgram / base.best);
    if (!beside.work || other.sum <= 0 || other.best <= 0)
        return;
    const double otherMedian = other.median();
    state.counters["beside_ratio"] = otherMedian;
    state.counters["beside_ms"] = other.sum / runs * 1000;
    state.counters["beside_mean_ratio"] = sumProgram / other.sum;
    std::fprintf(stderr,
                 "  beside %s: ratio %.2f (median of the pairs, %.2f to %.2f); %.1f ms (mean), ratio of the means %.2f, "
                 "of the fastest runs %.2f\n",
                 beside.name.c_str(), otherMedian, other.pairs.empty() ? 0 : other.pairs.front(),
                 other.pairs.empty() ? 0 : other.pairs.back(), other.sum / runs * 1000, sumProgram / other.sum,
                 bestProgram / other.best);
}

}  // namespace benchpair

#pragma once
// The program's path timed beside its baseline in one benchmark: each
// iteration runs both, in alternating order, so that both see the same
// machine load. The iteration time is the program's; the counters give the
// mean and the fastest run of each, the ratios of the program's to the
// baseline's (mean_ratio, best_ratio) and the median and range of the
// ratios of the pairs, also printed at the end of the run.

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

// Register with UseManualTime(); `what` names the pair in the printed line.
inline void Compare(benchmark::State& state, const std::string& what, const Pair& pair)
{
    double bestBase = 1e30, bestProgram = 1e30, sumBase = 0, sumProgram = 0;
    std::vector<double> ratios;
    bool programFirst = false;
    long runs = 0;
    for (auto _ : state) {
        double base = 0, program = 0;
        for (int pass = 0; pass < 2; ++pass) {
            if (pair.prepare)
                pair.prepare();
            if ((pass == 0) == programFirst)
                program = pair.program();
            else
                base = pair.baseline();
        }
        programFirst = !programFirst;
        bestBase = std::min(bestBase, base);
        bestProgram = std::min(bestProgram, program);
        sumBase += base;
        sumProgram += program;
        if (base > 0)
            ratios.push_back(program / base);
        ++runs;
        state.SetIterationTime(program);
    }
    if (runs == 0 || sumBase <= 0 || bestBase <= 0)
        return;
    state.counters["baseline_ms"] = sumBase / runs * 1000;
    state.counters["program_ms"] = sumProgram / runs * 1000;
    state.counters["mean_ratio"] = sumProgram / sumBase;
    state.counters["best_ratio"] = bestProgram / bestBase;
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios.empty() ? 0
                                         : (ratios[(ratios.size() - 1) / 2] + ratios[ratios.size() / 2]) / 2;
    state.counters["median_pair_ratio"] = median;
    std::fprintf(stderr,
                 "%s: program %.1f ms, baseline %.1f ms (means of %ld), ratio %.2f (fastest: %.2f; pairs %.2f to %.2f, "
                 "median %.2f)\n",
                 what.c_str(), sumProgram / runs * 1000, sumBase / runs * 1000, runs, sumProgram / sumBase,
                 bestProgram / bestBase, ratios.empty() ? 0 : ratios.front(), ratios.empty() ? 0 : ratios.back(), median);
}

}  // namespace benchpair

// Totals of a million goods lines, as a bill's totals row adds them up.
// Reports the time per line ("per_line").
#include "goods/clsMtl.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Walks one prebuilt vector of clsMtl and adds ten Sum results per line into a BillTotals, so the
// timed part is those methods and the pass over memory. The lines are filled from their index
// alone, which gives each run the same input.
constexpr int kLines = 1'000'000;

struct BillTotals {
    double hk = 0, p = 0, pex = 0, jf = 0, yh = 0, diff = 0, cess = 0, lr = 0, lrRate = 0, cost = 0;
};

std::vector<clsMtl> makeLines()
{
    std::vector<clsMtl> lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        clsMtl& m = lines.emplace_back();
        m.Cess = (i % 3) * 6.5;
        m.CostPrice = 20 + i % 50;
        m.JF = i % 4;
        m.PriceNew = 30 + i % 70;
        m.CusVal1 = i % 2;
        m.SetOriginPrice(25 + i % 90);
        // Every tenth line gets 0, the others 0.50 to 0.99: i = 57 gives 0.5 + 7 / 100 = 0.57.
        m.SetAgio(i % 10 == 0 ? 0 : 0.5 + (i % 50) / 100.0);
        m.SetAmount(1 + i % 12);
    }
    return lines;
}

void GoodsLineTotals(benchmark::State& state)
{
    // Static because the library may call this function several times while settling the iteration
    // count.
    static const std::vector<clsMtl> lines = makeLines();
    for (auto _ : state) {
        BillTotals t;
        for (const clsMtl& m : lines) {
            t.hk += m.SumHK();
            t.p += m.SumP();
            t.pex += m.SumPEx();
            t.jf += m.SumJF();
            t.yh += m.SumYH();
            t.diff += m.SumDiffPrice();
            t.cess += m.SumCess();
            t.lr += m.SumLR();
            t.lrRate += m.SumLRRate();
            t.cost += m.SumCost();
        }
        benchmark::DoNotOptimize(t);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    // kInvert turns lines per second into seconds per line.
    state.counters["per_line"] =
        benchmark::Counter(kLines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(GoodsLineTotals)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

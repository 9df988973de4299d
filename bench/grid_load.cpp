// Loading 100 000 rows of 10 columns into the grid and scrolling through them,
// beside the same rows in a plain QStandardItemModel shown by a QTableView,
// in turns, with the ratio printed.
#include "bench/GridBench.h"
#include "bench/GuiBenchmarks.h"
#include "bench/PairedRuns.h"
#include "platform/grid/Grid.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLatin1Char>
#include <QScrollBar>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 10;

// Cell texts as a record set hands them over: codes, names, numbers, dates.
const std::vector<QStringList>& Texts()
{
    static const std::vector<QStringList> texts = [] {
        std::vector<QStringList> out;
        out.reserve(kRows);
        for (int r = 0; r < kRows; ++r) {
            QStringList row;
            row << QStringLiteral("G%1").arg(r, 6, 10, QLatin1Char('0')) << QStringLiteral("商品名称 %1").arg(r % 977)
                << QStringLiteral("规格%1").arg(r % 13) << QStringLiteral("副") << QString::number(r % 50)
                << QString::number((r % 400) * 1.25, 'f', 2) << QString::number((r % 50) * (r % 400) * 1.25, 'f', 2)
                << QStringLiteral("2024-%1-%2 10:00:00").arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + r % 28, 2, 10, QLatin1Char('0'))
                << (r % 2 ? QStringLiteral("True") : QStringLiteral("False")) << QStringLiteral("备注");
            out.push_back(row);
        }
        return out;
    }();
    return texts;
}

void Shape(grid::Grid& g)
{
    g.SetRows(0);
    g.SetCols(kCols + 1);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    for (int c = 1; c <= kCols; ++c) {
        g.SetColKey(c, QStringLiteral("F%1").arg(c));
        g.SetTextMatrix(0, c, QStringLiteral("列%1").arg(c));
        g.SetColWidth(c, 1200);
    }
    g.SetColDataType(6, grid::DataType::Double);
    g.SetColFormat(6, QStringLiteral("#,##0.00"));
    g.SetColDataType(9, grid::DataType::Boolean);
}

// As the loaders do: a row at a time, its number in column 0, then its cells.
void Load(grid::Grid& g)
{
    const std::vector<QStringList>& texts = Texts();
    g.SetRedraw(false);
    g.SetRows(g.FixedRows());
    for (int r = 0; r < kRows; ++r) {
        g.SetRows(g.Rows() + 1);
        const int row = g.Rows() - 1;
        g.SetTextMatrix(row, 0, QString::number(row));
        const QStringList& cells = texts[size_t(r)];
        for (int c = 0; c < kCols; ++c)
            g.SetTextMatrix(row, c + 1, cells.at(c));
    }
    g.SetRedraw(true);
}

void LoadModel(QStandardItemModel& model)
{
    const std::vector<QStringList>& texts = Texts();
    model.clear();
    model.setColumnCount(kCols);
    model.setRowCount(kRows);
    for (int r = 0; r < kRows; ++r) {
        const QStringList& cells = texts[size_t(r)];
        for (int c = 0; c < kCols; ++c)
            model.setItem(r, c, new QStandardItem(cells.at(c)));
    }
}

// From the top to the bottom in a hundred jumps, each painted through the event loop.
void ScrollThrough(QTableView& view)
{
    QScrollBar* bar = view.verticalScrollBar();
    const int steps = 100;
    for (int i = 0; i <= steps; ++i) {
        bar->setValue(bar->maximum() * i / steps);
        benchgrid::Paint(view);
    }
}

// The grid made, shown, loaded and painted; the same rows in a plain model
// and view; in turns.
void BM_GridLoadBesideStandardModel(benchmark::State& state)
{
    Texts();
    benchpair::Compare(state, "grid load / QStandardItemModel load",
                       {{},
                        benchpair::Timed([] {
                            QStandardItemModel model;
                            LoadModel(model);
                            QTableView view;
                            view.setModel(&model);
                            benchgrid::Show(view);
                            benchgrid::Paint(view);
                        }),
                        benchpair::Timed([] {
                            grid::Grid g;
                            Shape(g);
                            benchgrid::Show(g);
                            Load(g);
                            benchgrid::Paint(g);
                        })});
}

// Scrolling through the loaded rows of each, in turns.
void BM_GridScrollBesideStandardModel(benchmark::State& state)
{
    grid::Grid g;
    Shape(g);
    benchgrid::Show(g);
    Load(g);
    QStandardItemModel model;
    LoadModel(model);
    QTableView view;
    view.setModel(&model);
    benchgrid::Show(view);
    QCoreApplication::processEvents();
    benchpair::Compare(state, "grid scroll / QStandardItemModel scroll",
                       {{}, benchpair::Timed([&] { ScrollThrough(view); }), benchpair::Timed([&] { ScrollThrough(g); })});
}

BENCHMARK(BM_GridLoadBesideStandardModel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_GridScrollBesideStandardModel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}

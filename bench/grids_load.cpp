// Loading 100 000 rows of a query into a grid through LoadGridBySQL, beside
// the same query loaded whole into a plain QSqlQueryModel shown by a
// QTableView, both from one SQLite file.
#include "bench/Filled.h"
#include "bench/GridBench.h"
#include "bench/GuiBenchmarks.h"
#include "bench/PairedRuns.h"
#include "grids/GridLoad.h"
#include "platform/db/Connection.h"
#include "platform/grid/Grid.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLatin1Char>
#include <QString>
#include <QStringList>

#include <memory>

namespace {

// Times two ways of showing the result of one query over one connection. Database() builds the
// table on its first call and hands the same connection back afterwards, and the benchmark calls
// it ahead of Compare so that the inserts stay out of the timed turns. Both sides check their row
// count.
constexpr int kRows = 100000;
// ID is an INTEGER PRIMARY KEY, which SQLite keeps as the rowid, so this order needs no separate
// sort.
const QString kQuery = QStringLiteral("SELECT * FROM Lines ORDER BY ID");

// Holds the database behind a reference so that Database() can create it on demand and main can
// pass on a way to drop it.
std::unique_ptr<testdb::Fresh>& fileDatabase()
{
    static std::unique_ptr<testdb::Fresh> file;
    return file;
}

db::Connection& Database()
{
    auto& file = fileDatabase();
    if (!file)
        file = std::make_unique<testdb::Fresh>(db::Kind::File);
    db::Connection& conn = file->conn();
    if (conn.TableExists(QStringLiteral("Lines")))
        return conn;
    benchfill::Run(conn, QStringLiteral(
        "CREATE TABLE Lines (ID INTEGER PRIMARY KEY, CLCode VARCHAR(20), CLName VARCHAR(50), XHType VARCHAR(20), "
        "Unit VARCHAR(10), Amount NUMERIC, Price NUMERIC, SumP NUMERIC, BillDate VARCHAR(19), IsUse INTEGER, "
        "Remark TEXT)"));
    // One transaction around all the inserts; otherwise SQLite would commit each row on its own.
    conn.BeginTrans();
    // Values follow from r: 13 gives ID 14, G000013, Amount 13, Price 16.25, SumP 211.25 and the
    // date 2024-02-14.
    for (int r = 0; r < kRows; ++r)
        benchfill::Run(conn, QStringLiteral("INSERT INTO Lines VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                     {r + 1, QStringLiteral("G%1").arg(r, 6, 10, QLatin1Char('0')),
                      QStringLiteral("商品名称 %1").arg(r % 977), QStringLiteral("规格%1").arg(r % 13),
                      QStringLiteral("副"), r % 50, (r % 400) * 1.25, (r % 50) * (r % 400) * 1.25,
                      QStringLiteral("2024-%1-%2 10:00:00").arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + r % 28, 2, 10, QLatin1Char('0')),
                      r % 2, QStringLiteral("备注")});
    conn.CommitTrans();
    return conn;
}

void Shape(grid::Grid& g)
{
    const QStringList keys{"CLCode", "CLName", "XHType", "Unit", "Amount", "Price", "SumP", "BillDate", "IsUse", "Remark"};
    benchgrid::Shape(g, keys);
    // Counting the keys from 1, column 7 is SumP and column 9 is IsUse; a change in the key order
    // has to be carried over to these numbers.
    g.SetColDataType(7, grid::DataType::Double);
    g.SetColFormat(7, QStringLiteral("#,##0.00"));
    g.SetColDataType(9, grid::DataType::Boolean);
}

// The grid filled by LoadGridBySQL beside the same statement whole in a
// plain QSqlQueryModel, in turns.
void BM_LoadGridBySQLBesideQueryModel(benchmark::State& state)
{
    db::Connection& conn = Database();
    benchpair::Compare(state, "LoadGridBySQL / QSqlQueryModel",
                       {{},
                        benchpair::Timed([&] {
                            if (benchgrid::LoadIntoQueryModel(kQuery, conn.handle()) != kRows)
                                state.SkipWithError("rows missing");
                        }),
                        benchpair::Timed([&] {
                            // A new grid each turn, so shaping and showing it are part of the
                            // measured time.
                            grid::Grid g;
                            Shape(g);
                            benchgrid::Show(g);
                            LoadGridBySQL(g, conn, kQuery);
                            benchgrid::Paint(g);
                            // The grid has one row more than the query returns, 100001 in all.
                            if (g.Rows() != kRows + 1)
                                state.SkipWithError("rows missing");
                        })});
}

BENCHMARK(BM_LoadGridBySQLBesideQueryModel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    // Static destruction would come only after main has returned; the callback allows the database
    // to be released earlier.
    return RunGuiBenchmarks(argc, argv, [] { fileDatabase().reset(); });
}

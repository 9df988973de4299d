// The goods catalogue on 100 000 goods: loading them into the goods grid (one
// goods line per row) beside the same query loaded whole into a plain
// QSqlQueryModel shown by a QTableView, and looking one goods up by code and
// by barcode in an account set made from the shipped template.
#include "bench/GridBench.h"
#include "bench/GuiBenchmarks.h"
#include "data/TemplateDb.h"
#include "foundation/Globals.h"
#include "goods/MtlGrid.h"
#include "goods/MtlLookup.h"
#include "platform/db/Connection.h"
#include "platform/grid/Grid.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLatin1Char>
#include <QString>
#include <QStringList>

namespace {

constexpr int kGoods = 100000;
const QString kQuery = QStringLiteral("Select * From v_Pub_CJB Order By Code");

testdb::Fresh& File()
{
    static testdb::Fresh file(db::Kind::File);
    return file;
}

db::Connection& Account()
{
    testdb::Fresh& file = File();
    static bool made = false;
    db::Connection& conn = file.conn();
    if (made)
        return conn;
    made = true;
    data::CreateTemplateDatabase(conn, data::TemplateKind::Account);
    conn.BeginTrans();
    for (int g = 1; g <= 20; ++g)
        conn.Execute(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name) Values (?, 0, ?, ?)"),
                     {g, QStringLiteral("%1").arg(g, 2, 10, QLatin1Char('0')), QStringLiteral("分组%1").arg(g)});
    for (int r = 1; r <= kGoods; ++r)
        conn.Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, SName, BarCode, GroupID, Unit, FZUnit, XHType,"
                                    " CostPrice, SalePrice, Price1, Cess, AgioFlag) Values (?,?,?,?,?,?,?,?,?,?,?,?,?,1)"),
                     {r, QStringLiteral("G%1").arg(r, 6, 10, QLatin1Char('0')), QStringLiteral("镜架 %1").arg(r % 977),
                      QStringLiteral("JJ%1").arg(r % 977), QStringLiteral("69%1").arg(r, 11, 10, QLatin1Char('0')),
                      1 + r % 20, QStringLiteral("副"), QStringLiteral("盒/箱=12=144"),
                      QStringLiteral("规格%1").arg(r % 13), (r % 400) * 0.75, (r % 400) * 1.25, (r % 400) * 1.1, 13});
    conn.CommitTrans();
    return conn;
}

// The goods grid's columns as the catalogue shows them.
void Shape(grid::Grid& g)
{
    const QStringList keys{"ID", "Code", "Name", "SName", "BarCode", "GroupName", "XHType", "Unit", "FZUnit",
                           "CostPrice", "SalePrice", "Price1", "Cess", "AgioFlag"};
    benchgrid::Shape(g, keys);
}

void BM_LoadMtlRsToGrid(benchmark::State& state)
{
    db::Connection& conn = Account();
    for (auto _ : state) {
        grid::Grid g;
        Shape(g);
        benchgrid::Show(g);
        goods::LoadMtlRsToGrid(g, conn, kQuery);
        benchgrid::Paint(g);
        if (g.Rows() != kGoods + 1)
            state.SkipWithError("rows missing");
    }
}

void BM_QueryModel(benchmark::State& state)
{
    db::Connection& conn = Account();
    for (auto _ : state) {
        if (benchgrid::LoadIntoQueryModel(kQuery, conn.handle()) != kGoods)
            state.SkipWithError("rows missing");
    }
}

// The open account set as the look-ups read it.
void OpenAccount()
{
    Account();
    if (!gDbAdo)
        gDbAdo = File().openAnother();
}

void BM_LookupByCode(benchmark::State& state)
{
    OpenAccount();
    int r = 0;
    for (auto _ : state) {
        const QString code = QStringLiteral("G%1").arg(1 + (r++ * 7919) % kGoods, 6, 10, QLatin1Char('0'));
        auto m = goods::GetMtlFromDBByCode(code, goods::kBusinessSale);
        if (m->Code != code)
            state.SkipWithError("goods not found");
    }
}

void BM_LookupByBarCode(benchmark::State& state)
{
    OpenAccount();
    int r = 0;
    for (auto _ : state) {
        const QString bar = QStringLiteral("69%1").arg(1 + (r++ * 7919) % kGoods, 11, 10, QLatin1Char('0'));
        auto m = goods::GetMtlFromDBByCode(bar, goods::kBusinessSale, QStringLiteral("BarCode"));
        if (m->BarCode != bar)
            state.SkipWithError("goods not found");
    }
}

BENCHMARK(BM_LoadMtlRsToGrid)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QueryModel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LookupByCode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupByBarCode)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    const int code = RunGuiBenchmarks(argc, argv);
    gDbAdo.reset();
    return code;
}

// The goods catalogue on 100 000 goods: the goods window opened as its
// command opens it, listing every goods into its own configured grid (the
// window's own load, as a click on the top group runs it), beside the same
// statement with the same bound values loaded whole into a plain
// QSqlQueryModel shown by a QTableView, in turns, with the ratio printed (it
// should stay at most 2); and looking one goods up by code and by barcode,
// in an account set made from the shipped template.
#include "bench/GridBench.h"
#include "bench/GuiBenchmarks.h"
#include "bench/PairedRuns.h"
#include "bench/WindowBench.h"
#include "data/TemplateDb.h"
#include "foundation/Globals.h"
#include "goods/GoodsCatalogue.h"
#include "goods/MtlLookup.h"
#include "goods/frmGoods.h"
#include "grids/GridSearchOrder.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Connection.h"
#include "platform/grid/Grid.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLatin1Char>
#include <QString>

#include <memory>

namespace {

constexpr int kGoods = 100000;
// The goods grid type of the window.
constexpr int kGoodsGrid = 4;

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

// The account set open as the program opens it for the logged-in Admin.
void OpenAccount()
{
    Account();
    if (gDbAdo)
        return;
    benchwin::Start();
    gDbAdo = File().openAnother();
    InitGridDispFromDB();
}

// The goods window as its command opens it.
std::unique_ptr<frmGoods> OpenWindow()
{
    OpenAccount();
    auto w = std::make_unique<frmGoods>();
    w->Init(0, nullptr, {});
    w->SetMsgID(goods::kGoodsCommand);
    w->resize(1000, 700);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

// The statement of the window's list of every goods.
goods::Statement CatalogueQuery()
{
    goods::CatalogueFilter f;
    f.orderBy = GetSearchSqlString(kGoodsGrid, true);
    return goods::CatalogueStatement(f).value_or(goods::Statement{});
}

// The window's load beside the query model, in turns.
void BM_GoodsWindowLoad(benchmark::State& state)
{
    auto w = OpenWindow();
    const goods::Statement s = CatalogueQuery();
    benchpair::Compare(state, "goods window load / QSqlQueryModel",
                       {{},
                        benchpair::Timed([&] {
                            if (benchgrid::LoadIntoQueryModel(s.sql, gDbAdo->handle(), s.params) != kGoods)
                                state.SkipWithError("rows missing");
                        }),
                        benchpair::Timed([&] {
                            w->LoadMainRSToGrid();
                            benchgrid::Paint(*w->grdPage);
                            if (w->grdPage->Rows() != w->grdPage->FixedRows() + kGoods)
                                state.SkipWithError("rows missing");
                        })});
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

BENCHMARK(BM_GoodsWindowLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_LookupByCode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupByBarCode)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, benchwin::Stop);
}

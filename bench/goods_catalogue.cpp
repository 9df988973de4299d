// The goods catalogue on 100 000 goods: the goods window opened as its
// command opens it, listing every goods into its own configured grid (the
// window's own load, as a click on the top group runs it), beside the same
// statement with the same bound values in a plain QSqlQueryModel shown by a
// QTableView as Qt reads it (the rows shown first, the others as they are
// scrolled to), in turns, with the ratio printed: in this process again and
// again, and as the first listing of a fresh process (the program just
// started, the window just opened), each turn a process of its own. Also
// looking one goods up by code and by barcode, in an account set made from
// the shipped template.
#include "bench/AccountBench.h"
#include "bench/Filled.h"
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
#include <QProcess>
#include <QLatin1Char>
#include <QString>

#include <cstdio>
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
    // Twenty groups after the template's own.
    const int group = benchfill::NextId(conn, QStringLiteral("Pub_CJGroup"));
    for (int g = 0; g < 20; ++g)
        benchfill::Run(conn, QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name) Values (?, 0, ?, ?)"),
                       {group + g, QStringLiteral("B%1").arg(g, 2, 10, QLatin1Char('0')), QStringLiteral("分组%1").arg(g)});
    for (int r = 1; r <= kGoods; ++r)
        benchfill::Run(conn, QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, SName, BarCode, GroupID, Unit, FZUnit, XHType,"
                                    " CostPrice, SalePrice, Price1, Cess, AgioFlag) Values (?,?,?,?,?,?,?,?,?,?,?,?,?,1)"),
                     {r, QStringLiteral("G%1").arg(r, 6, 10, QLatin1Char('0')), QStringLiteral("镜架 %1").arg(r % 977),
                      QStringLiteral("JJ%1").arg(r % 977), QStringLiteral("69%1").arg(r, 11, 10, QLatin1Char('0')),
                      group + r % 20, QStringLiteral("副"), QStringLiteral("盒/箱=12=144"),
                      QStringLiteral("规格%1").arg(r % 13), (r % 400) * 0.75, (r % 400) * 1.25, (r % 400) * 1.1, 13});
    conn.CommitTrans();
    return conn;
}

// The account set opened as the program opens it at log-in, for Admin.
void OpenAccount()
{
    Account();
    if (gDbAdo)
        return;
    benchwin::Start();
    gDbAdo = OpenAsProgram(File().conn());
    InitGridDispFromDB();
}

// The goods window as its command opens it, on the account set open.
std::unique_ptr<frmGoods> ShowWindow()
{
    auto w = std::make_unique<frmGoods>();
    w->Init(0, nullptr, {});
    w->SetMsgID(goods::kGoodsCommand);
    w->resize(1000, 700);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

std::unique_ptr<frmGoods> OpenWindow()
{
    OpenAccount();
    return ShowWindow();
}

// The statement of the window's list of every goods.
goods::Statement CatalogueQuery()
{
    goods::CatalogueFilter f;
    f.orderBy = GetSearchSqlString(kGoodsGrid, true);
    return goods::CatalogueStatement(f).value_or(goods::Statement{});
}

// The statement in a plain model and view, read as Qt reads it.
void QueryModel(const goods::Statement& s)
{
    benchgrid::LoadIntoQueryModel(s.sql, gDbAdo->handle(), s.params, false);
}

// The window's load beside the query model, in turns.
void BM_GoodsWindowLoad(benchmark::State& state)
{
    const double before = ResidentMb();
    auto w = OpenWindow();
    const goods::Statement s = CatalogueQuery();
    benchpair::Compare(state, "goods window load / QSqlQueryModel",
                       {{},
                        benchpair::Timed([&] { QueryModel(s); }),
                        benchpair::Timed([&] {
                            w->LoadMainRSToGrid();
                            benchgrid::Paint(*w->grdPage);
                            if (w->grdPage->Rows() <= w->grdPage->FixedRows())
                                state.SkipWithError("rows missing");
                        })});
    state.counters["rows_read"] = w->grdPage->Rows() - w->grdPage->FixedRows();
    state.counters["mb_held"] = ResidentMb() - before;
    std::fprintf(stderr, "goods window: %d rows read at first, %.1f MB held beside before the window\n",
                 w->grdPage->Rows() - w->grdPage->FixedRows(), ResidentMb() - before);
}

// A fresh process: the program started on the account set, the goods window
// opened as its command opens it, and then (timed) the window's first listing
// of every goods, or the same statement in the plain model; its seconds on
// standard output.
int FirstListing(const QString& file, bool window)
{
    benchwin::Start();
    db::Connection made;
    made.DBKind = 0;
    made.Server = file;
    gDbAdo = OpenAsProgram(made);
    if (!gDbAdo)
        return 1;
    InitGridDispFromDB();
    auto w = ShowWindow();
    const goods::Statement s = CatalogueQuery();
    const double seconds = benchpair::SecondsOf([&] {
        if (window) {
            w->LoadMainRSToGrid();
            benchgrid::Paint(*w->grdPage);
        } else {
            QueryModel(s);
        }
    });
    std::printf("%.6f\n", seconds);
    w.reset();
    benchwin::Stop();
    return 0;
}

// Seconds of a first listing in a process of its own, or -1.
double FirstListingProcess(bool window)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {window ? QStringLiteral("--first-listing") : QStringLiteral("--first-model"), Account().Server});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble();
}

void BM_GoodsFirstListingFreshProcess(benchmark::State& state)
{
    OpenAccount();
    const auto run = [&](bool window) {
        const double seconds = FirstListingProcess(window);
        if (seconds < 0)
            state.SkipWithError("the listing's process failed");
        return seconds;
    };
    benchpair::Compare(state, "first goods listing of a fresh process / QSqlQueryModel's",
                       {{}, [&] { return run(false); }, [&] { return run(true); }});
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
BENCHMARK(BM_GoodsFirstListingFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_LookupByCode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupByBarCode)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && (qstrcmp(argv[1], "--first-listing") == 0 || qstrcmp(argv[1], "--first-model") == 0)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return FirstListing(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[1], "--first-listing") == 0);
    }
    return RunGuiBenchmarks(argc, argv, benchwin::Stop);
}

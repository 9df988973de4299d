// Opening a stored 200-line purchase receipt in the bill window (kind, head
// layout, head, lines), timed to its lines painted through the event loop,
// beside the same bill's head read and its lines shown by a plain
// QSqlQueryModel in a QTableView, painted the same way, in turns, on a set
// opened as the program opens it. Aim: well under 100 ms per opening.

#include "bills/lines/OrderLines.h"
#include "bills/window/dlgOrder.h"
#include "data/TemplateDb.h"
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/support/TestDb.h"
#include "bench/AccountBench.h"
#include "bench/Filled.h"
#include "bench/GridBench.h"
#include "bench/GuiBenchmarks.h"
#include "bench/PairedRuns.h"

#include <benchmark/benchmark.h>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QVariant>

#include <iostream>
#include <memory>

namespace {

const QString kBill = QStringLiteral("CGRK200");

std::unique_ptr<testdb::Fresh> account;
std::unique_ptr<testdb::Fresh> systemDb;

void prepare()
{
    if (account)
        return;
    msgbox::SetScripted(true);
    account = std::make_unique<testdb::Fresh>(db::Kind::File);
    systemDb = std::make_unique<testdb::Fresh>(db::Kind::File);
    QString error;
    if (!data::CreateTemplateDatabase(account->conn(), data::TemplateKind::Account, &error)
        || !data::CreateTemplateDatabase(systemDb->conn(), data::TemplateKind::System, &error))
        std::cerr << error.toStdString() << '\n';
    db::Connection& c = account->conn();
    db::Transaction tx(c);
    benchfill::Run(c, QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, InOutType, InCK, Vender, BillDate) "
                             "Values (1, ?, 31, 1, '门店仓', 'V', '2026-01-02')"),
              {kBill});
    for (int i = 1; i <= 200; ++i) {
        benchfill::Run(c, QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice) Values (?,?,?,10,15)"),
                  {i, QStringLiteral("G%1").arg(i), QStringLiteral("Goods %1").arg(i)});
        benchfill::Run(c, QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, CKName, IOType, Amount, "
                                 "Price) Values (?,?,?,?,?,'门店仓',1,5,10)"),
                  {i, kBill, i, QStringLiteral("G%1").arg(i), QStringLiteral("Goods %1").arg(i)});
    }
    tx.Commit();
    gDbSys = systemDb->openAnother();
    gDbAdo = OpenAsProgram(account->conn());
    gUserID = 1;
    gUserName = QStringLiteral("admin");
    InitGridDispFromDB();
}

// The window opened as the bill list opens a stored bill, to its lines painted.
void OpenAndPaint(benchmark::State& state)
{
    dlgOrder w;
    w.Init(kBill, 31, 0, 0, QString());
    w.resize(1000, 700);
    w.show();
    grid::Grid* lines = w.Lines() ? w.Lines()->grdPage : nullptr;
    if (!lines || lines->Rows() - lines->FixedRows() < 200) {
        state.SkipWithError("the bill's lines are not shown");
        return;
    }
    benchgrid::Paint(*lines);
}

// The bill's head read and its lines in a plain model and view, painted.
void PlainOpen(benchmark::State& state)
{
    QSqlQuery head(gDbAdo->handle());
    head.prepare(QStringLiteral("Select * From JXC_IOCK Where Code=?"));
    head.addBindValue(kBill);
    if (!head.exec() || !head.next()) {
        state.SkipWithError("no head");
        return;
    }
    benchmark::DoNotOptimize(head.value(0));
    if (benchgrid::LoadIntoQueryModel(QStringLiteral("Select * From JXC_IOCKCJB Where BillCode=? Order By OrderNo"),
                                      gDbAdo->handle(), {kBill})
        != 200)
        state.SkipWithError("lines missing");
}

void BM_OpenStoredBillBesideQueryModel(benchmark::State& state)
{
    prepare();
    OpenAndPaint(state);
    benchpair::Compare(state, "stored bill opened / its head and lines in a QSqlQueryModel",
                       {{}, benchpair::Timed([&] { PlainOpen(state); }), benchpair::Timed([&] { OpenAndPaint(state); })});
}
BENCHMARK(BM_OpenStoredBillBesideQueryModel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [] {
        gDbAdo.reset();
        gDbSys.reset();
        account.reset();
        systemDb.reset();
    });
}

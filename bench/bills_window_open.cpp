// Opening a stored 200-line purchase receipt in the bill window (kind, head
// layout, head, lines) against loading the same line rows into a plain
// QSqlQueryModel. Aim: well under 100 ms per opening.

#include "bills/window/dlgOrder.h"
#include "data/TemplateDb.h"
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/support/TestDb.h"
#include "bench/Filled.h"
#include "bench/GuiBenchmarks.h"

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
    gDbAdo = account->openAnother();
    gDbSys = systemDb->openAnother();
    gUserID = 1;
    gUserName = QStringLiteral("admin");
    InitGridDispFromDB();
}

void BM_OpenStoredBill(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        dlgOrder w;
        w.Init(kBill, 31, 0, 0, QString());
        w.show();
        benchmark::DoNotOptimize(w.Order());
        w.hide();
    }
}
BENCHMARK(BM_OpenStoredBill)->Unit(benchmark::kMillisecond);

void BM_LinesIntoQueryModel(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        QSqlQuery q(gDbAdo->handle());
        q.prepare(QStringLiteral("Select * From JXC_IOCKCJB Where BillCode=? Order By OrderNo"));
        q.addBindValue(kBill);
        q.exec();
        QSqlQueryModel model;
        model.setQuery(std::move(q));
        while (model.canFetchMore())
            model.fetchMore();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_LinesIntoQueryModel)->Unit(benchmark::kMillisecond);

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

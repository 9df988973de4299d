// Saving a 10-line sales issue with its posting (stock recount per line,
// party totals, log row) against the raw inserts of the same rows in one
// transaction, on account sets holding 10 000 and 1 000 000 ledger lines. The
// time of a save must not grow with the history.

#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "data/TemplateDb.h"
#include "goods/clsMtl.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QString>
#include <utility>

#include <iostream>
#include <map>
#include <memory>

namespace {

constexpr int kGoods = 50;

// One account set per history size: goods, a customer, `history` lines of
// receipts spread over the goods and the stock they leave.
testdb::Fresh& accountSet(int history)
{
    static std::map<int, std::unique_ptr<testdb::Fresh>> sets;
    auto& slot = sets[history];
    if (slot)
        return *slot;
    slot = std::make_unique<testdb::Fresh>(db::Kind::File);
    db::Connection& c = slot->conn();
    QString error;
    if (!data::CreateTemplateDatabase(c, data::TemplateKind::Account, &error))
        std::cerr << error.toStdString() << '\n';
    db::Transaction tx(c);
    for (int g = 1; g <= kGoods; ++g)
        c.Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice) Values (?,?,?,10,15)"),
                  {g, QStringLiteral("G%1").arg(g), QStringLiteral("G%1").arg(g)});
    c.Execute(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (1,'C1','Cust')"));
    const int perBill = 100;
    for (int b = 0; b * perBill < history; ++b) {
        const QString code = QStringLiteral("H%1").arg(b);
        c.Execute(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, InOutType, InCK) Values (?,?,31,1,'W1')"),
                  {b + 1, code});
        for (int i = 0; i < perBill; ++i) {
            const int id = b * perBill + i + 1;
            c.Execute(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, IOType, Amount) "
                                     "Values (?,?,?,'W1',1,100)"),
                      {id, code, QStringLiteral("G%1").arg(id % kGoods + 1)});
        }
    }
    // The stored stock agrees with the history, as the engine keeps it.
    c.Execute(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount) "
                             "Select CKName, CLCode, Sum(Amount*IOType) From v_cjkc Group By CKName, CLCode"));
    tx.Commit();
    return *slot;
}

int serial = 0;

void BM_SaveIssue(benchmark::State& state)
{
    db::Connection& c = accountSet(static_cast<int>(state.range(0))).conn();
    msgbox::SetScripted(true);
    EngineOptions opt;
    opt.AllowZeroKC = 1;
    BillOps ops(c, opt);
    for (auto _ : state) {
        clsOrder order;
        order.SetOrderType(41);
        order.Code = QStringLiteral("S%1").arg(++serial);
        order.InOutType = -1;
        order.OutCK = QStringLiteral("W1");
        order.CustomerCode = QStringLiteral("C1");
        order.Customer = QStringLiteral("Cust");
        BillLines lines;
        for (int i = 0; i < 10; ++i) {
            auto m = std::make_unique<clsMtl>();
            m->Code = QStringLiteral("G%1").arg(i + 1);
            m->Name = m->Code;
            m->SetAmount(1);
            m->SetOriginPrice(15);
            lines.goods.push_back(std::move(m));
        }
        order.TotalPrice = 150;
        if (!ops.Save(order, lines).done)
            state.SkipWithError("the save failed");
        msgbox::TakeShown();
    }
}

void BM_RawInserts(benchmark::State& state)
{
    db::Connection& c = accountSet(static_cast<int>(state.range(0))).conn();
    int id = 10'000'000 + serial * 20;
    for (auto _ : state) {
        db::Transaction tx(c);
        const QString code = QStringLiteral("S%1").arg(++serial);
        c.Execute(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, InOutType, OutCK, TotalPrice) "
                                 "Values (?,?,41,-1,'W1',150)"),
                  {++id, code});
        for (int i = 0; i < 10; ++i)
            c.Execute(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CKName, IOType, Amount, Price, SumP) "
                                     "Values (?,?,?,?,'W1',-1,1,15,15)"),
                      {++id, code, i + 1, QStringLiteral("G%1").arg(i + 1)});
        tx.Commit();
    }
}

BENCHMARK(BM_SaveIssue)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInserts)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Scanning goods barcodes into one sales issue, one code after another as a
// cashier does: each scan looks the goods up, adds its line and recomputes
// the line totals and the head. Reports the time per scanned line
// ("per_line") for bills of 100 and 500 lines; it must not grow with the
// number of lines.

#include "bills/clsOrder.h"
#include "bills/lines/OrderLines.h"
#include "bills/window/OrderState.h"
#include "data/TemplateDb.h"
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "lists/UnitMoney.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/Edition.h"
#include "startup/ParmSet.h"
#include "tests/support/TestDb.h"

#include "bench/Filled.h"
#include "bench/GuiBenchmarks.h"

#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <iostream>
#include <memory>

namespace {

constexpr int kGoods = 500;

class Host : public bills::OrderHost {
public:
    QWidget win;
    QWidget* window() override { return &win; }
    void ProcOrder(int, int) override {}
    bool ProcSaveOrder(int) override { return true; }
    void ProcOK() override {}
    void ProcPrintPreview(int, bool, bool, int) override {}
    void ProcAuth(int) override {}
    void HeadTotalsChanged() override {}
};

std::unique_ptr<testdb::Fresh> gSystem;
std::unique_ptr<testdb::Fresh> gAccount;

void prepare()
{
    if (gAccount)
        return;
    QString error;
    gSystem = std::make_unique<testdb::Fresh>(db::Kind::File);
    gAccount = std::make_unique<testdb::Fresh>(db::Kind::File);
    if (!data::CreateTemplateDatabase(gSystem->conn(), data::TemplateKind::System, &error)
        || !data::CreateTemplateDatabase(gAccount->conn(), data::TemplateKind::Account, &error))
        std::cerr << error.toStdString() << '\n';
    {
        db::Connection& c = gAccount->conn();
        db::Transaction tx(c);
        for (int g = 1; g <= kGoods; ++g)
            benchfill::Run(c, QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, BarCode, AgioFlag) "
                                     "Values (?,?,?,10,15,?,1)"),
                      {g, QStringLiteral("G%1").arg(g), QStringLiteral("G%1").arg(g),
                       QStringLiteral("69%1").arg(g, 11, 10, QLatin1Char('0'))});
        tx.Commit();
    }
    gDbSys = gSystem->openAnother();
    gDbAdo = gAccount->openAnother();
    gSoftID = 60;
    gStrGridListIndex = QStringLiteral("60");
    gColGridDisp.clear();
    InitGridDispFromDB();
    InitSysParms();
    gMoneyLen = 2;
    msgbox::SetScripted(true);
}

void BM_ScanCodes(benchmark::State& state)
{
    prepare();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        clsOrder order;
        order.SetOrderType(41);
        order.Code = QStringLiteral("XS1");
        order.Agio = 1;
        bills::OrderState st;
        st.conn = gDbAdo.get();
        st.kindId = 41;
        st.orderType = 41;
        st.businessType = 2;
        st.outType = -1;
        st.gridType = 9;
        st.tableName = QStringLiteral("JXC_IOCK");
        st.tableProp = QStringLiteral("JXC_IOCKCJB");
        st.order = &order;
        Host host;
        auto* lines = new bills::OrderLines(st, host, &host.win);
        lines->Prepare();
        state.ResumeTiming();
        for (int i = 1; i <= n; ++i) {
            lines->txtBarCode->setText(QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')));
            lines->InsertMtlByCode();
        }
        state.PauseTiming();
        if (order.TotalPrice != 15.0 * n)
            state.SkipWithError("the totals are wrong");
        state.ResumeTiming();
    }
    state.counters["per_line"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ScanCodes)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [] {
        gDbAdo.reset();
        gDbSys.reset();
        gAccount.reset();
        gSystem.reset();
    });
}

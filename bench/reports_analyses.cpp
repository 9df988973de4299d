// The stock ledger and the sales-cost-gain analysis over a million ledger
// lines, each beside one hand-written SQL aggregate of the same figures on
// the same data. Runs on SQLite, and on PostgreSQL when SHOP_TEST_PG is set.
#include "data/TemplateDb.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "reports/analyses/Analyses.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <QCoreApplication>
#include <QDate>
#include <QStringList>

namespace {

constexpr int kLines = 1'000'000;
constexpr int kLinesPerBill = 50;
constexpr int kGoods = 2000;

std::unique_ptr<testdb::Fresh> makeAccount(db::Kind kind)
{
    auto fresh = std::make_unique<testdb::Fresh>(kind);
    QString error;
    if (!data::CreateTemplateDatabase(fresh->conn(), data::TemplateKind::Account, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return nullptr;
    }
    db::Connection& c = fresh->conn();
    const int types[] = {31, 41, 41, 41, 33, 42, 57, 41};
    c.BeginTrans();
    QStringList heads;
    for (int b = 0; b < kLines / kLinesPerBill; ++b) {
        const QDate day = QDate(2025, 1, 1).addDays(b % 730);
        heads << QStringLiteral("('B%1', %2, '%3 10:00:00', 0, 'C%4', 'V%4')")
                     .arg(b)
                     .arg(types[b % 8])
                     .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
                     .arg(b % 97);
        if (heads.size() == 500) {
            c.Execute(QStringLiteral("INSERT INTO JXC_IOCK (Code, OrderType, BillDate, FlagE, Customer, Vender) VALUES ") +
                      heads.join(QLatin1Char(',')));
            heads.clear();
        }
    }
    QStringList lines;
    for (int i = 0; i < kLines; ++i) {
        const int bill = i / kLinesPerBill;
        const int type = types[bill % 8];
        const int io = (type == 31 || type == 42 || (type == 57 && i % 2 == 0)) ? 1 : -1;
        const int g = (i * 7919) % kGoods;
        lines << QStringLiteral("(%1, 'B%2', 'W%3', 'G%4', 'Goods %4', 'pcs', '', '', %5, %6, %7, %8, %9, %10, %11, 0)")
                     .arg(i + 1)
                     .arg(bill)
                     .arg(i % 3)
                     .arg(g)
                     .arg(io)
                     .arg(1 + i % 5)
                     .arg(10 + g % 40)
                     .arg(15 + g % 60)
                     .arg((15 + g % 60) / 1.13, 0, 'f', 4)
                     .arg((1 + i % 5) * (15 + g % 60))
                     .arg((1 + i % 5) * (15 + g % 60) * 0.13 / 1.13, 0, 'f', 4);
        if (lines.size() == 500) {
            c.Execute(QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, CKName, CLCode, CLName, Unit, XHType, CodeEx, IOType, "
                                     "Amount, CostPrice, Price, CJPrice, SumP, SumCess, EditFlag) VALUES ") +
                      lines.join(QLatin1Char(',')));
            lines.clear();
        }
    }
    c.CommitTrans();
    c.Execute(QStringLiteral("CREATE INDEX ix_bench_lines ON JXC_IOCKCJB (BillCode)"));
    c.Execute(QStringLiteral("ANALYZE"));
    return fresh;
}

db::Connection* account(db::Kind kind)
{
    static std::unique_ptr<testdb::Fresh> file, server;
    auto& slot = kind == db::Kind::File ? file : server;
    if (!slot)
        slot = makeAccount(kind);
    return slot ? &slot->conn() : nullptr;
}

reports::AnalysisInput input(int gridType)
{
    reports::AnalysisInput in;
    in.gridType = gridType;
    in.start = QStringLiteral("2025-07-01 00:00:00");
    in.end = QStringLiteral("2025-12-31 23:59:59");
    in.year = 2025;
    in.groupFields = reports::GroupFieldList(false, false);
    return in;
}

bool backend(benchmark::State& state, db::Connection*& c)
{
    const auto kind = static_cast<db::Kind>(state.range(0));
    if (kind == db::Kind::Server && !testdb::ServerAvailable()) {
        state.SkipWithError("no test PostgreSQL server (SHOP_TEST_PG unset)");
        return false;
    }
    c = account(kind);
    if (!c)
        state.SkipWithError("the account set could not be made");
    return c != nullptr;
}

void run(benchmark::State& state, int gridType)
{
    db::Connection* c = nullptr;
    if (!backend(state, c))
        return;
    for (auto _ : state) {
        auto r = reports::RunAnalysis(*c, input(gridType));
        if (!r.ok())
            state.SkipWithError(qPrintable(r.error));
        benchmark::DoNotOptimize(r.rs.get());
    }
}

void hand(benchmark::State& state, const QString& sql, const QVariantList& params)
{
    db::Connection* c = nullptr;
    if (!backend(state, c))
        return;
    for (auto _ : state) {
        auto rs = c->OpenRecordset(sql, params);
        if (!rs)
            state.SkipWithError(qPrintable(c->LastErrorText()));
        benchmark::DoNotOptimize(rs.get());
    }
}

void StockLedger(benchmark::State& state) { run(state, 73); }

void StockLedgerHandSql(benchmark::State& state)
{
    hand(state,
         QStringLiteral(
             "SELECT L.CLCode, L.Unit, L.CLName, L.XHType, L.CodeEx, "
             "SUM(CASE WHEN H.BillDate < ? THEN L.Amount * L.IOType ELSE 0 END) AS QCAmount, "
             "SUM(CASE WHEN H.BillDate < ? THEN L.Amount * L.CostPrice * L.IOType ELSE 0 END) AS QCSumPrice, "
             "SUM(CASE WHEN H.BillDate >= ? AND ((L.IOType = 1 AND H.OrderType NOT IN (42, 52)) OR H.OrderType = 33) "
             "THEN L.Amount * L.IOType ELSE 0 END) AS BQAmountIn, "
             "SUM(CASE WHEN H.BillDate >= ? AND NOT ((L.IOType = 1 AND H.OrderType NOT IN (42, 52)) OR H.OrderType = 33) "
             "THEN -L.Amount * L.IOType ELSE 0 END) AS BQAmountOut, "
             "SUM(L.Amount * L.IOType) AS QMAmount, SUM(L.Amount * L.CostPrice * L.IOType) AS QMSumPrice "
             "FROM JXC_IOCKCJB L INNER JOIN JXC_IOCK H ON H.Code = L.BillCode "
             "WHERE H.BillDate <= ? AND H.OrderType NOT IN (45, 54, 57) AND COALESCE(H.FlagE, 0) > -1 "
             "AND COALESCE(L.EditFlag, 0) > -1 GROUP BY L.CLCode, L.Unit, L.CLName, L.XHType, L.CodeEx "
             "ORDER BY L.CLCode, L.Unit, L.CLName, L.XHType, L.CodeEx"),
         {QStringLiteral("2025-07-01 00:00:00"), QStringLiteral("2025-07-01 00:00:00"), QStringLiteral("2025-07-01 00:00:00"),
          QStringLiteral("2025-07-01 00:00:00"), QStringLiteral("2025-12-31 23:59:59")});
}

void SalesCostGain(benchmark::State& state) { run(state, 64); }

void SalesCostGainHandSql(benchmark::State& state)
{
    hand(state,
         QStringLiteral("SELECT substr(H.BillDate, 6, 2) AS Month, SUM(-L.Amount * L.IOType * L.CJPrice) AS SumCJPrice, "
                        "SUM(-L.Amount * L.IOType * L.CostPrice) AS SumCostPrice, SUM(-L.IOType * L.SumCess) AS SumCessP, "
                        "SUM(-L.IOType * L.SumP) AS SumPrice, SUM(-L.IOType * (L.SumP - L.SumCess - L.Amount * L.CostPrice)) AS SumGain "
                        "FROM JXC_IOCKCJB L INNER JOIN JXC_IOCK H ON H.Code = L.BillCode "
                        "WHERE H.BillDate >= ? AND H.BillDate < ? AND H.OrderType IN (41, 42, 44, 45, 46, 48) "
                        "AND COALESCE(H.FlagE, 0) > -1 AND COALESCE(L.EditFlag, 0) > -1 GROUP BY substr(H.BillDate, 6, 2) "
                        "ORDER BY 1"),
         {QStringLiteral("2025-01-01 00:00:00"), QStringLiteral("2026-01-01 00:00:00")});
}

void backends(benchmark::internal::Benchmark* b)
{
    b->ArgName("server")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace

BENCHMARK(StockLedger)->Apply(backends);
BENCHMARK(StockLedgerHandSql)->Apply(backends);
BENCHMARK(SalesCostGain)->Apply(backends);
BENCHMARK(SalesCostGainHandSql)->Apply(backends);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

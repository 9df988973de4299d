// The receivables list (the bill list of sales issues) over 100 000 issues
// dated across the last two years (BILLS_LIST_BENCH_BILLS sets another
// number, e.g. 1000000): the window opened as a person opens it, its filter
// left as it starts (the last thirty days, every state) or its start date set
// two years back (the whole range, every issue), and its "查找" run, so that
// it shows the issues in its own grid, timed to its first page; the sum strip
// of the whole list, read aside, is timed apart to when it is filled.
// Beside it, in turns, the same statement with the same bound values in a
// plain QSqlQueryModel shown by a QTableView, as Qt reads it (the rows shown
// first, the others as they are scrolled to), on the same SQLite account set.
// The argument is the number of days the filter covers. Also the memory the
// process holds after the list opened, beside before it first opened.
#include "bench/GridBench.h"
#include "bench/GuiBenchmarks.h"
#include "bench/PairedRuns.h"
#include "bench/WindowBench.h"
#include "bills/list/dlgFindOrder.h"
#include "data/TemplateDb.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QLatin1Char>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QTableView>
#include <QVariant>

#include <cstdio>
#include <iostream>
#include <memory>

namespace {

const int kBills = qEnvironmentVariableIsSet("BILLS_LIST_BENCH_BILLS") ? qEnvironmentVariableIntValue("BILLS_LIST_BENCH_BILLS")
                                                                       : 100'000;
constexpr int kDays = 730;

std::unique_ptr<testdb::Fresh>& accountFresh()
{
    static std::unique_ptr<testdb::Fresh> f;
    return f;
}

double gBeforeFirstOpen = 0;

// The account set, opened as the program opens it for the logged-in Admin.
void OpenAccount()
{
    auto& acc = accountFresh();
    if (acc)
        return;
    benchwin::Start();
    acc = std::make_unique<testdb::Fresh>(db::Kind::File);
    QString error;
    if (!data::CreateTemplateDatabase(acc->conn(), data::TemplateKind::Account, &error))
        std::cerr << error.toStdString() << '\n';
    db::Connection& c = acc->conn();
    // Issue b: party b % 40, dated b % 730 days back, 3.5 * (b % 500) open.
    const bool ok = c.Execute(
        QStringLiteral("WITH RECURSIVE n(b) AS (SELECT 0 UNION ALL SELECT b + 1 FROM n WHERE b < %1) "
                       "INSERT INTO JXC_IOCK (ID, Code, OrderType, InOutType, BillDate, CustomerCode, Customer, OutCK, "
                       "TotalPrice, YSFMoney, YTMoney, BillMan, CheckFlag, FlagE) "
                       "SELECT b + 1, 'XS' || substr('0000000' || b, -7), 41, -1, date(?, '-' || (b % %2) || ' days') || ' 10:00:00', "
                       "'C' || (b % 40), '客户' || (b % 40), 'W1', (b % 500) * 3.5, 0, 0, 'Admin', 0, 0 FROM n")
            .arg(kBills - 1)
            .arg(kDays),
        {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    if (!ok)
        std::cerr << c.LastErrorText().toStdString() << '\n';
    gDbAdo = acc->openAnother();
    gBeforeFirstOpen = ResidentMb();
}

// The receivables list as its command opens it, its start date set `days` back.
std::unique_ptr<bills::dlgFindOrder> OpenList(int days)
{
    OpenAccount();
    auto w = std::make_unique<bills::dlgFindOrder>();
    w->Init(nullptr, 41);
    w->SetMsgID(1404);
    w->resize(1000, 700);
    w->show();
    QCoreApplication::processEvents();
    if (auto* start = w->findChild<QDateEdit*>(QStringLiteral("dtpStart")))
        start->setDate(QDate::currentDate().addDays(-days));
    return w;
}

void BM_BillList(benchmark::State& state)
{
    const int days = static_cast<int>(state.range(0));
    auto w = OpenList(days);
    w->LoadRsOrderToGrid();
    const QString sql = w->LastSql();
    const QVariantList params = w->LastParams();
    int shown = 0;
    double summed = 0;
    int runs = 0;
    benchpair::Compare(state,
                       QStringLiteral("receivables list, %1 days of %2 issues / QSqlQueryModel").arg(days).arg(kBills).toStdString(),
                       {{},
                        benchpair::Timed([&] { benchgrid::LoadIntoQueryModel(sql, gDbAdo->handle(), params, false); }),
                        [&] {
                            // Timed to the first page shown; then, apart, to the sum strip
                            // filled, which the next run does not overlap.
                            QElapsedTimer clock;
                            clock.start();
                            QEventLoop sums;
                            QObject::connect(w.get(), &bills::dlgFindOrder::ListSummed, &sums, &QEventLoop::quit);
                            w->LoadRsOrderToGrid();
                            benchgrid::Paint(*w->Page());
                            const double first = clock.nsecsElapsed() / 1e9;
                            shown = w->Page()->Rows() - w->Page()->FixedRows();
                            sums.exec();
                            summed += clock.nsecsElapsed() / 1e6;
                            ++runs;
                            return first;
                        }});
    state.counters["rows_read"] = shown;
    state.counters["sums_ms"] = runs ? summed / runs : 0;
    std::fprintf(stderr, "receivables list, %d days of %d issues: the sum strip filled after %.1f ms (mean of %d)\n", days,
                 kBills, runs ? summed / runs : 0, runs);
    const double held = ResidentMb() - gBeforeFirstOpen;
    state.counters["mb_held"] = held;
    std::fprintf(stderr, "receivables list, %d days of %d issues: %d rows read at first, %.1f MB held beside before the first list\n",
                 days, kBills, shown, held);
}

// The starting filter's thirty days, and the whole range.
BENCHMARK(BM_BillList)->ArgName("days")->Arg(30)->Arg(kDays)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [] {
        benchwin::Stop();
        accountFresh().reset();
    });
}

// The receivables list (the bill list of sales issues) over 100 000 issues
// dated across the last two years: the window opened as a person opens it,
// its filter left as it starts (the last thirty days, every state) or its
// start date set two years back (the whole range, all 100 000 issues), and its
// "查找" run, so that it loads the issues into its own grid and sum strip.
// Beside it the same statement with the same bound values loaded into a plain
// QSqlQueryModel shown by a QTableView, both from one SQLite account set. The
// argument is the number of days the filter covers.
#include "bench/GuiBenchmarks.h"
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
#include <QLatin1Char>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QTableView>
#include <QVariant>

#include <iostream>
#include <memory>

namespace {

constexpr int kBills = 100000;
constexpr int kDays = 730;

std::unique_ptr<testdb::Fresh>& accountFresh()
{
    static std::unique_ptr<testdb::Fresh> f;
    return f;
}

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
    db::Transaction tx(c);
    const QDate today = QDate::currentDate();
    for (int b = 0; b < kBills; ++b) {
        const int party = b % 40;
        c.Execute(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, InOutType, BillDate, CustomerCode, Customer, "
                                 "OutCK, TotalPrice, YSFMoney, YTMoney, BillMan, CheckFlag, FlagE) "
                                 "Values (?,?,41,-1,?,?,?,'W1',?,0,0,'Admin',0,0)"),
                  {b + 1, QStringLiteral("XS%1").arg(b, 7, 10, QLatin1Char('0')),
                   today.addDays(-(b % kDays)).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00"),
                   QStringLiteral("C%1").arg(party), QStringLiteral("客户%1").arg(party), (b % 500) * 3.5});
    }
    tx.Commit();
    gDbAdo = acc->openAnother();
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
    auto w = OpenList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        w->LoadRsOrderToGrid();
        QCoreApplication::processEvents();
        w->Page()->viewport()->repaint();
    }
    state.counters["rows"] = w->Page()->Rows() - w->Page()->FixedRows();
}

void BM_QueryModel(benchmark::State& state)
{
    auto w = OpenList(static_cast<int>(state.range(0)));
    w->LoadRsOrderToGrid();
    const QString sql = w->LastSql();
    const QVariantList params = w->LastParams();
    w.reset();
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery query(gDbAdo->handle());
        query.prepare(sql);
        for (const QVariant& v : params)
            query.addBindValue(v);
        query.exec();
        QSqlQueryModel model;
        model.setQuery(std::move(query));
        while (model.canFetchMore())
            model.fetchMore();
        QTableView view;
        view.setModel(&model);
        view.resize(1000, 700);
        view.show();
        QCoreApplication::processEvents();
        view.viewport()->repaint();
        rows = model.rowCount();
    }
    state.counters["rows"] = rows;
}

// The starting filter's thirty days, and the whole range.
BENCHMARK(BM_BillList)->ArgName("days")->Arg(30)->Arg(kDays)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QueryModel)->ArgName("days")->Arg(30)->Arg(kDays)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [] {
        benchwin::Stop();
        accountFresh().reset();
    });
}

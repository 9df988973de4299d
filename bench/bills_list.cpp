// The bill list's query of 100 000 sales issues filtered by a date range and a
// customer, loaded into the list grid set up for the bill kind, beside the
// same query with the same bound values loaded into a plain QSqlQueryModel
// shown by a QTableView, both from one SQLite account set.
#include "bench/GuiBenchmarks.h"
#include "bills/list/BillListQuery.h"
#include "data/TemplateDb.h"
#include "foundation/Globals.h"
#include "grids/GridLoad.h"
#include "grids/GridSetup.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDate>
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

std::unique_ptr<testdb::Fresh>& accountFresh()
{
    static std::unique_ptr<testdb::Fresh> f;
    return f;
}
std::unique_ptr<testdb::Fresh>& systemFresh()
{
    static std::unique_ptr<testdb::Fresh> f;
    return f;
}

db::Connection& Account()
{
    auto& acc = accountFresh();
    if (acc)
        return acc->conn();
    acc = std::make_unique<testdb::Fresh>(db::Kind::File);
    systemFresh() = std::make_unique<testdb::Fresh>(db::Kind::File);
    QString error;
    if (!data::CreateTemplateDatabase(acc->conn(), data::TemplateKind::Account, &error)
        || !data::CreateTemplateDatabase(systemFresh()->conn(), data::TemplateKind::System, &error))
        std::cerr << error.toStdString() << '\n';
    gDbSys = systemFresh()->openAnother();
    db::Connection& c = acc->conn();
    db::Transaction tx(c);
    const QDate first(2024, 1, 1);
    for (int b = 0; b < kBills; ++b) {
        const int party = b % 40;
        c.Execute(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, InOutType, BillDate, CustomerCode, Customer, "
                                 "OutCK, TotalPrice, YSFMoney, YTMoney, BillMan, CheckFlag, FlagE) "
                                 "Values (?,?,41,-1,?,?,?,'W1',?,0,0,'Admin',0,0)"),
                  {b + 1, QStringLiteral("XS%1").arg(b, 7, 10, QLatin1Char('0')),
                   first.addDays(b % 730).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00"),
                   QStringLiteral("C%1").arg(party), QStringLiteral("客户%1").arg(party), (b % 500) * 3.5});
    }
    tx.Commit();
    return c;
}

bills::BillListSql Query()
{
    bills::BillListFilter f;
    f.orderType = 41;
    f.table = QStringLiteral("JXC_IOCK");
    f.msgId = 1404;
    f.start = QStringLiteral("2024-01-01");
    f.end = QStringLiteral("2024-12-31");
    f.showFields = true;
    f.fields = {{QStringLiteral("customer"), 0, QStringLiteral("客户1"), {}}};
    return bills::BuildBillListSql(f);
}

void BM_BillList(benchmark::State& state)
{
    db::Connection& conn = Account();
    const bills::BillListSql q = Query();
    for (auto _ : state) {
        grid::Grid g;
        InitGrid(g, 9141, true);
        g.resize(1000, 700);
        g.show();
        LoadGridBySQL(g, conn, q.sql, true, 0, true, q.params);
        QCoreApplication::processEvents();
        g.viewport()->repaint();
        state.counters["rows"] = g.Rows() - g.FixedRows();
    }
}

void BM_QueryModel(benchmark::State& state)
{
    db::Connection& conn = Account();
    const bills::BillListSql q = Query();
    for (auto _ : state) {
        QSqlQuery query(conn.handle());
        query.prepare(q.sql);
        for (const QVariant& v : q.params)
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
        state.counters["rows"] = model.rowCount();
    }
}

BENCHMARK(BM_BillList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QueryModel)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [] {
        gDbSys.reset();
        accountFresh().reset();
        systemFresh().reset();
    });
}

// A ledger that grew past the planner's statistics (a set first opened empty,
// then months of bills) gets them with a bill saved, without the set being
// opened again, on a server whose autovacuum does not run too; the save does
// not wait for them: they are taken aside, after the saved message. A set
// whose ledger the server has never sized is sized at once from a few
// hundred rows, so that no statement is planned on a ledger of one row.
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "goods/clsMtl.h"
#include "platform/db/Aside.h"
#include "platform/db/Connection.h"
#include "platform/db/RowView.h"
#include "platform/db/Statements.h"
#include "tests/bills/PostingSupport.h"
#include "tests/support/TestDb.h"

#include <QString>
#include <QVariant>
#include <QRegularExpression>
#include <QStringList>

#include <future>

namespace {

using posting::GoodsLine;
using posting::PostingTest;
using posting::SalesIssue;
using posting::TotalOf;

class SaveStatistics : public PostingTest {};

TEST_P(SaveStatistics, ASaveTakesTheStatisticsOfAGrownLedger)
{
    run(R"({"goods": [{"code": "G1", "cost_price": 10, "sale_price": 15}], "warehouses": ["W1"],
            "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}], "ops": []})");
    ASSERT_TRUE(testdb::AutovacuumOff(acc()));
    ASSERT_TRUE(db::RefreshStatistics(acc()));
    const QString ledger = QStringLiteral("JXC_IOCKCJB");
    ASSERT_FALSE(testdb::HasStatistics(acc(), ledger));
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CKName, IOType, Amount) SELECT i, 'old', 'G1', 'W1', 1, 1 FROM n")));
    if (GetParam() == db::Kind::Server) {
        ASSERT_TRUE(acc().Execute(QStringLiteral("SELECT pg_stat_force_next_flush()")));
    }

    BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
    clsOrder receipt;
    receipt.SetOrderType(31);
    receipt.InOutType = 1;
    receipt.InCK = QStringLiteral("W1");
    receipt.CustomerCode = QStringLiteral("V1");
    receipt.Vender = QStringLiteral("Vendor");
    BillLines lines;
    lines.goods.push_back(GoodsLine(QStringLiteral("G1"), 3));
    TotalOf(receipt, lines);
    QStringList own, aside;
    db::Connection::SetStatementHook([&own](const QString& sql) { own << sql; });
    db::SetAsideStatementHook([&aside](const QString& sql) { aside << sql; });
    ASSERT_TRUE(ops.Save(receipt, lines).done);
    db::Connection::SetStatementHook({});
    db::WaitAside();
    db::SetAsideStatementHook({});
    // At most a first look from a few rows of a ledger the server has no size of.
    for (int i = 0; i < own.size(); ++i)
        if (own.at(i).startsWith(QLatin1String("ANALYZE"), Qt::CaseInsensitive)) {
            EXPECT_TRUE(i > 0 && own.at(i - 1) == QLatin1String("SET default_statistics_target TO 1")) << own.at(i).toStdString();
        }
    EXPECT_FALSE(aside.filter(QRegularExpression(QStringLiteral("^ANALYZE.*JXC_IOCKCJB"), QRegularExpression::CaseInsensitiveOption)).isEmpty())
        << aside.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(testdb::HasStatistics(acc(), ledger));
}

// The rows the server's planner takes a table for.
double plannedRows(db::Connection& c, const QString& table)
{
    const QString plan = c.Scalar(QStringLiteral("EXPLAIN SELECT * FROM ") + table).toString();
    return QRegularExpression(QStringLiteral("rows=(\\d+)")).match(plan).captured(1).toDouble();
}

// A set whose ledger was loaded in bulk and never analysed, logged in to:
// the first save plans on the ledger's size even while its statistics are
// still being taken aside (the server takes a table of wide rows without
// them for one of a single row, and may read the whole ledger for one bill).
TEST_P(SaveStatistics, TheFirstSaveAfterLogInKnowsTheLedgersSize)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "the file database plans without statistics on its own measures";
    run(R"({"goods": [{"code": "G1", "cost_price": 10, "sale_price": 15}], "warehouses": ["W1"], "ops": []})");
    ASSERT_TRUE(testdb::AutovacuumOff(acc()));
    const QString ledger = QStringLiteral("JXC_IOCKCJB");
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CKName, IOType, Amount) SELECT i, 'B' || (i / 50), 'G1', 'W1', 1, 1 FROM n")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("SELECT pg_stat_force_next_flush()")));
    ASSERT_LT(plannedRows(acc(), ledger), 100);

    // The log-in's look, its statistics held aside until the sizes are read here.
    db::WaitAside();
    std::promise<void> read;
    std::shared_future<void> released = read.get_future().share();
    db::SetAsideStatementHook([released](const QString& sql) {
        if (sql.startsWith(QLatin1String("ANALYZE"), Qt::CaseInsensitive))
            released.wait();
    });
    db::KeepStatisticsAside(acc());
    const double rows = plannedRows(acc(), ledger);
    read.set_value();
    db::WaitAside();
    db::SetAsideStatementHook({});
    EXPECT_GT(rows, 10000);
    EXPECT_LT(rows, 40000);
    EXPECT_TRUE(testdb::HasStatistics(acc(), ledger));
}

// Saves one after another on a history of many bills are planned once by
// the server: each statement of a save keeps its plan after its first few
// runs rather than being planned again on every save.
TEST_P(SaveStatistics, SavesOnALongHistoryKeepTheirPlans)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "the file database keeps no plans between statements";
    run(R"({"goods": [{"code": "G1", "cost_price": 10, "sale_price": 15}, {"code": "G2", "cost_price": 4, "sale_price": 9}],
            "warehouses": ["W1"],
            "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}, {"code": "C1", "name": "Cust", "kind": "customer"}],
            "ops": [{"op":"new","bill":{"code":"R0","type":31,"party":"V1","in_ck":"W1"},
                     "lines":[{"code":"G1","amount":100},{"code":"G2","amount":100}]}]})");
    // Ten thousand receipts and sales issues of the year before, analysed.
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "INSERT INTO JXC_IOCK (ID, Code, OrderType, InOutType, BillDate) SELECT 100 + i, 'H' || i, "
        "CASE WHEN i % 2 = 0 THEN 31 ELSE 41 END, 1, '2025-01-01 10:00:00' FROM n")));
    ASSERT_TRUE(db::RefreshStatistics(acc()));

    BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
    constexpr int kSaves = 8;
    for (int i = 0; i < kSaves; ++i) {
        clsOrder issue = SalesIssue(QStringLiteral("2026-03-15"));
        BillLines lines;
        lines.goods.push_back(GoodsLine(QStringLiteral("G1"), 1));
        lines.goods.push_back(GoodsLine(QStringLiteral("G2"), 1));
        TotalOf(issue, lines);
        ASSERT_TRUE(ops.Save(issue, lines).done) << i;
        msgbox::TakeShown();
        EXPECT_EQ(issue.Code.right(2), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    }
    // The server plans a statement for its values at most five times before
    // it weighs keeping one plan.
    int kept = 0;
    ASSERT_TRUE(acc().ForEachRow(QStringLiteral("SELECT statement, generic_plans, custom_plans FROM pg_prepared_statements"),
                                 {}, [&](const db::RowView& row) {
                                     if (row.Value(1).toInt() + row.Value(2).toInt() < kSaves)
                                         return;
                                     ++kept;
                                     EXPECT_LE(row.Value(2).toInt(), 5) << row.Text(0).left(300).toStdString();
                                 }));
    EXPECT_GT(kept, 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, SaveStatistics, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace

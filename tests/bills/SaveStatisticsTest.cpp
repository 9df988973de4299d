// A ledger that grew past the planner's statistics (a set first opened empty,
// then months of bills) gets them with a bill saved, without the set being
// opened again, on a server whose autovacuum does not run too.
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "goods/clsMtl.h"
#include "platform/db/Statements.h"
#include "tests/bills/PostingSupport.h"
#include "tests/support/TestDb.h"

#include <QString>

namespace {

using posting::GoodsLine;
using posting::PostingTest;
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
    if (GetParam() == db::Kind::Server)
        ASSERT_TRUE(acc().Execute(QStringLiteral("SELECT pg_stat_force_next_flush()")));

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
    ASSERT_TRUE(ops.Save(receipt, lines).done);
    EXPECT_TRUE(testdb::HasStatistics(acc(), ledger));
}

INSTANTIATE_TEST_SUITE_P(Backends, SaveStatistics, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace

// A ledger that grew past the planner's statistics (a set first opened empty,
// then months of bills) gets them with a bill saved, without the set being
// opened again, on a server whose autovacuum does not run too; the save does
// not wait for them: they are taken aside, after the saved message.
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "goods/clsMtl.h"
#include "platform/db/Aside.h"
#include "platform/db/Connection.h"
#include "platform/db/Statements.h"
#include "tests/bills/PostingSupport.h"
#include "tests/support/TestDb.h"

#include <QString>
#include <QRegularExpression>
#include <QStringList>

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
    QStringList own, aside;
    db::Connection::SetStatementHook([&own](const QString& sql) { own << sql; });
    db::SetAsideStatementHook([&aside](const QString& sql) { aside << sql; });
    ASSERT_TRUE(ops.Save(receipt, lines).done);
    db::Connection::SetStatementHook({});
    db::WaitAside();
    db::SetAsideStatementHook({});
    for (const QString& sql : own)
        EXPECT_FALSE(sql.startsWith(QLatin1String("ANALYZE"), Qt::CaseInsensitive)) << sql.toStdString();
    EXPECT_FALSE(aside.filter(QRegularExpression(QStringLiteral("^ANALYZE.*JXC_IOCKCJB"), QRegularExpression::CaseInsensitiveOption)).isEmpty())
        << aside.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(testdb::HasStatistics(acc(), ledger));
}

INSTANTIATE_TEST_SUITE_P(Backends, SaveStatistics, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace

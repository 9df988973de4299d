// A bill's warehouse on save: one the user's warehouse right leaves out, or
// one that does not exist, is refused by the engine, whatever the window let
// through; nothing is written.
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "goods/clsMtl.h"
#include "tests/bills/PostingSupport.h"

#include <memory>
#include <string>
#include <QString>
#include <QVariant>

namespace {

class WarehouseRight : public posting::PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        run(R"({
          "goods": [{"code": "G1", "cost_price": 10, "sale_price": 15}],
          "warehouses": ["W1", "W2"],
          "parties": [{"code": "C1", "name": "Cust", "kind": "customer"}],
          "ops": [{"op":"new","bill":{"code":"R1","type":31,"party":"C1","in_ck":"W1"},"lines":[{"code":"G1","amount":5}]},
                  {"op":"new","bill":{"code":"R2","type":31,"party":"C1","in_ck":"W2"},"lines":[{"code":"G1","amount":5}]}]})");
        // The clerk (user 7) may use W1 only.
        const int w1 = acc().Scalar(QStringLiteral("Select ID From JXC_CK Where Name = 'W1'")).toInt();
        ASSERT_TRUE(acc().Execute(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (7, 102060, ?)"),
                                  {QStringLiteral("|%1|").arg(w1)}));
        options.UserID = 7;
        options.UserName = QStringLiteral("店员");
    }
    // A sales issue of one G1 from the warehouse, numbered `code`.
    OpOutcome issue(BillOps& ops, const QString& code, const QString& ck) { return sale(ops, 41, code, ck); }
    // A sale (41) or sales return (42) of one G1 out of or into the warehouse,
    // its line taken back from the issue `rel` when given.
    OpOutcome sale(BillOps& ops, int type, const QString& code, const QString& ck, const QString& rel = {})
    {
        clsOrder order;
        order.SetOrderType(type);
        order.InOutType = type == 42 ? 1 : -1;
        order.Code = code;
        (type == 42 ? order.InCK : order.OutCK) = ck;
        order.CustomerCode = QStringLiteral("C1");
        order.Customer = QStringLiteral("Cust");
        order.BillDate = QStringLiteral("2026-03-15");
        order.TotalPrice = 15;
        BillLines lines;
        auto m = std::make_unique<clsMtl>();
        m->Code = QStringLiteral("G1");
        m->Name = QStringLiteral("G1");
        m->SetAmount(1);
        m->SetOriginPrice(15);
        m->RelBillCode = rel;
        m->RelOrderType = rel.isEmpty() ? 0 : 41;
        lines.goods.push_back(std::move(m));
        return ops.Save(order, lines);
    }
    int bills(const QString& code)
    {
        return acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {code}).toInt();
    }
    EngineOptions options;
};

TEST_P(WarehouseRight, TheSaveRefusesAWarehouseOutsideTheRightOrUnknown)
{
    BillOps ops(acc(), options, nullptr);
    const struct {
        const char* ck;
        const char* message;  // empty: saved
    } cases[] = {
        {"W2", "用户店员没有仓库[W2]的权限，请重新选择仓库！"},
        {"门店", "仓库[门店]不存在，请重新选择仓库！"},
        {"W1", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString code = QStringLiteral("S%1").arg(++n);
        const OpOutcome out = issue(ops, code, QString::fromUtf8(c.ck));
        const QString message = QString::fromUtf8(c.message);
        msgbox::TakeShown();
        EXPECT_EQ(out.done, message.isEmpty()) << c.ck;
        EXPECT_EQ(bills(code), message.isEmpty() ? 1 : 0) << c.ck;
        if (message.isEmpty())
            continue;
        ASSERT_FALSE(out.events.empty()) << c.ck;
        EXPECT_EQ(out.events.front().reason, QStringLiteral("warehouse")) << c.ck;
        EXPECT_EQ(out.events.front().message, message) << c.ck;
    }
    // A user without a warehouse right, and one whose list holds no id, may use any.
    for (const QString& list : {QString(), QStringLiteral("|")}) {
        ASSERT_TRUE(acc().Execute(QStringLiteral("Update Sys_Permission Set PermString = ? Where UserID = 7 And RoleID = 102060"),
                                  {list}));
        const QString code = QStringLiteral("S%1").arg(++n);
        EXPECT_TRUE(issue(ops, code, QStringLiteral("W2")).done) << list.toStdString();
        msgbox::TakeShown();
    }
}

TEST_P(WarehouseRight, ModifyingAStoredBillChecksItsWarehouseToo)
{
    BillOps ops(acc(), options, nullptr);
    ASSERT_TRUE(issue(ops, QStringLiteral("S1"), QStringLiteral("W1")).done);
    msgbox::TakeShown();
    const OpOutcome moved = issue(ops, QStringLiteral("S1"), QStringLiteral("W2"));
    EXPECT_FALSE(moved.done);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select OutCK From JXC_IOCK Where Code = 'S1'")).toString(), QStringLiteral("W1"));
    // The Edit command too.
    clsOrder order;
    ASSERT_TRUE(ops.Load(order, 41, QStringLiteral("S1")));
    order.OutCK = QStringLiteral("W2");
    BillLines none;
    EXPECT_FALSE(ops.Modify(order, none).done);
    msgbox::TakeShown();
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select OutCK From JXC_IOCK Where Code = 'S1'")).toString(), QStringLiteral("W1"));
}

// The clerk settles, or takes lines back from, the bills of the clerk's own
// warehouses only, whichever way the bill's number reached the lines.
TEST_P(WarehouseRight, ABillOfAnotherWarehouseIsNeitherSettledNorReferred)
{
    BillOps admin(acc(), EngineOptions{}, nullptr);
    ASSERT_TRUE(issue(admin, QStringLiteral("SW2"), QStringLiteral("W2")).done);
    BillOps clerk(acc(), options, nullptr);
    ASSERT_TRUE(issue(clerk, QStringLiteral("SW1"), QStringLiteral("W1")).done);
    msgbox::TakeShown();
    const struct {
        const char* settled;
        const char* message;  // empty: saved
    } cases[] = {
        {"SW2", "用户店员没有单据【SW2】所在仓库[W2]的权限！"},
        {"SW1", ""},
    };
    for (const auto& c : cases) {
        clsOrder receipt;
        BillLines money;
        posting::ReceiptFor(receipt, money, QString::fromLatin1(c.settled), 41, 5);
        const OpOutcome out = clerk.Save(receipt, money);
        msgbox::TakeShown();
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(out.done, message.isEmpty()) << c.settled;
        EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_SFDetail Where RelBillCode = ?"), {c.settled}).toInt(),
                  message.isEmpty() ? 1 : 0);
        if (!message.isEmpty()) {
            ASSERT_FALSE(out.events.empty());
            EXPECT_EQ(out.events.front().message, message);
        }
    }
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select YSFMoney From JXC_IOCK Where Code = 'SW2'")).toDouble(), 0);

    // A sales return into W1 of the goods of W2's issue; of W1's issue it is taken.
    EXPECT_FALSE(sale(clerk, 42, QStringLiteral("SR1"), QStringLiteral("W1"), QStringLiteral("SW2")).done);
    EXPECT_TRUE(sale(clerk, 42, QStringLiteral("SR2"), QStringLiteral("W1"), QStringLiteral("SW1")).done);
    msgbox::TakeShown();
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Code From JXC_IOCK Where OrderType = 42")).toString(), QStringLiteral("SR2"));
}

// The right is read with the save's locks: a right another program's user
// changes holds from the next save, each head warehouse of a transfer is
// checked, and a refused new bill takes no number and leaves no transaction.
TEST_P(WarehouseRight, TheRightAsStoredWhenTheSaveTakesItsLocksDecides)
{
    BillOps ops(acc(), options, nullptr);
    auto other = fresh->openAnother();
    ASSERT_TRUE(other);
    const int w1 = acc().Scalar(QStringLiteral("Select ID From JXC_CK Where Name = 'W1'")).toInt();
    const int w2 = acc().Scalar(QStringLiteral("Select ID From JXC_CK Where Name = 'W2'")).toInt();
    const auto grant = [&](const QString& list) {
        return other->Execute(QStringLiteral("Update Sys_Permission Set PermString = ? Where UserID = 7 And RoleID = 102060"),
                              {list});
    };
    const auto transfer = [&](const QString& code, const QString& from, const QString& to) {
        clsOrder order;
        order.SetOrderType(57);
        order.Code = code;
        order.OutCK = from;
        order.InCK = to;
        order.BillDate = QStringLiteral("2026-03-15");
        BillLines lines;
        auto m = std::make_unique<clsMtl>();
        m->Code = QStringLiteral("G1");
        m->Name = QStringLiteral("G1");
        m->SetAmount(1);
        lines.goods.push_back(std::move(m));
        return ops.Save(order, lines);
    };
    const QString refusedW1 = QStringLiteral("用户店员没有仓库[W1]的权限，请重新选择仓库！");
    const QString refusedW2 = QStringLiteral("用户店员没有仓库[W2]的权限，请重新选择仓库！");
    const struct {
        QString list;  // the right another program stores before the save
        int kind;      // 0 an issue from W1, 1 a new issue from W1 without a number, 2 a transfer W1 to W2, 3 W2 to W1
        QString refused;  // empty: saved
    } cases[] = {
        {QStringLiteral("|%1|").arg(w1), 0, {}},
        {QStringLiteral("|%1|").arg(w2), 0, refusedW1},
        {QStringLiteral("|%1|").arg(w2), 1, refusedW1},
        {QStringLiteral("|%1|").arg(w1), 2, refusedW2},
        {QStringLiteral("|%1|").arg(w1), 3, refusedW2},
        {QStringLiteral("|%1|%2|").arg(w1).arg(w2), 2, {}},
        {QStringLiteral("|%1|").arg(w1), 1, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.toStdString() + " kind " + std::to_string(c.kind));
        ASSERT_TRUE(grant(c.list));
        const int before = acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCK")).toInt();
        const QString code = c.kind == 1 ? QString() : QStringLiteral("T%1").arg(++n);
        const OpOutcome out = c.kind <= 1 ? issue(ops, code, QStringLiteral("W1"))
                                          : transfer(code, c.kind == 2 ? QStringLiteral("W1") : QStringLiteral("W2"),
                                                     c.kind == 2 ? QStringLiteral("W2") : QStringLiteral("W1"));
        msgbox::TakeShown();
        EXPECT_EQ(out.done, c.refused.isEmpty());
        EXPECT_EQ(acc().TransactionDepth(), 0);
        EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCK")).toInt(), before + (c.refused.isEmpty() ? 1 : 0));
        if (c.refused.isEmpty())
            continue;
        ASSERT_FALSE(out.events.empty());
        EXPECT_EQ(out.events.front().reason, QStringLiteral("warehouse"));
        EXPECT_EQ(out.events.front().message, c.refused);
    }
    // The refused new bill took no number: the next one saved takes the first.
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType = 41 And Code Not Like 'T%'")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, WarehouseRight, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace

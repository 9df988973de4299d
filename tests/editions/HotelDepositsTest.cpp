// Deposits of a guest bill and the member recount after a front-desk payment.
#include "editions/hotel/HotelDeposits.h"
#include "editions/hotel/clsHotel.h"
#include "tests/editions/EditionsEnv.h"

#include <QString>

namespace hotel_deposits_test {

using namespace mdlHotel;

// Exercises HotelAddYJ and UpdateMemberTotalsEx against a real database, once for each backend.
// SetUp seeds one stay, bill B1 with two days and no deposit, and the deposit tests build a
// clsHotel, pass it in and read the tables back with plain SQL. The amount goes in through
// YJMoney, and after a successful save the same field holds the stay's new deposit total. The
// member test instead seeds its own top-up and payment rows and checks the totals recomputed from
// them.
class HotelDeposits : public editionstest::EditionsDb {
protected:
    void SetUp() override
    {
        editionstest::EditionsDb::SetUp();
        // A skip raised in the base SetUp leaves only that function, so without this check the
        // insert would still run on a backend that was not set up.
        if (IsSkipped())
            return;
        Run({QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, YZDays, YJMoney) Values (1, 'B1', 2, 0)")});
    }
    clsHotel Deposit(const QString& code, double amount, const QString& mode, int extraDays)
    {
        clsHotel h;
        h.Code = QStringLiteral("101");
        h.BillCode = code;
        h.YJMoney = amount;
        h.SKMode = mode;
        h.XZDays = extraDays;
        return h;
    }
    // Reads the total kept on the stay itself, not the sum of the deposit rows, so it shows
    // whether the two are kept in step.
    double StayDeposit() { return Num(QStringLiteral("Select YJMoney From Hotel_BKKD Where BillCode='B1'")); }
};

TEST_P(HotelDeposits, DepositsAddUpAndASavedAgainDepositCountsOnce)
{
    clsHotel first = Deposit(QStringLiteral("YJ1"), 300, QString(), 1);
    // An empty payment mode is stored as 现金 (cash), and the one extra day lengthens the stay from
    // 2 to 3 days.
    ASSERT_TRUE(HotelAddYJ(first, QStringLiteral("B1")));
    EXPECT_DOUBLE_EQ(first.YJMoney, 300);
    EXPECT_EQ(Text(QStringLiteral("Select SKMode From Hotel_YJGL Where BillCode='YJ1'")), QStringLiteral("现金"));
    EXPECT_EQ(Text(QStringLiteral("Select RelBillCode From Hotel_YJGL Where BillCode='YJ1'")), QStringLiteral("B1"));
    EXPECT_FALSE(Text(QStringLiteral("Select BillDate From Hotel_YJGL Where BillCode='YJ1'")).isEmpty());
    EXPECT_EQ(Num(QStringLiteral("Select YZDays From Hotel_BKKD")), 3);
    // Saving under an existing deposit code replaces that row: the mode changes, while the total
    // stays 300 instead of becoming 600. With zero extra days the stay also remains at 3.
    clsHotel again = Deposit(QStringLiteral("YJ1"), 300, QStringLiteral("刷卡"), 0);
    ASSERT_TRUE(HotelAddYJ(again, QStringLiteral("B1")));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_YJGL")), 1);
    EXPECT_EQ(Text(QStringLiteral("Select SKMode From Hotel_YJGL")), QStringLiteral("刷卡"));
    EXPECT_DOUBLE_EQ(StayDeposit(), 300);
    EXPECT_EQ(Num(QStringLiteral("Select YZDays From Hotel_BKKD")), 3);
    clsHotel second = Deposit(QStringLiteral("YJ2"), 150.5, QStringLiteral("刷卡"), 0);
    ASSERT_TRUE(HotelAddYJ(second, QStringLiteral("B1")));
    // Two different codes add up: 300 + 150.5 = 450.5.
    EXPECT_DOUBLE_EQ(StayDeposit(), 450.5);
}

TEST_P(HotelDeposits, ARefundIsCashAndCanBringTheTotalToZero)
{
    clsHotel paid = Deposit(QStringLiteral("YJ1"), 300, QStringLiteral("刷卡"), 0);
    ASSERT_TRUE(HotelAddYJ(paid, QStringLiteral("B1")));
    // A negative amount is a refund. It is stored as cash although the caller asks for 刷卡 (card),
    // and 300 - 300 leaves 0 both on the stay and in refund.YJMoney.
    clsHotel refund = Deposit(QStringLiteral("YJ2"), -300, QStringLiteral("刷卡"), 0);
    ASSERT_TRUE(HotelAddYJ(refund, QStringLiteral("B1")));
    EXPECT_EQ(Text(QStringLiteral("Select SKMode From Hotel_YJGL Where BillCode='YJ2'")), QStringLiteral("现金"));
    EXPECT_DOUBLE_EQ(StayDeposit(), 0);
    EXPECT_DOUBLE_EQ(refund.YJMoney, 0);
}

TEST_P(HotelDeposits, AFailedDepositWritesNothing)
{
    // The views go first so that none of them can block dropping the table. With Hotel_BKKD gone
    // the stay cannot be updated, so the whole save has to fail.
    Run({QStringLiteral("Drop View v_HotelXF"), QStringLiteral("Drop View v_cjkc"), QStringLiteral("Drop View v_cjIO"),
         QStringLiteral("Drop View v_cjXF"), QStringLiteral("Drop Table Hotel_BKKD")});
    clsHotel h = Deposit(QStringLiteral("YJ1"), 300, QString(), 1);
    EXPECT_FALSE(HotelAddYJ(h, QStringLiteral("B1")));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_YJGL")), 0);
    // On failure the object keeps the amount it came with, not a total.
    EXPECT_DOUBLE_EQ(h.YJMoney, 300);
}

TEST_P(HotelDeposits, MemberTotalsCountFrontDeskPaymentsByCard)
{
    // The member starts with stale totals of 9, so a recount that really ran is easy to tell from
    // one that did nothing. The sources are a top-up of 1000, a card payment of 300 and a
    // front-desk payment of 200.
    Run({QStringLiteral("Insert Into Member (ID, Code, TotalJE, TotalXF) Values (1, 'M1', 9, 9)"),
         QStringLiteral("Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 1, 1000, 0)"),
         QStringLiteral("Insert Into JXC_IOCK (ID, ObjID, TotalPrice, InOutType, SKMode, OrderType) "
                        "Values (1, 1, 300, -1, '储值卡扣除', 1)"),
         QStringLiteral("Insert Into Hotel_SFB (ID, CustomerCode, TotalPrice, SSMoney, SKMode) "
                        "Values (1, 'M1', 200, 200, '现金')")});
    // Another table name and an unknown member both report success without a recount, so M1 still
    // shows 9.
    EXPECT_TRUE(UpdateMemberTotalsEx(QStringLiteral("jxc_sfb"), QStringLiteral("M1")));
    EXPECT_TRUE(UpdateMemberTotalsEx(QStringLiteral("JXC_IOCK"), QStringLiteral("M9")));
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalJE From Member")), 9);
    struct Case {
        const char* mode;
        double spending, byCard, balance;
    };
    // Spending is 300 + 200 = 500 in both cases. In cash the front-desk bill leaves the card at
    // 300 and the balance at 1000 - 300 = 700; by card it adds 200, giving 500 and 500.
    const Case cases[] = {{"现金", 500, 300, 700}, {"储值卡扣除", 500, 500, 500}};
    for (const Case& c : cases) {
        Run({QStringLiteral("Update Hotel_SFB Set SKMode='%1'").arg(QString::fromUtf8(c.mode))});
        ASSERT_TRUE(UpdateMemberTotalsEx(QStringLiteral("JXC_IOCK"), QStringLiteral("M1")));
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalXF From Member")), c.spending) << c.mode;
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalXFCZK From Member")), c.byCard) << c.mode;
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalJE From Member")), c.balance) << c.mode;
    }
    // A deposit of 100 paid part of the bill: the card gives the rest, and a
    // deposit above the bill takes nothing from it.
    const struct {
        double deposit, received, byCard;
    } deposits[] = {{100, 100, 400}, {250, -50, 300}};
    // These cases rely on the card mode left by the last pass above. Deposit 100 gives 300 + 100 =
    // 400 by card; deposit 250 leaves -50 received, which counts as 0, so the card stays at 300.
    for (const auto& d : deposits) {
        Run({QStringLiteral("Update Hotel_SFB Set YJMoney=%1, SSMoney=%2").arg(d.deposit).arg(d.received)});
        ASSERT_TRUE(UpdateMemberTotalsEx(QStringLiteral("JXC_IOCK"), QStringLiteral("M1")));
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalXF From Member")), 500) << d.deposit;
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalXFCZK From Member")), d.byCard) << d.deposit;
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalJE From Member")), 1000 - d.byCard) << d.deposit;
    }
}

// Without this instantiation the TEST_P bodies above would have no backend to run on.
INSTANTIATE_TEST_SUITE_P(Backends, HotelDeposits, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace hotel_deposits_test

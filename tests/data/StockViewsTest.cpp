// The stock and ledger views of the account set on a small set of bills.
#include "data/TemplateDb.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QString>
#include <QVariant>

#include <gtest/gtest.h>
#include <memory>

namespace {

// The queries below spell these two names out again, so a change here must be made in their SQL as
// well.
const QString W1 = QStringLiteral("门店仓");
const QString W2 = QStringLiteral("加工仓");

class StockViewsTest : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        QString error;
        // A fatal failure here or in addBills, which also runs inside SetUp, keeps the test body
        // from running, so the views are not judged on a partial set of bills.
        ASSERT_TRUE(data::CreateTemplateDatabase(c(), data::TemplateKind::Account, &error)) << error.toStdString();
        addBills();
    }
    db::Connection& c() { return fresh->conn(); }

    // A stock-bill head. Customers and vendors are named C1 and V1.
    void head(const QString& table, int id, const QString& code, int type, int io, double total, const QString& date,
              int flagE = 0)
    {
        // Types 41 to 48 and 81 get the customer, other types the vendor, and the unused partner
        // stays NULL. The bank deposit (62) therefore carries V1 too, and the vendor balance of 80
        // - 16 - 30 = 34 also shows that the deposit's 10 is not counted as paid to V1.
        const bool sale = (type >= 41 && type <= 48) || type == 81;
        ASSERT_TRUE(c().Execute(
            QStringLiteral("INSERT INTO %1 (ID, Code, OrderType, InOutType, TotalPrice, BillDate, FlagE, "
                           "CustomerCode, Customer, Vender) VALUES (?,?,?,?,?,?,?,?,?,?)")
                .arg(table),
            {id, code, type, io, total, date, flagE, sale ? "C01" : "V01", sale ? QVariant("C1") : QVariant(),
             sale ? QVariant() : QVariant("V1")}))
            << c().LastErrorText().toStdString();
    }
    // Amount is given as a positive number and io carries the direction, so a movement is
    // Amount*IOType. The sums derive from amount and price: for S1, 3 at 20 gives 60 and a tax of
    // 7.8. An editFlag of -1 marks a removed line.
    void line(const QString& bill, const QString& warehouse, int io, double amount, double price, int editFlag = 0,
              const QString& relBill = {})
    {
        // One counter serves all bills, so the IDs run from 1 (R1) to 10 (P1). The front-desk test
        // uses the same low numbers to get equal ids in two tables.
        ++lineId;
        ASSERT_TRUE(c().Execute(
            QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, CKName, IOType, Amount, "
                           "Price, CostPrice, SumP, SumCess, EditFlag, RelBillCode) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {lineId, bill, lineId, "G1", QStringLiteral("金属架"), warehouse, io, amount, price, 8.0, amount * price,
             amount * price * 0.13, editFlag, relBill}))
            << c().LastErrorText().toStdString();
    }
    // The head goes in first and the accounts are then set by Code, since head() doesn't write
    // them. A receipt names only InAccount and a payment only OutAccount. The deposit BK1 names
    // both, so its 10 leaves cash and enters the bank.
    void money(int id, const QString& code, int type, double total, const QString& in, const QString& out,
               int flagE = 0)
    {
        head(QStringLiteral("JXC_SFB"), id, code, type, type == 81 ? 1 : -1, total, QStringLiteral("2026-01-20"),
             flagE);
        ASSERT_TRUE(c().Execute(QStringLiteral("UPDATE JXC_SFB SET InAccount = ?, OutAccount = ? WHERE Code = ?"),
                                {in, out, code}));
    }

    // Both tests count on these bills, so a bill added or changed here shifts the expected values
    // of both.
    void addBills()
    {
        const QString H = QStringLiteral("JXC_IOCK");
        head(H, 1, "R1", 31, 1, 80, "2026-01-05");  // purchase receipt
        line("R1", W1, 1, 10, 8);
        head(H, 2, "S1", 41, -1, 60, "2026-01-10");  // sales issue
        line("S1", W1, -1, 3, 20);
        head(H, 3, "T1", 42, 1, 20, "2026-01-12");  // sales return
        line("T1", W1, 1, 1, 20);
        head(H, 4, "D1", 57, 1, 0, "2026-01-15");  // transfer: out of W1, into W2
        line("D1", W2, 1, 4, 8);
        line("D1", W1, -1, 4, 8);
        // The void bill has -1 on its head and on its line. S2 below has a live head with one
        // removed line, so the line's flag must count by itself there.
        head(H, 5, "X1", 41, -1, 40, "2026-01-16", -1);  // void issue
        line("X1", W1, -1, 2, 20, -1);
        head(H, 6, "S2", 41, -1, 20, "2026-01-17");  // issue with a removed line
        line("S2", W1, -1, 1, 20);
        line("S2", W1, -1, 5, 20, -1);
        // The settlement's 2 pieces count in the sales view but in neither stock sum. WT1 is not
        // entered as a bill; only the reference to it is checked.
        head(H, 7, "K1", 45, -1, 40, "2026-01-18");  // consignment settlement of WT1
        line("K1", W1, -1, 2, 20, 0, "WT1");
        head(H, 8, "P1", 33, -1, 16, "2026-01-19");  // purchase return
        line("P1", W1, -1, 2, 8);
        money(1, "SK1", 81, 50, QStringLiteral("现金"), {});
        money(2, "FK1", 71, 30, {}, QStringLiteral("银行存款"));
        money(3, "SK2", 81, 100, QStringLiteral("现金"), {}, -1);  // void receipt
        money(4, "BK1", 62, 10, QStringLiteral("银行存款"), QStringLiteral("现金"));
    }

    std::unique_ptr<testdb::Fresh> fresh;
    int lineId = 0;
};

struct Expect {
    const char* what;
    const char* sql;
    double value;
};

TEST_P(StockViewsTest, ViewsGiveTheStockAndBalancesOfTheBills)
{
    // In W1 the movements are R1 +10, S1 -3, T1 +1, D1 -4, S2 -1 and P1 -2, which is 1; without S1
    // it is 4. v_cjIO lists K1 as well, hence 8 rows against 7, yet its sum is also 1, so the
    // settlement adds nothing there. In v_cjSale it does count: -3 + 1 - 1 - 2 = -5. K1's 40 is
    // part of the sales amount of 100 but not of the customer balance of 60 - 20 + 20 - 50 = 10.
    const Expect cases[] = {
        {"W1 stock: 10 in, 3 out, 1 back, 4 moved, 1 out; void, removed and 45 lines left out, 2 returned",
         "SELECT Sum(Amount*IOType) FROM v_cjkc WHERE CKName='门店仓' AND CLCode='G1'", 1},
        {"W2 stock: the transfer's incoming line", "SELECT Sum(Amount*IOType) FROM v_cjkc WHERE CKName='加工仓'", 4},
        {"stock over all warehouses, transfers left out as the ledger does",
         "SELECT Sum(Amount*IOType) FROM v_cjkc WHERE CLCode='G1' AND OrderType<>57", 5},
        {"stock before a date", "SELECT Sum(Amount*IOType) FROM v_cjkc WHERE CKName='门店仓' AND BillDate < '2026-01-11'",
         7},
        {"stock check view agrees with the ledger in W1",
         "SELECT Sum(Amount*IOType) FROM v_cjIO WHERE CkName='门店仓' AND CLCode='G1'", 1},
        {"stock check leaving out the bill being edited",
         "SELECT Sum(Amount*IOType) FROM v_cjIO WHERE CkName='门店仓' AND CLCode='G1' AND BillCode<>'S1'", 4},
        {"ledger rows: one per movement", "SELECT count(*) FROM v_cjkc", 7},
        {"stock-bill lines with heads keep the settlement", "SELECT count(*) FROM v_cjIO", 8},
        {"a settlement still references its consignment", "SELECT count(*) FROM v_cjIO WHERE RelBillCode='WT1' AND Code='K1'",
         1},
        {"purchase side: receipt less return", "SELECT Sum(Amount*IOType) FROM v_cjStock", 8},
        {"purchase side holds receipts and returns only",
         "SELECT count(*) FROM v_cjStock WHERE OrderType NOT IN (31, 33)", 0},
        {"sales side: issues, return and settlement", "SELECT Sum(Amount*IOType) FROM v_cjSale", -5},
        {"sales amount with sign: 60 - 20 + 20 + 40", "SELECT Sum(SumPReal) FROM v_cjSale", 100},
        {"sales tax with sign", "SELECT Sum(SumCessReal) FROM v_cjSale", 13},
        {"customer balance: 60 - 20 + 20 sold, 50 received",
         "SELECT Sum(TotalPriceIn - TotalPriceOut) FROM v_ysfb WHERE Customer='C1'", 10},
        {"vendor balance: 80 - 16 bought, 30 paid", "SELECT Sum(TotalPriceIn - TotalPriceOut) FROM v_ysfb WHERE Vender='V1'",
         34},
        {"partner rows carry one partner", "SELECT count(*) FROM v_ysfb WHERE Customer <> '' AND Vender <> ''", 0},
        {"cash: 50 received, 10 deposited, void receipt left out",
         "SELECT Sum(TotalPriceReal) FROM v_sfbUnion WHERE AccountName='现金'", 40},
        {"bank: 30 paid, 10 deposited", "SELECT Sum(TotalPriceReal) FROM v_sfbUnion WHERE AccountName='银行存款'", -20},
        {"bank money in", "SELECT Sum(TotalPriceIn) FROM v_sfbUnion WHERE AccountName='银行存款'", 10},
    };
    for (const Expect& e : cases) {
        const QVariant v = c().Scalar(QString::fromUtf8(e.sql));
        // An invalid result would convert to 0, which some cases expect, so validity is checked
        // before the value.
        ASSERT_TRUE(v.isValid()) << e.what << ": " << c().LastErrorText().toStdString();
        // The tax amounts are products with 0.13 in floating point, so their sum may miss 13 by a
        // rounding error.
        EXPECT_NEAR(v.toDouble(), e.value, 1e-9) << e.what;
    }
}

// Goods consumed at the front desk leave stock in both views alike; rooms,
// room fees, services and codes of no goods move nothing. A consumption line
// may share its id with a stock-bill line.
TEST_P(StockViewsTest, BothViewsCountTheGoodsConsumedAtTheFrontDesk)
{
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Pub_CJB (ID, Code, Name) VALUES (1, 'G1', '金属架')")));
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Hotel_BKKD (ID, BillCode, Customer, CustomerCode) "
                                           "VALUES (1, 'KD1', '李会员', 'M001')")));
    struct Consumed {
        int id;
        const char* code;
        int mtlType, isRoom;
        double amount;
    };
    const Consumed lines[] = {{1, "G1", 0, 0, 2}, {2, "G1", 3, 0, 1}, {3, "G1", 1, 0, 5}, {4, "G1", 2, 0, 5},
                              {5, "G1", 6, 0, 5}, {6, "G1", 0, 1, 5}, {7, "101", 0, 0, 5}};
    for (const Consumed& l : lines)
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CKName, MtlType, "
                                               "IsRoom, Amount, CostPrice, XFDate) VALUES (?, 'KD1', ?, ?, ?, ?, ?, ?, 8, "
                                               "'2026-01-21 20:00:00')"),
                                {l.id, l.id, QString::fromLatin1(l.code), W1, l.mtlType, l.isRoom, l.amount}))
            << c().LastErrorText().toStdString();
    const Expect cases[] = {
        {"W1 stock: 1 before, 3 consumed", "SELECT Sum(Amount*IOType) FROM v_cjkc WHERE CKName='门店仓' AND CLCode='G1'", -2},
        {"the stock check reads the same", "SELECT Sum(Amount*IOType) FROM v_cjIO WHERE CKName='门店仓' AND CLCode='G1'", -2},
        {"the ledger's consumption rows", "SELECT count(*) FROM v_cjkc WHERE OrderType=0 AND OrderCaption='消费'", 2},
        {"the stock check's consumption rows", "SELECT count(*) FROM v_cjIO WHERE OrderType=0 AND Code='KD1'", 2},
        {"consumption keeps the guest", "SELECT count(*) FROM v_cjIO WHERE Customer='李会员' AND CustomerCode='M001'", 2},
        {"the moving average leaves out one line of one bill only",
         "SELECT Sum(Amount*IOType) FROM v_cjIO WHERE CLCode='G1' AND NOT (BillCode='R1' AND ID=1)", -8},
        {"warehouses and goods where the views differ",
         "SELECT count(*) FROM (SELECT CKName, CLCode, Sum(Amount*IOType) AS S FROM v_cjkc GROUP BY CKName, CLCode) k "
         "LEFT JOIN (SELECT CKName, CLCode, Sum(Amount*IOType) AS S FROM v_cjIO GROUP BY CKName, CLCode) i "
         "ON i.CKName = k.CKName AND i.CLCode = k.CLCode WHERE i.S IS NULL OR i.S <> k.S",
         0},
    };
    for (const Expect& e : cases) {
        const QVariant v = c().Scalar(QString::fromUtf8(e.sql));
        ASSERT_TRUE(v.isValid()) << e.what << ": " << c().LastErrorText().toStdString();
        EXPECT_NEAR(v.toDouble(), e.value, 1e-9) << e.what;
    }
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Backends, StockViewsTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

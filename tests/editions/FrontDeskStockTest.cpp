// Goods consumed at the front desk leave stock as a sale would: the stock
// row and the stock ledger follow the consumption, the counter sale and a
// cancelled bill, and an account set made before keeps its ledger in step.
#include "data/AccountUpgrade.h"
#include "editions/hotel/ConsumedStock.h"
#include "goods/StockLedger.h"
#include "platform/db/Transaction.h"
#include "startup/MachineSettings.h"
#include "startup/ParmSet.h"
#include "tests/editions/FrontDeskEnv.h"

#include <QScopeGuard>

namespace {

using billwin::Messages;
using mdlHotel::FrontDeskStep;

class FrontDeskStockTest : public frontdesktest::FrontDesk {
protected:
    // A purchase receipt of the goods into the shop's warehouse, as a stock
    // bill stores it.
    void receive(const QString& code, double amount)
    {
        Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, InCK, InOutType) "
                            "Values (1, 'RK1', 31, '2026-01-02 09:00:00', '门店仓', 1)"));
        Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, CKName, IOType, Amount, "
                            "CostPrice, Price) Values (1, 'RK1', 1, ?, '钛架', '门店仓', 1, ?, 50, 50)"),
             {code, amount});
        Exec(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount, GG) Values ('门店仓', ?, ?, '1')"),
             {code, amount});
    }
    // The stock row and the ledger of the goods in the shop's warehouse.
    QString stock(const QString& code)
    {
        return GeneralNumberText(Stock(QStringLiteral("门店仓"), code)) + QLatin1Char('|') +
               GeneralNumberText(Value(QStringLiteral("Select Sum(Amount*IOType) From v_cjkc Where CKName='门店仓' "
                                                      "And CLCode=?"),
                                       {code})
                                     .toDouble());
    }
    static int lineRow(const grid::Grid& g, const QString& code)
    {
        return g.FindRow(code, g.FixedRows(), g.ColIndex(QStringLiteral("CLCode")));
    }
    // Consumption of the goods on the room's open bill, as the clerk adds it.
    bool consume(const QString& room, const QString& code, const QString& amount)
    {
        dlgOrder& c = open(this->room(room), FrontDeskStep::AddConsumption);
        c.Lines()->PickGoods(code);
        grid::Grid& g = *c.Lines()->grdPage;
        editCell(g, g.Rows() - 1, QStringLiteral("Amount"), amount);
        return ok(c);
    }
};

// Goods consumed in a room and sold over the counter leave the warehouse at
// the goods' cost; a bill cancelled at the check-out gives its goods back.
TEST_P(FrontDeskStockTest, ConsumedGoodsLeaveStockAndACancelledBillGivesThemBack)
{
    receive(QStringLiteral("G1"), 10);
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    ASSERT_TRUE(consume(QStringLiteral("101"), QStringLiteral("G1"), QStringLiteral("3")))
        << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stock(QStringLiteral("G1")), QStringLiteral("7|7"));
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select CostPrice From Hotel_XFMX Where BillCode=? And CLCode='G1'"), {bill})
                         .toDouble(),
                     50);
    // Stored again unchanged, the consumption takes nothing more.
    ASSERT_TRUE(ok(open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption)));
    EXPECT_EQ(stock(QStringLiteral("G1")), QStringLiteral("7|7"));

    dlgOrder& s = open(room(QStringLiteral("102")), FrontDeskStep::CounterSale);
    s.Lines()->PickGoods(QStringLiteral("G1"));
    editCell(*s.Lines()->grdPage, s.Lines()->grdPage->Rows() - 1, QStringLiteral("Amount"), QStringLiteral("2"));
    ASSERT_TRUE(ok(s)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stock(QStringLiteral("G1")), QStringLiteral("5|5"));

    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    desk(o).PayPanel()->chkFkType[3]->setChecked(true);  // 退单
    Set(o, QStringLiteral("remark"), QStringLiteral("客人取消"));
    ASSERT_TRUE(ok(o)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stock(QStringLiteral("G1")), QStringLiteral("8|8"));
}

// A line returned at the check-out gives its goods back.
TEST_P(FrontDeskStockTest, AReturnAtTheCheckOutGivesTheGoodsBack)
{
    receive(QStringLiteral("G1"), 10);
    ASSERT_FALSE(openRoom(QStringLiteral("101")).isEmpty());
    ASSERT_TRUE(consume(QStringLiteral("101"), QStringLiteral("G1"), QStringLiteral("3")));
    ASSERT_EQ(stock(QStringLiteral("G1")), QStringLiteral("7|7"));
    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    grid::Grid& g = *o.Lines()->grdPage;
    g.SetRow(lineRow(g, QStringLiteral("G1")));
    o.Lines()->RunCommand(11);  // 消费退单
    ASSERT_TRUE(ok(o)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stock(QStringLiteral("G1")), QStringLiteral("10|10"));
}

// The bills count what the desk took: a sale of more than is left is
// refused, the moving cost weighs what is left, and the goods' history adds
// up to its stock.
TEST_P(FrontDeskStockTest, BillsCountWhatTheDeskTook)
{
    // Moving-average cost; stock below zero refused, with its message.
    const int calcWas = gGoodsPriceCalcType;
    const int zeroWas = gAllowZeroKC;
    const int tipWas = gAutoCKTip;
    gGoodsPriceCalcType = 1;
    gAllowZeroKC = 0;
    gAutoCKTip = 1;
    StockPosting::verify = true;
    StockPosting::mismatches = 0;
    const auto restore = qScopeGuard([calcWas, zeroWas, tipWas] {
        gGoodsPriceCalcType = calcWas;
        gAllowZeroKC = zeroWas;
        gAutoCKTip = tipWas;
        StockPosting::verify = false;
    });
    const auto receive = [this](double amount, double price) {
        dlgOrder& in = Open(31, 1078);
        Set(in, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
        Set(in, QStringLiteral("inck"), QStringLiteral("门店仓"));
        return Save(in, Goods(QStringLiteral("G1"), amount, price));
    };
    ASSERT_TRUE(receive(10, 50));
    ASSERT_FALSE(openRoom(QStringLiteral("101")).isEmpty());
    ASSERT_TRUE(consume(QStringLiteral("101"), QStringLiteral("G1"), QStringLiteral("3")));
    ASSERT_EQ(stock(QStringLiteral("G1")), QStringLiteral("7|7"));
    Messages();

    dlgOrder& sale = Open(41, 1084);
    Set(sale, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(sale, QStringLiteral("outck"), QStringLiteral("门店仓"));
    EXPECT_FALSE(Save(sale, Goods(QStringLiteral("G1"), 10, 100)));
    const QStringList told = Messages();
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("当前库存为 [ 7]"))) << told[0].toStdString();

    // 7 left at 50 and 7 more at 80.
    ASSERT_TRUE(receive(7, 80));
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select CostPrice From Pub_CJB Where Code='G1'")).toDouble(), 65);
    EXPECT_EQ(stock(QStringLiteral("G1")), QStringLiteral("14|14"));
    EXPECT_DOUBLE_EQ(
        Value(QStringLiteral("Select Sum(Amount*IOType) From v_cjIO Where CKName='门店仓' And CLCode='G1'")).toDouble(), 14);
    EXPECT_EQ(StockPosting::mismatches, 0);

    // A line's own stock check reads the same stock.
    clsMtl line;
    line.Code = QStringLiteral("G1");
    line.Name = QStringLiteral("钛架");
    line.SetAmount(15);
    EXPECT_FALSE(IsValidMtlEx(*gDbAdo, QStringLiteral("门店仓"), line, -1, 0));
    EXPECT_DOUBLE_EQ(line.CurCkSumAmount, -1);
    Messages();
}

// Consumption added to a hotel room's guest bill (kind 2103) is tested
// against the stock of the default warehouse: the goods of the lines not
// stored yet, each goods over all its lines, against every bill's stock, the
// stored lines among them; stored lines are not tested again. Stock below
// zero is refused, told and let through with AutoCKTip 0, let through
// untold with AllowZeroKC.
TEST_P(FrontDeskStockTest, AddedConsumptionIsTestedAgainstTheStock)
{
    const int zeroWas = gAllowZeroKC;
    const int tipWas = gAutoCKTip;
    gAllowZeroKC = 0;
    gAutoCKTip = 1;
    const auto restore = qScopeGuard([zeroWas, tipWas] {
        gAllowZeroKC = zeroWas;
        gAutoCKTip = tipWas;
    });
    receive(QStringLiteral("G1"), 5);
    ASSERT_FALSE(openRoom(QStringLiteral("101")).isEmpty());
    Messages();
    // Consumption of the goods, in lines of the quantities given; true when stored.
    const auto add = [this](const QStringList& amounts) {
        QPointer<dlgOrder> c = &open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
        EXPECT_EQ(c->Kind().orderType, 2103);
        grid::Grid& g = *c->Lines()->grdPage;
        for (const QString& amount : amounts) {
            c->Lines()->PickGoods(QStringLiteral("G1"));
            // The new line is the current one.
            editCell(g, g.Row(), QStringLiteral("Amount"), amount);
        }
        const bool stored = ok(*c);
        closeUnsaved(c);
        return stored;
    };
    // The stock check's message first (closing a refused window asks about saving after it).
    const auto refusal = [](const QStringList& told) {
        return told.value(0).contains(QStringLiteral("当前库存为 [ 2]")) && told.value(0).contains(QStringLiteral("门店仓"));
    };
    ASSERT_TRUE(add({QStringLiteral("3")})) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stock(QStringLiteral("G1")), QStringLiteral("2|2"));
    EXPECT_TRUE(Messages().isEmpty());
    // Three more are more than the two left; so are two lines of two and one.
    EXPECT_FALSE(add({QStringLiteral("3")}));
    QStringList told = Messages();
    EXPECT_TRUE(refusal(told)) << told.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(add({QStringLiteral("2"), QStringLiteral("1")}));
    told = Messages();
    EXPECT_TRUE(refusal(told)) << told.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stock(QStringLiteral("G1")), QStringLiteral("2|2"));
    // The stored lines are not tested again: the bill is stored unchanged.
    EXPECT_TRUE(add({}));
    EXPECT_TRUE(Messages().isEmpty());
    // With AutoCKTip 0 the shortage is told and the consumption stored.
    gAutoCKTip = 0;
    EXPECT_TRUE(add({QStringLiteral("3")}));
    EXPECT_TRUE(refusal(Messages()));
    EXPECT_EQ(stock(QStringLiteral("G1")), QStringLiteral("-1|-1"));
    // Stock below zero allowed: nothing told.
    gAutoCKTip = 1;
    gAllowZeroKC = 1;
    EXPECT_TRUE(add({QStringLiteral("1")}));
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(stock(QStringLiteral("G1")), QStringLiteral("-2|-2"));
}

// An account set whose stock views were made before goods consumed at the
// front desk counted gets the views that count them when it is opened.
TEST_P(FrontDeskStockTest, AnOlderAccountSetsLedgerCountsTheConsumption)
{
    receive(QStringLiteral("G1"), 10);
    Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, CKName, MtlType, Amount) "
                        "Values (1, 'KD1', 1, 'G1', '钛架', '门店仓', 0, 3)"));
    // As the views of an older release read: stock-bill lines only.
    Exec(QStringLiteral("Drop View v_cjkc"));
    Exec(QStringLiteral("Drop View v_cjIO"));
    Exec(QStringLiteral("Create View v_cjIO As Select L.ID, L.CKName, L.CLCode, L.IOType, L.Amount, L.BillCode "
                        "From JXC_IOCKCJB L"));
    Exec(QStringLiteral("Create View v_cjkc As Select L.CKName, L.CLCode, L.IOType, L.Amount, L.BillCode "
                        "From JXC_IOCKCJB L"));
    auto fresh = account->openAnother();
    const auto stock = [&fresh](const char* view) {
        return fresh->Scalar(QStringLiteral("Select Sum(Amount*IOType) From %1 Where CLCode='G1'").arg(QLatin1String(view)))
            .toDouble();
    };
    ASSERT_TRUE(data::UpgradeAccountSet(*fresh));
    EXPECT_DOUBLE_EQ(stock("v_cjkc"), 7);
    EXPECT_DOUBLE_EQ(stock("v_cjIO"), 7);
    EXPECT_TRUE(data::UpgradeAccountSet(*fresh));
    EXPECT_DOUBLE_EQ(stock("v_cjkc"), 7);
    EXPECT_DOUBLE_EQ(stock("v_cjIO"), 7);
}

// A consumption line takes its goods from the warehouse its name gives
// without blanks around it, in the upgrade's recount as at the front desk; a
// line without a name takes them from no warehouse's stored stock, in both.
TEST_P(FrontDeskStockTest, BlankOrMissingWarehouseNamesCountAlikeInTheUpgradeAndAtTheFrontDesk)
{
    receive(QStringLiteral("G1"), 10);
    Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, CKName, MtlType, Amount) Values "
                        "(1, 'KD1', 1, 'G1', '钛架', '门店仓 ', 0, 3), (2, 'KD2', 1, 'G1', '钛架', '', 0, 1), "
                        "(3, 'KD3', 1, 'G1', '钛架', NULL, 0, 1), (4, 'KD4', 1, 'G1', '钛架', ?, 0, 1), "
                        "(5, 'KD5', 1, 'G1', '钛架', ?, 0, 1), (6, 'KD6', 1, 'G1', '钛架', ?, 0, 1)"),
         // A tab, an ideographic space and a line end: blanks as the front desk trims them.
         {QStringLiteral("门店仓\t"), QStringLiteral("\u3000门店仓\u3000"), QStringLiteral("\r\n")});
    // As an older release leaves the set.
    Exec(QStringLiteral("Update Sys_DBInfo Set DBVer=13"));
    Exec(QStringLiteral("Drop View v_cjIO"));
    Exec(QStringLiteral("Drop View v_cjkc"));
    Exec(QStringLiteral("Create View v_cjIO As Select L.ID, L.CKName, L.CLCode, L.IOType, L.Amount, L.BillCode "
                        "From JXC_IOCKCJB L"));
    Exec(QStringLiteral("Create View v_cjkc As Select L.CKName, L.CLCode, L.IOType, L.Amount, L.BillCode "
                        "From JXC_IOCKCJB L"));
    {
        auto fresh = account->openAnother();
        QString error;
        ASSERT_TRUE(data::UpgradeAccountSet(*fresh, &error)) << error.toStdString();
    }
    EXPECT_EQ(stock(QStringLiteral("G1")), QStringLiteral("5|5"));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode='G1'")).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX")).toInt(), 6);

    // The front desk's own recount of the same bills stores the same.
    {
        db::Transaction tx(*gDbAdo);
        mdlHotel::ConsumedStock consumed;
        ASSERT_TRUE(consumed.Begin(*gDbAdo, {QStringLiteral("KD1"), QStringLiteral("KD2"), QStringLiteral("KD3"),
                                             QStringLiteral("KD4"), QStringLiteral("KD5"), QStringLiteral("KD6")}));
        ASSERT_TRUE(consumed.Recount(*gDbAdo));
        ASSERT_TRUE(tx.Commit());
    }
    EXPECT_EQ(stock(QStringLiteral("G1")), QStringLiteral("5|5"));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode='G1'")).toInt(), 1);

    // A default warehouse set with a blank after it: the new line is stored
    // under the warehouse's name and leaves its stock.
    gDftCK = QStringLiteral("门店仓 ");  // the fixture puts it back
    ASSERT_FALSE(openRoom(QStringLiteral("101")).isEmpty());
    ASSERT_TRUE(consume(QStringLiteral("101"), QStringLiteral("G1"), QStringLiteral("2")))
        << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stock(QStringLiteral("G1")), QStringLiteral("3|3"));
}

INSTANTIATE_TEST_SUITE_P(Backends, FrontDeskStockTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace

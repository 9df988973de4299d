// The front-desk steps read against what they must keep and add up: a stay
// keeps its guest from the opening to the check-out, every line charged is
// stored, returns, discounts, deposits and changes of room come out right,
// the windows of the steps show what they are for, and the front desk's
// rights are its own.
#include "foundation/SettingsStore.h"
#include "goods/MtlGrid.h"
#include "security/Permission.h"
#include "startup/Edition.h"
#include "tests/editions/FrontDeskEnv.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>

namespace {

using billwin::Messages;
using mdlHotel::FrontDeskStep;
using mdlHotel::FrontDeskWindow;

class FrontDeskStepsTest : public frontdesktest::FrontDesk {
protected:
    // The stay's guest, tel, head count and days, as stored.
    QString stay(const QString& bill)
    {
        QStringList out;
        for (const char* column : {"Customer", "Tel", "CusCount", "YZDays"})
            out << Value(QStringLiteral("Select ") + QLatin1String(column) + QStringLiteral(" From Hotel_BKKD Where BillCode=?"),
                         {bill});
        return out.join(QLatin1Char('|'));
    }
    // A room opened for a guest; the guest bill's code, empty when it failed.
    QString openFor(const QString& code, const QString& guest, const QString& tel)
    {
        dlgOrder& w = open(room(code), FrontDeskStep::OpenRoom);
        enter(w, QStringLiteral("customer"), guest);
        enter(w, QStringLiteral("tel"), tel);
        const QString bill = w.txtCode->text();
        return ok(w) ? bill : QString();
    }
    static int lineRow(const grid::Grid& g, const QString& code)
    {
        return g.FindRow(code, g.FixedRows(), g.ColIndex(QStringLiteral("CLCode")));
    }
    // The widget a Tab from the window's start reaches first.
    static QWidget* firstTabStop(QWidget& window)
    {
        for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&window) && w->isEnabled())
                return w;
        return nullptr;
    }
};

// A stay opened for a guest keeps the guest, the head count and the days
// through its consumption, a move and the check-out; the lines changed and
// added at the check-out are stored and the stay adds up to its lines.
TEST_P(FrontDeskStepsTest, AStayKeepsItsGuestAndAddsUpThroughEveryStep)
{
    const QString bill = openFor(QStringLiteral("101"), QStringLiteral("张三"), QStringLiteral("13900"));
    ASSERT_FALSE(bill.isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    const QString guest = QStringLiteral("张三|13900|1|1");
    ASSERT_EQ(stay(bill), guest);

    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    EXPECT_EQ(Get(c, QStringLiteral("customer")), QStringLiteral("张三"));
    EXPECT_EQ(Get(c, QStringLiteral("yjmoney")), QStringLiteral("100"));
    c.Lines()->PickGoods(QStringLiteral("G1"));
    ASSERT_TRUE(ok(c)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stay(bill), guest);

    dlgOrder& m = open(room(QStringLiteral("101")), FrontDeskStep::ChangeRoom);
    enter(m, QStringLiteral("code"), QStringLiteral("102"));
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    ASSERT_TRUE(ok(m)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stay(bill), guest);

    dlgOrder& o = open(room(QStringLiteral("102")), FrontDeskStep::CheckOut);
    EXPECT_EQ(Get(o, QStringLiteral("customer")), QStringLiteral("张三"));
    grid::Grid& g = *o.Lines()->grdPage;
    const int goods = lineRow(g, QStringLiteral("G1"));
    ASSERT_GE(goods, g.FixedRows());
    editCell(g, goods, QStringLiteral("Amount"), QStringLiteral("2"));
    chooseFromMenu(o, goods, QStringLiteral("增加消费"));
    editCell(g, g.Rows() - 1, QStringLiteral("CLCode"), QStringLiteral("G2"));
    EXPECT_EQ(Get(o, QStringLiteral("totalprice")), QStringLiteral("260"));
    shot(o, QStringLiteral("checkout-lines"));
    const QString checkout = o.txtCode->text();
    ASSERT_TRUE(ok(o)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stay(bill), guest);
    EXPECT_EQ(Value(QStringLiteral("Select RZState From Hotel_BKKD Where BillCode=?"), {bill}), QStringLiteral("已经离店"));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode=?"), {bill}), QStringLiteral("2"));
    const double lines = Value(QStringLiteral("Select Sum(SumP) From Hotel_XFMX Where BillCode=?"), {bill}).toDouble();
    EXPECT_DOUBLE_EQ(lines, 260);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode=?"), {bill}).toDouble(), lines);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select TotalPrice From Hotel_SFB Where BillCode=?"), {checkout}).toDouble(),
                     lines);
    // The deposit of the opening counts: what is left is received.
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select SSMoney From Hotel_SFB Where BillCode=?"), {checkout}).toDouble(), 160);
}

// A check-out whose line write-back fails writes nothing: no payment, the
// room occupied, the stay in the house with its lines as they were; the
// window keeps what was changed.
TEST_P(FrontDeskStepsTest, ACheckOutFailingAtItsLinesWritesNothing)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    addGoodsLine(1, bill, QStringLiteral("G1"), 1, 100);
    // The kind names a line table that is not there.
    dlgOrder& o = openWithMissingTable(FrontDeskStep::CheckOut, 2105, QStringLiteral("TableProp"), QStringLiteral("Hotel_XFMX"));
    grid::Grid& g = *o.Lines()->grdPage;
    ASSERT_EQ(g.Rows() - g.FixedRows(), 1);
    editCell(g, lineRow(g, QStringLiteral("G1")), QStringLiteral("Amount"), QStringLiteral("3"));
    const QString checkout = o.txtCode->text();
    Messages();
    EXPECT_FALSE(ok(o));
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith(QStringLiteral("保存失败："))) << shown.front().toStdString();
    const auto kept = goods::RowMtl(g, lineRow(g, QStringLiteral("G1")));
    ASSERT_NE(kept, nullptr);
    EXPECT_DOUBLE_EQ(kept->Amount(), 3);
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_SFB Where BillCode=?"), {checkout}), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='101'")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Select RZState From Hotel_BKKD Where BillCode=?"), {bill}), QStringLiteral("正在消费"));
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select Amount From Hotel_XFMX Where ID=1")).toDouble(), 1);
}

// A check-out that names no payer leaves the stay its guest.
TEST_P(FrontDeskStepsTest, ACheckOutWithoutAPayerLeavesTheStayItsGuest)
{
    const QString bill = openFor(QStringLiteral("101"), QStringLiteral("张三"), QStringLiteral("13900"));
    ASSERT_FALSE(bill.isEmpty());
    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    Set(o, QStringLiteral("customer"), QString());
    ASSERT_TRUE(ok(o)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select Customer From Hotel_BKKD Where BillCode=?"), {bill}), QStringLiteral("张三"));
}

// The check-out shows no line commands of a bill and no audit fields; the
// amount tendered is the first field the clerk types in.
TEST_P(FrontDeskStepsTest, TheCheckOutShowsNoLineCommandsAndTakesTheAmountTenderedFirst)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    addGoodsLine(1, bill, QStringLiteral("G1"), 1, 100);
    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    bills::OrderLines& l = *o.Lines();
    for (QWidget* w : {static_cast<QWidget*>(l.tbrProp), static_cast<QWidget*>(l.tbrRelOper),
                       static_cast<QWidget*>(l.btnRelOrder)})
        EXPECT_FALSE(w->isVisibleTo(&o)) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{o.lblAuthMan, o.lblAuthDate, o.txtAuthMan, o.txtAuthDate})
        EXPECT_FALSE(w->isVisibleTo(&o)) << w->objectName().toStdString();
    forms::ControlItem* paid = o.Field(QStringLiteral("BKZFMoney"));
    ASSERT_TRUE(paid && paid->txtBox);
    EXPECT_EQ(firstTabStop(o), paid->txtBox);
    const auto* billDate = o.findChild<QLabel*>(QStringLiteral("lblBillDate"));
    ASSERT_NE(billDate, nullptr);
    EXPECT_EQ(billDate->text(), QStringLiteral("制单时间"));
}

// Adding consumption shows the consumption's own buttons and the code switch,
// and no stock over the goods names.
TEST_P(FrontDeskStepsTest, AddingConsumptionShowsItsButtonsAndNoStockTip)
{
    Exec(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount, GG) Values ('门店仓', 'G1', 8, '1')"));
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    bills::OrderLines& l = *c.Lines();
    EXPECT_FALSE(l.tbrProp->isVisibleTo(&c));
    EXPECT_TRUE(l.tbrRelOper->isVisibleTo(&c));
    EXPECT_FALSE(l.btnRelOrder->isVisibleTo(&c));
    EXPECT_TRUE(l.chkShowCode->isVisibleTo(&c));
    EXPECT_TRUE(l.chkShowFZInPut->isVisibleTo(&c));
    l.PickGoods(QStringLiteral("G1"));
    grid::Grid& g = *l.grdPage;
    g.Select(lineRow(g, QStringLiteral("G1")), g.ColIndex(QStringLiteral("CLName")));
    QApplication::processEvents();
    EXPECT_FALSE(l.lblTip->isVisibleTo(&c)) << l.lblTip->text().toStdString();
    shot(c, QStringLiteral("consumption"));
}

// The consumption save refuses a line of quantity 0 and a line naming no
// goods, each named, and writes nothing; the window keeps the lines.
TEST_P(FrontDeskStepsTest, TheConsumptionSaveRefusesEmptyAndZeroLines)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    addGoodsLine(1, bill, QStringLiteral("G2"), 1, 60);
    const struct {
        const char* what;
        bool empty;
        const char* message;
    } cases[] = {{"no goods", true, "第2行没有商品，请输入商品或者删除！"},
                 {"quantity 0", false, "商品[G1]数量为0,请输入数量或者删除！"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
        const QPointer<dlgOrder> window(&c);
        grid::Grid& g = *c.Lines()->grdPage;
        if (k.empty) {
            g.SetRow(g.FixedRows());
            c.Lines()->RunCommand(1060);  // 增加消费
        } else {
            c.Lines()->PickGoods(QStringLiteral("G1"));
            editCell(g, lineRow(g, QStringLiteral("G1")), QStringLiteral("Amount"), QStringLiteral("0"));
        }
        const int rows = g.Rows();
        Messages();
        ASSERT_FALSE(ok(c));
        EXPECT_EQ(Messages(), QStringList{QString::fromUtf8(k.message)});
        EXPECT_EQ(g.Rows(), rows);
        EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode=?"), {bill}), QStringLiteral("1"));
        EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode='G1'")), QStringLiteral("0"));
        closeUnsaved(window);
    }
}

// A discounted line returned is taken back at what it charged: the bill
// comes to nothing.
TEST_P(FrontDeskStepsTest, AReturnTakesBackWhatTheLineCharged)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, Amount, OriginPrice, "
                        "Agio, CJPrice, Price, SumP) Values (1, ?, 1, 'G1', '钛架', 0, 3, 100, 0.8, 80, 80, 240)"),
         {bill});
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    EXPECT_EQ(Get(c, QStringLiteral("totalprice")), QStringLiteral("240"));
    grid::Grid& g = *c.Lines()->grdPage;
    g.SetRow(lineRow(g, QStringLiteral("G1")));
    c.Lines()->RunCommand(11);  // 消费退单
    EXPECT_EQ(Get(c, QStringLiteral("totalprice")), QStringLiteral("0"));
    ASSERT_TRUE(ok(c)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select Sum(SumP) From Hotel_XFMX Where BillCode=?"), {bill}).toDouble(), 0);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode=?"), {bill}).toDouble(), 0);
}

// A counter sale keeps its amount before discount: the discount given is
// stored with the payment.
TEST_P(FrontDeskStepsTest, ACounterSaleKeepsItsAmountBeforeDiscount)
{
    dlgOrder& s = open(room(QStringLiteral("101")), FrontDeskStep::CounterSale);
    s.Lines()->PickGoods(QStringLiteral("G1"));
    grid::Grid& g = *s.Lines()->grdPage;
    editCell(g, lineRow(g, QStringLiteral("G1")), QStringLiteral("Agio"), QStringLiteral("0.8"));
    EXPECT_EQ(Get(s, QStringLiteral("totalprice")), QStringLiteral("80"));
    shot(s, QStringLiteral("countersale"));
    const QString bill = s.txtCode->text();
    ASSERT_TRUE(ok(s)) << Messages().join(QLatin1Char('|')).toStdString();
    const struct {
        const char* column;
        double stored;
    } paid[] = {{"TotalPrice", 80}, {"TotalSumHK", 100}, {"YHMoney", 20}};
    for (const auto& p : paid)
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select ") + QLatin1String(p.column) +
                                   QStringLiteral(" From Hotel_SFB Where BillCode=?"),
                               {bill})
                             .toDouble(),
                         p.stored)
            << p.column;
}

// A bill paid by the member's card takes from the card what the deposit
// leaves to pay.
TEST_P(FrontDeskStepsTest, ACardPaymentTakesWhatTheDepositLeaves)
{
    Exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 1, 1000, 0)"));
    const QString bill = openRoom(QStringLiteral("101"));  // a deposit of 100
    ASSERT_FALSE(bill.isEmpty());
    addGoodsLine(1, bill, QStringLiteral("G1"), 2, 100);
    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    Set(o, QStringLiteral("customercode"), QStringLiteral("M001"));
    Set(o, QStringLiteral("skmode"), QStringLiteral("储值卡扣除"));
    ASSERT_TRUE(ok(o)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select TotalXF From Member Where Code='M001'")).toDouble(), 200);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select TotalXFCZK From Member Where Code='M001'")).toDouble(), 100);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select TotalJE From Member Where Code='M001'")).toDouble(), 900);
}

// A move to a room of another type charges the new room at the price typed,
// or without one at the new room's own price.
TEST_P(FrontDeskStepsTest, AMoveToAnotherTypeChargesTheTypedOrTheNewRoomsPrice)
{
    const struct {
        const char* typed;
        double fee;
    } cases[] = {{"", 380}, {"300", 300}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        Exec(QStringLiteral("Update Hotel Set State=0, BillCode='', ParentID=0, ParentCode=''"));
        const QString bill = openRoom(QStringLiteral("101"));  // by the day at 200
        ASSERT_FALSE(bill.isEmpty());
        dlgOrder& m = open(room(QStringLiteral("101")), FrontDeskStep::ChangeRoom);
        Set(m, QStringLiteral("price"), QString::fromUtf8(k.typed));
        enter(m, QStringLiteral("code"), QStringLiteral("103"));
        msgbox::ScriptAnswers({msgbox::Answer::Yes, msgbox::Answer::No});
        ASSERT_TRUE(ok(m)) << Messages().join(QLatin1Char('|')).toStdString();
        EXPECT_DOUBLE_EQ(
            Value(QStringLiteral("Select SumP From Hotel_XFMX Where BillCode=? And CLCode='103'"), {bill}).toDouble(),
            k.fee);
    }
}

// An expense bill stores its fee lines with its payment, which they add up to.
TEST_P(FrontDeskStepsTest, AnExpenseBillStoresItsFeeLines)
{
    dlgOrder& e = open(room(QStringLiteral("101")), FrontDeskStep::ExpenseBill);
    grid::Grid& g = *e.Lines()->grdPage;
    ASSERT_TRUE(g.isVisibleTo(&e));
    const struct {
        const char* name;
        const char* money;
    } fees[] = {{"水电费", "50"}, {"洗涤费", "30"}};
    for (const auto& f : fees) {
        e.Lines()->RunCommand(11);  // 增加
        const int row = g.Rows() - 1;
        editCell(g, row, QStringLiteral("FeeName"), QString::fromUtf8(f.name));
        editCell(g, row, QStringLiteral("BCSFMoney"), QString::fromUtf8(f.money));
    }
    EXPECT_EQ(Get(e, QStringLiteral("totalprice")), QStringLiteral("80"));
    shot(e, QStringLiteral("expense"));
    const QString bill = e.txtCode->text();
    ASSERT_TRUE(ok(e)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_SFDetail Where BillCode=?"), {bill}), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select Sum(BCSFMoney) From JXC_SFDetail Where BillCode=?"), {bill}).toDouble(),
                     80);
    EXPECT_EQ(Value(QStringLiteral("Select FeeName From JXC_SFDetail Where BillCode=? And BCSFMoney=50"), {bill}),
              QStringLiteral("水电费"));
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select TotalPrice From Hotel_SFB Where BillCode=?"), {bill}).toDouble(), 80);
    // The bill prints with its fee lines.
    dlgOrder& again = open(room(QStringLiteral("101")), FrontDeskStep::ExpenseBill);
    again.txtCode->setText(bill);
    desk(again).Room().BillCode = bill;
    Messages();
    again.ProcPrintPreview(0, false, false, 0);
    auto* preview = qobject_cast<frmPreview*>(shell::GetActiveFormByName(QStringLiteral("frmPreview")));
    ASSERT_NE(preview, nullptr) << Messages().join(QLatin1Char('|')).toStdString();
    QTRY_VERIFY(preview->Loaded());
    EXPECT_EQ(preview->Filled().detail.RecordCount(), 2);
    preview->close();
}

// The check-out's door-card option is remembered for its bill kind.
TEST_P(FrontDeskStepsTest, TheDoorCardOptionIsRemembered)
{
    ASSERT_FALSE(openRoom(QStringLiteral("101")).isEmpty());
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
        QCheckBox* card = desk(o).PayPanel()->chkBCard;
        EXPECT_EQ(card->text(), QStringLiteral("结账时自动退房卡"));
        EXPECT_EQ(card->isChecked(), !on);
        card->setChecked(on);
        const int kind = o.Kind().id;
        closeUnsaved(&o);
        EXPECT_EQ(GetSettingValue(QStringLiteral("dlgOrderBCard") + QString::number(kind), 0).toInt(), on ? 1 : 0);
    }
}

// An opening takes a booked room from the tree.
TEST_P(FrontDeskStepsTest, AnOpeningTakesABookedRoom)
{
    Exec(QStringLiteral("Update Hotel Set State=2 Where Code='102'"));
    dlgOrder& w = open(room(QStringLiteral("101")), FrontDeskStep::OpenRoom);
    ASSERT_TRUE(dblClickNode(w, QStringLiteral("标准间")));
    Messages();
    ASSERT_TRUE(dblClickNode(w, QStringLiteral("102|102房")));
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(shownCodes(*w.Lines()->grdPage), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    const QString bill = w.txtCode->text();
    ASSERT_TRUE(ok(w)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select BillCode From Hotel Where Code='102'")), bill);
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='102'")), QStringLiteral("1"));
}

// At the check-out the room row picked in the left grid becomes the window's
// object.
TEST_P(FrontDeskStepsTest, TheRoomPickedAtTheCheckOutIsTheWindowsObject)
{
    ASSERT_TRUE(openJoinedWithLines(1));
    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    const struct {
        const char* code;
        int id;
    } picks[] = {{"102", 2}, {"101", 1}};
    for (const auto& p : picks) {
        ASSERT_TRUE(clickRow(*left(o).grdLeft, QString::fromUtf8(p.code)));
        EXPECT_EQ(o.ObjID(), p.id) << p.code;
    }
}

// The front desk's rights are its own: a clerk denied adding consumption may
// not return a line there, whatever the staff commands of the old numbers allow.
TEST_P(FrontDeskStepsTest, TheFrontDesksRightsAreItsOwn)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    addGoodsLine(1, bill, QStringLiteral("G1"), 1, 100);
    const auto restore = qScopeGuard([was = gRoleStrIndex] {
        gRoleStrIndex = was;
        gDicPerm.clear();
    });
    gRoleStrIndex = gDbSys->Scalar(QStringLiteral("Select RoleStrIndex From SoftParm Where SoftID=60")).toString();
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (1, ?, 'AXAAAAAXXX')"),
         {shell::StepId(FrontDeskStep::AddConsumption)});
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (1, 1164, 'XXXXXXXXXX')"));
    InitUserRoles();
    InitUserPermission();
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    grid::Grid& g = *c.Lines()->grdPage;
    g.SetRow(lineRow(g, QStringLiteral("G1")));
    Messages();
    c.Lines()->RunCommand(11);  // 消费退单
    EXPECT_EQ(Messages(), QStringList{NoRightMessage(gUserName)});
    EXPECT_EQ(g.Rows() - g.FixedRows(), 1);
    // The check-out, its own right, is open to the clerk.
    closeUnsaved(&c);
    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    ASSERT_TRUE(ok(o)) << Messages().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, FrontDeskStepsTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace

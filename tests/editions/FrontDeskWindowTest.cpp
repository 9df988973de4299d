// The bill window's front-desk mode driven as the desk clerk works: a room
// opened through the bill window's front-desk entry, guests and a deposit,
// consumption, a move to another room, the check-out with a member card and
// the printed bill; a group of rooms opened on one guest bill; the pay-kind
// panel and the refusals of the save.
#include "security/PasswordHash.h"
#include "tests/editions/FrontDeskEnv.h"
#include "tests/support/PdfPrinter.h"

#include <QScopeGuard>

namespace {

using billwin::Messages;
using mdlHotel::FrontDeskStep;
using mdlHotel::FrontDeskWindow;

class FrontDeskWindowTest : public frontdesktest::FrontDesk {};

// Through the front-desk entry a room is opened, takes guests and a deposit,
// consumption and is checked out with a member card; the bill prints.
TEST_P(FrontDeskWindowTest, ARoomIsOpenedAndCheckedOutWithAMemberCard)
{
    auto handed = room(QStringLiteral("101"));
    dlgOrder& w = open(handed, FrontDeskStep::OpenRoom);
    EXPECT_EQ(desk(w).RoomWord(), QStringLiteral("房间"));
    EXPECT_EQ(w.lblFlag->text(), QStringLiteral("房间号：101"));
    // Charged by the day: the day price, not the hour price.
    EXPECT_EQ(Get(w, QStringLiteral("price")), QStringLiteral("200"));
    EXPECT_EQ(Get(w, QStringLiteral("yjmoney")), QStringLiteral("100"));
    const QString bill = w.txtCode->text();
    EXPECT_FALSE(bill.isEmpty());
    enter(w, QStringLiteral("customer"), QStringLiteral("王先生"));
    enter(w, QStringLiteral("cuscount"), QStringLiteral("2"));
    enter(w, QStringLiteral("yzdays"), QStringLiteral("2"));
    EXPECT_EQ(Get(w, QStringLiteral("yjmoney")), QStringLiteral("200"));
    ASSERT_TRUE(ok(w)) << Messages().join(QLatin1Char('|')).toStdString();
    // The caller's room is as it was; the room is occupied by the guest bill.
    EXPECT_TRUE(handed->BillCode.isEmpty());
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='101'")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Select BillCode From Hotel Where Code='101'")), bill);
    EXPECT_EQ(Value(QStringLiteral("Select Customer From Hotel_BKKD Where BillCode=?"), {bill}), QStringLiteral("王先生"));
    EXPECT_EQ(Value(QStringLiteral("Select CusCount From Hotel_BKKD Where BillCode=?"), {bill}), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select Sum(TotalPrice) From Hotel_YJGL Where RelBillCode=?"), {bill}).toDouble(),
                     200);

    // A further deposit on the guest bill.
    dlgOrder& d = open(room(QStringLiteral("101")), FrontDeskStep::Deposit);
    EXPECT_NE(d.txtCode->text(), bill);
    enter(d, QStringLiteral("totalprice"), QStringLiteral("300"));
    ASSERT_TRUE(ok(d)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select Sum(TotalPrice) From Hotel_YJGL Where RelBillCode=?"), {bill}).toDouble(),
                     500);

    // Consumption, printed after OK.
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    c.Lines()->InsertMtl(goods::MtlArg(goods(QStringLiteral("G1"), 2, 100)), true);
    c.Lines()->CalcOrderMtlPrice();
    desk(c).chkPrintOrder->setChecked(true);
    ASSERT_TRUE(ok(c)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode=? And CLCode='G1'"), {bill}),
              QStringLiteral("1"));
    auto* preview = qobject_cast<frmPreview*>(shell::GetActiveFormByName(QStringLiteral("frmPreview")));
    ASSERT_NE(preview, nullptr);
    QTRY_VERIFY(preview->Loaded());
    EXPECT_EQ(preview->Filled().detail.RecordCount(), 1);
    preview->close();

    // The guest moves to 102; the check-out is made there.
    dlgOrder& m = open(room(QStringLiteral("101")), FrontDeskStep::ChangeRoom);
    enter(m, QStringLiteral("code"), QStringLiteral("102"));
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    ASSERT_TRUE(ok(m)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select BillCode From Hotel Where Code='102'")), bill);
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='101'")), QStringLiteral("0"));

    // Check-out with the member's stored-value card; the bill prints.
    Messages();
    dlgOrder& o = open(room(QStringLiteral("102")), FrontDeskStep::CheckOut);
    EXPECT_EQ(o.Button(QStringLiteral("OK"))->text(), QStringLiteral("结账"));
    EXPECT_NE(o.txtCode->text(), bill);  // the check-out's own number
    EXPECT_GE(desk(o).Room().TotalPrice, 200);  // the consumption, with any room fee
    // The deposits count against it: nothing more to pay, the rest is change.
    EXPECT_EQ(Get(o, QStringLiteral("yjmoney")), QStringLiteral("500"));
    EXPECT_EQ(Get(o, QStringLiteral("bkzfmoney")), QStringLiteral("0"));
    EXPECT_EQ(Get(o, QStringLiteral("zlmoney")), GeneralNumberText(500 - desk(o).Room().TotalPrice));
    Set(o, QStringLiteral("customercode"), QStringLiteral("M001"));
    Set(o, QStringLiteral("skmode"), QStringLiteral("储值卡扣除"));
    desk(o).chkRelOper->setChecked(true);
    shot(o, QStringLiteral("checkout"));
    const QString checkout = o.txtCode->text();
    QPointer<dlgOrder> alive(&o);  // the window deletes itself on closing
    ASSERT_TRUE(ok(o)) << Messages().join(QLatin1Char('|')).toStdString();
    if (alive) {
        EXPECT_EQ(alive->mRet, 1);
    }
    EXPECT_EQ(Messages(), QStringList());
    // The payment row, the stay departed, the rooms free.
    EXPECT_EQ(Value(QStringLiteral("Select CustomerCode From Hotel_SFB Where BillCode=?"), {checkout}), QStringLiteral("M001"));
    EXPECT_EQ(Value(QStringLiteral("Select RZState From Hotel_BKKD Where BillCode=?"), {bill}), QStringLiteral("已经离店"));
    EXPECT_EQ(Value(QStringLiteral("Select RelBillCode From Hotel_BKKD Where BillCode=?"), {bill}), checkout);
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel Where State<>0 And Code In ('101', '102')")),
              QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel Where BillCode=?"), {bill}), QStringLiteral("0"));
    // The member's totals are those of a recount.
    const QString member = memberRow();
    ASSERT_FALSE(member.isEmpty());
    ASSERT_TRUE(mdlHotel::UpdateMemberTotalsEx(QStringLiteral("jxc_iock"), QStringLiteral("M001")));
    EXPECT_EQ(memberRow(), member);
    preview = qobject_cast<frmPreview*>(shell::GetActiveFormByName(QStringLiteral("frmPreview")));
    ASSERT_NE(preview, nullptr);
    QTRY_VERIFY(preview->Loaded());
    QTemporaryDir dir;
    ASSERT_TRUE(preview->ExportPdf(dir.filePath(QStringLiteral("guest.pdf"))));
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("guest.pdf"))).size(), 0);
}

// The guest moves to another room: the guest bill goes with him, the old room
// is free, the bill's timed lines stop.
TEST_P(FrontDeskWindowTest, AGuestMovesToAFreeRoom)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, Amount, OriginPrice, Price, "
                        "SumP, StopJS) Values (1, ?, 1, '101', '房费', 6, 1, 200, 200, 200, 0)"),
         {bill});
    dlgOrder& m = open(room(QStringLiteral("101")), FrontDeskStep::ChangeRoom);
    EXPECT_EQ(m.lblFlag->text(), QStringLiteral("原房间号：101类型：标准间"));
    enter(m, QStringLiteral("code"), QStringLiteral("102"));
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    ASSERT_TRUE(ok(m)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select BillCode From Hotel Where Code='102'")), bill);
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='102'")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='101'")), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("Select StopJS From Hotel_XFMX Where BillCode=?"), {bill}), QStringLiteral("1"));
}

// A returned line stays, marked, with a negative copy below it; the bill's
// total counts the return at once and both lines are stored.
TEST_P(FrontDeskWindowTest, AReturnedLineLeavesANegativeCopyAndTheTotalFollows)
{
    const QString bill = openRoomWithGoods(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    // The consumption's own buttons stand in for the goods toolbar.
    bills::OrderLines& lines = *c.Lines();
    EXPECT_FALSE(lines.tbrProp->isVisible());
    QStringList shown;
    for (QAction* a : lines.tbrRelOper->actions())
        if (a->isVisible() && !a->text().isEmpty())
            shown << a->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("增加消费"), QStringLiteral("消费退单"), QStringLiteral("删除消费"),
                                  QStringLiteral("打印")}));
    const auto returnLine = [&] {
        QTest::mouseClick(lines.tbrRelOper->widgetForAction(lines.tbrRelOper->findChild<QAction*>(QStringLiteral("AddLike"))),
                          Qt::LeftButton);
    };
    EXPECT_EQ(Get(c, QStringLiteral("totalprice")), QStringLiteral("360"));
    grid::Grid* g = c.findChild<grid::Grid*>(QStringLiteral("grdPage"));
    ASSERT_NE(g, nullptr);
    g->SetRow(g->FixedRows());
    Messages();
    returnLine();
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(Get(c, QStringLiteral("totalprice")), QStringLiteral("60"));
    // The negative copy is returned no more: its button is off, its command refused.
    g->SetRow(g->FixedRows() + 1);
    EXPECT_FALSE(lines.tbrRelOper->findChild<QAction*>(QStringLiteral("AddLike"))->isEnabled());
    c.Lines()->RunCommand(11);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("消费退单不能重复退单！")});
    // 结账 saves and opens the check-out of the room.
    QToolButton* jz = c.Button(QStringLiteral("JZ"));
    ASSERT_TRUE(jz && jz->isVisible());
    EXPECT_FALSE(c.Button(QStringLiteral("SaveAdd"))->isVisible());
    QTest::mouseClick(jz, Qt::LeftButton);
    QApplication::processEvents();
    bool checkOut = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<dlgOrder*>(w); d && d->isVisible() && d->GetMsgID() == shell::StepId(FrontDeskStep::CheckOut)) {
            checkOut = true;
            d->close();
        }
    EXPECT_TRUE(checkOut) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select Count(Distinct ID) From Hotel_XFMX Where BillCode=?"), {bill}), QStringLiteral("3"));
    EXPECT_EQ(Value(QStringLiteral("Select Sum(Amount) From Hotel_XFMX Where BillCode=? And CLCode='G1'"), {bill}).toDouble(),
              0);
    EXPECT_EQ(Value(QStringLiteral("Select Remark From Hotel_XFMX Where BillCode=? And Amount<0"), {bill}),
              QStringLiteral("退单"));
}

// Answers the next supervisor box with a name and a password.
void answerSupervisor(const QString& name, const QString& pwd)
{
    QTimer::singleShot(0, [name, pwd] {
        auto* box = qobject_cast<dlgInput*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->cmbField->setCurrentText(name);
        box->txtEdit->setText(pwd);
        QTest::mouseClick(box->cmdOK, Qt::LeftButton);
    });
}

// A line given free needs a supervisor holding operator management: a wrong
// password or a user without the right changes nothing; the gift zeroes the
// line's price, the total follows and the line is stored so.
TEST_P(FrontDeskWindowTest, AGiftNeedsASupervisorAndZeroesTheLine)
{
    // The supervisor's check is the point, not the cost of the hash.
    password::UseMinimalCost(true);
    const auto fullCost = qScopeGuard([] { password::UseMinimalCost(false); });
    Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, Pwd, ParentID) Values (901, '店长', ?, 1), (902, '收银', ?, 1)"),
         {password::Hash(QStringLiteral("pw")), password::Hash(QStringLiteral("pw"))});
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Select 901, ID, 'AAAAAAAAAA' From Sys_Roles "
                        "Where Code='1272'"));
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Select 902, ID, 'XXXXXXXXXX' From Sys_Roles "
                        "Where Code='1272'"));
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    c.Lines()->InsertMtl(goods::MtlArg(goods(QStringLiteral("G1"), 3, 100)), true);
    c.Lines()->InsertMtl(goods::MtlArg(goods(QStringLiteral("G2"), 1, 60)), true);
    grid::Grid* g = c.findChild<grid::Grid*>(QStringLiteral("grdPage"));
    ASSERT_NE(g, nullptr);
    g->SetRow(g->FixedRows());
    Messages();
    struct Refused {
        const char* name;
        const char* pwd;
        QStringList shown;
    } refused[] = {
        {"店长", "bad", {QStringLiteral("用户店长不存在或者密码错误！请重新输入")}},
        {"无名", "pw", {QStringLiteral("用户无名不存在或者密码错误！请重新输入")}},
        {"收银", "pw", {}},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        answerSupervisor(QString::fromUtf8(r.name), QString::fromUtf8(r.pwd));
        c.Lines()->RunCommand(4);
        EXPECT_EQ(Messages(), r.shown);
        EXPECT_EQ(Get(c, QStringLiteral("totalprice")), QStringLiteral("360"));
    }
    answerSupervisor(QStringLiteral("店长"), QStringLiteral("pw"));
    c.Lines()->RunCommand(4);
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(Get(c, QStringLiteral("totalprice")), QStringLiteral("60"));

    // A returned line and its negative copy cannot be given.
    g->SetRow(g->FixedRows() + 1);
    c.Lines()->RunCommand(11);
    g->SetRow(g->FixedRows() + 2);
    answerSupervisor(QStringLiteral("店长"), QStringLiteral("pw"));
    c.Lines()->RunCommand(4);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("消费退单不能再赠单！")});
    EXPECT_EQ(Get(c, QStringLiteral("totalprice")), QStringLiteral("0"));

    ASSERT_TRUE(ok(c)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select Remark From Hotel_XFMX Where BillCode=? And CLCode='G1'"), {bill}),
              QStringLiteral("赠"));
    EXPECT_EQ(Value(QStringLiteral("Select Sum(SumP) From Hotel_XFMX Where BillCode=? And CLCode='G1'"), {bill}).toDouble(),
              0);
}

// A line given free at the check-out is written back to its guest bill as
// the check-out settles it.
TEST_P(FrontDeskWindowTest, ALineGivenFreeAtTheCheckOutIsWrittenBack)
{
    // The supervisor's check is the point, not the cost of the hash.
    password::UseMinimalCost(true);
    const auto fullCost = qScopeGuard([] { password::UseMinimalCost(false); });
    Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, Pwd, ParentID) Values (901, '店长', ?, 1)"),
         {password::Hash(QStringLiteral("pw"))});
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Select 901, ID, 'AAAAAAAAAA' From Sys_Roles "
                        "Where Code='1272'"));
    ASSERT_TRUE(openJoinedWithLines(9001));
    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    grid::Grid& g = *o.Lines()->grdPage;
    Messages();
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        g.SetRow(r);
        answerSupervisor(QStringLiteral("店长"), QStringLiteral("pw"));
        o.Lines()->RunCommand(4);
    }
    ASSERT_EQ(Messages(), QStringList());
    ASSERT_TRUE(ok(o)) << Messages().join(QLatin1Char('|')).toStdString();
    for (const char* id : {"9001", "9002"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Value(QStringLiteral("Select StopJS From Hotel_XFMX Where ID=") + QLatin1String(id)), QStringLiteral("1"));
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select SumP From Hotel_XFMX Where ID=") + QLatin1String(id)).toDouble(), 0);
    }
}

// Goods picked into the consumption come in one line each, quantity 1; a
// service is taken with a free technician from the technicians' list, who is
// named on the room; a room fee with a free room from the rooms' list.
TEST_P(FrontDeskWindowTest, PickedGoodsAndATechnicianBecomeConsumptionLines)
{
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, Unit, MtlType) Values "
                        "(3, 'S1', '足浴', 0, 120, '次', 1), (4, 'F1', '钟点房', 0, 50, '小时', 2)"));
    Exec(QStringLiteral("Insert Into YL_JS (ID, Code, Name, JSState, OrderNo) Values "
                        "(1, 'J01', '小王', '闲', 3), (2, 'J02', '小李', '忙', 1)"));
    Exec(QStringLiteral("Insert Into YL_Hotel (ID, Code, State) Values (1, 'K1', 0), (2, 'K2', 1)"));
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    grid::Grid* g = c.findChild<grid::Grid*>(QStringLiteral("grdPage"));
    ASSERT_NE(g, nullptr);
    const auto lines = [&] {
        QStringList out;
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (auto m = goods::MtlFromArg(g->RowData(r)))
                out << m->Code + QLatin1Char('x') + GeneralNumberText(m->Amount());
        return out;
    };
    c.InsertMtlEx(QStringLiteral("J01"), QStringLiteral("小王"), 3);  // no pick pending: nothing
    c.Lines()->PickGoods(QStringLiteral("G1"));
    c.Lines()->PickGoods(QStringLiteral("G1"));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("G1x1"), QStringLiteral("G1x1")}));
    // A busy technician is refused; the free one serves.
    Messages();
    EXPECT_EQ(pickFromList([&] { c.Lines()->PickGoods(QStringLiteral("S1")); },
                           {QStringLiteral("J02"), QStringLiteral("J01")}),
              QStringLiteral("技师"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("只有处于闲状态的技师才能够上钟！")});
    ASSERT_EQ(lines().size(), 3);
    const auto served = goods::MtlFromArg(g->RowData(g->Rows() - 1));
    ASSERT_NE(served, nullptr);
    EXPECT_EQ(served->Code, QStringLiteral("S1"));
    EXPECT_EQ(served->CodeEx, QStringLiteral("J01"));
    EXPECT_EQ(served->CusText2, QStringLiteral("小王"));
    EXPECT_EQ(served->OrderNo, 3);
    EXPECT_EQ(Get(c, QStringLiteral("totalprice")), QStringLiteral("320"));
    EXPECT_TRUE(Get(c, QStringLiteral("remark")).startsWith(QStringLiteral("技师:J01预离:")));

    // A room in use is refused; a free one is taken, and a cancelled choice
    // of rate still adds it.
    EXPECT_EQ(pickFromList([&] { c.Lines()->PickGoods(QStringLiteral("F1")); },
                           {QStringLiteral("K2"), QStringLiteral("K1")}),
              QStringLiteral("包房"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("该房间已经处于占用状态，非可供状态，不能选用！")});
    ASSERT_EQ(lines().size(), 4);
    const auto fee = goods::MtlFromArg(g->RowData(g->Rows() - 1));
    ASSERT_NE(fee, nullptr);
    EXPECT_EQ(fee->Code, QStringLiteral("K1"));
    EXPECT_EQ(fee->Name, QStringLiteral("房间费"));
    EXPECT_EQ(fee->IsRoom, 1);
    EXPECT_EQ(fee->MtlType, 2);
    EXPECT_EQ(fee->HourJF, 1);
    ASSERT_TRUE(ok(c)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode=?"), {bill}), QStringLiteral("4"));
    // The room taken is occupied by the guest bill.
    EXPECT_EQ(Value(QStringLiteral("Select BillCode From YL_Hotel Where Code='K1'")), bill);
}

// Consumption picked for a room opened at a discount takes the room's
// discount where the goods allow one; a room fee always takes it; goods
// without the discount flag sell at none. The lines are stored so.
TEST_P(FrontDeskWindowTest, ConsumptionTakesTheRoomsDiscountWhereTheGoodsAllowIt)
{
    Exec(QStringLiteral("Update Pub_CJB Set AgioFlag=1 Where Code='G1'"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, Unit, MtlType) Values "
                        "(4, 'F1', '钟点房', 0, 50, '小时', 2)"));
    Exec(QStringLiteral("Insert Into YL_Hotel (ID, Code, State) Values (1, 'K1', 0)"));
    dlgOrder& w = open(room(QStringLiteral("101")), FrontDeskStep::OpenRoom);
    enter(w, QStringLiteral("agio"), QStringLiteral("0.8"));
    const QString bill = w.txtCode->text();
    ASSERT_TRUE(ok(w)) << Messages().join(QLatin1Char('|')).toStdString();

    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    c.Lines()->PickGoods(QStringLiteral("G1"));
    c.Lines()->PickGoods(QStringLiteral("G2"));
    pickFromList([&] { c.Lines()->PickGoods(QStringLiteral("F1")); }, {QStringLiteral("K1")});
    const grid::Grid& g = *c.Lines()->grdPage;
    const struct {
        const char* code;
        double agio;
        double price;
    } cases[] = {{"G1", 0.8, 80}, {"G2", 1, 60}, {"K1", 0.8, 40}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        const int row = g.FindRow(QString::fromLatin1(k.code), g.FixedRows(), g.ColIndex(QStringLiteral("CLCode")));
        ASSERT_GE(row, g.FixedRows());
        const auto line = goods::RowMtl(g, row);
        ASSERT_NE(line, nullptr);
        EXPECT_DOUBLE_EQ(line->Agio(), k.agio);
        EXPECT_DOUBLE_EQ(line->SumP(), k.price);
    }
    EXPECT_EQ(Get(c, QStringLiteral("totalprice")), QStringLiteral("180"));
    ASSERT_TRUE(ok(c)) << Messages().join(QLatin1Char('|')).toStdString();
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select SumP From Hotel_XFMX Where BillCode=? And CLCode=?"),
                               {bill, QString::fromLatin1(k.code)})
                             .toDouble(),
                         k.price)
            << k.code;
}

// "打印" in the consumption step stores the new lines, prints only the lines
// not printed yet (by goods group when asked) and marks them once printed.
TEST_P(FrontDeskWindowTest, PrintingNewConsumptionStoresItPrintsOnlyTheNewLinesAndMarksThem)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    QTemporaryDir dir;
    testprint::PdfPrinter* const printer = testprint::PrintToFile(dir.filePath(QStringLiteral("后厨.pdf")));
    const auto printNew = [&](bool takes = true) {
        c.ProcPrintPreview(0, false, false, 1);  // the "打印" button of the consumption lines
        auto* preview = qobject_cast<frmPreview*>(shell::GetActiveFormByName(QStringLiteral("frmPreview")));
        QStringList codes;
        if (!preview)
            return QStringList{QStringLiteral("no preview")};
        if (!QTest::qWaitFor([preview] { return preview->Loaded(); }))
            return QStringList{QStringLiteral("not loaded")};
        for (int r = 0; r < preview->Filled().detail.RecordCount(); ++r)
            codes << preview->Filled().detail.Value(r, QStringLiteral("CLCode")).toString();
        EXPECT_EQ(preview->PrintNow(), takes);
        preview->close();
        return codes;
    };
    c.Lines()->PickGoods(QStringLiteral("G1"));
    EXPECT_EQ(printNew(), QStringList{QStringLiteral("G1")});
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode=? And CLCode='G1' And PrintFlag=1"),
                    {bill}),
              QStringLiteral("1"));
    // The next print holds only what was added since, grouped when asked.
    c.Lines()->PickGoods(QStringLiteral("G2"));
    c.findChild<QCheckBox*>(QStringLiteral("chkPrintGroup"))->setChecked(true);
    EXPECT_EQ(printNew(), QStringList{QStringLiteral("G2")});
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode=? And PrintFlag=0 And MtlType<>2"),
                    {bill}),
              QStringLiteral("0"));
    // A printer that does not take the job leaves the new line unprinted, to
    // be printed by the next print.
    c.findChild<QCheckBox*>(QStringLiteral("chkPrintGroup"))->setChecked(false);
    c.Lines()->PickGoods(QStringLiteral("G1"));
    printer->stopped = true;
    EXPECT_EQ(printNew(false), QStringList{QStringLiteral("G1")});
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode=? And PrintFlag=0 And MtlType<>2"),
                    {bill}),
              QStringLiteral("1"));
    printer->stopped = false;
    EXPECT_EQ(printNew(), QStringList{QStringLiteral("G1")});
    EXPECT_EQ(printer->submitted, QStringList(4, testprint::PdfPrinter::kQueue));
    testprint::PrintToFile(QString());
    Messages();
    EXPECT_TRUE(ok(c)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode=? And CLCode In ('G1','G2')"), {bill}),
              QStringLiteral("3"));
}

// The guest bill printed by the goods groups' printers: each print holds the
// lines of its groups, and every line is marked printed.
TEST_P(FrontDeskWindowTest, EachGroupPrinterPrintsItsLinesAndAllAreMarked)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    c.Lines()->PickGoods(QStringLiteral("G1"));
    c.Lines()->PickGoods(QStringLiteral("G2"));
    ASSERT_TRUE(ok(c)) << Messages().join(QLatin1Char('|')).toStdString();
    Exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name, DftPrint) Values (71, 0, '71', '镜架部', 'zz-kitchen')"));
    Exec(QStringLiteral("Update Hotel_XFMX Set GroupID=71 Where BillCode=? And CLCode='G2'"), {bill});
    dlgOrder& again = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("group.pdf"));
    testprint::PrintToFile(pdf);
    again.ProcPrintPreviewEx();
    testprint::PrintToFile(QString());
    // The last printer in name order prints only its group's line.
    const QString text = testpdf::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("G2"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("G1"))) << text.toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode=? And PrintFlag=0"), {bill}),
              QStringLiteral("0"));
}

// Added consumption goes to the kitchen: all of it on the machine's kitchen
// printer, or, by goods group, on the groups' printers besides the bill's own
// print (after "打印" only the lines not printed yet). The program's printer
// stays as it was; OK with "确定后打印" prints as the print options say.
TEST_P(FrontDeskWindowTest, AddedConsumptionPrintsOnTheKitchenPrinters)
{
    const auto restore = qScopeGuard([after = gPrintAfter, byType = gPrintByType, kitchen = gPrinterDftNameAfter] {
        gPrintAfter = after;
        gPrintByType = byType;
        gPrinterDftNameAfter = kitchen;
        testprint::PrintToFile(QString());
    });
    gPrinterDftNameAfter = QStringLiteral("后厨打印机");
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    QTemporaryDir dir;
    const QString groups = dir.filePath(QStringLiteral("groups.pdf"));
    testprint::PrintToFile(groups);
    // The program prints on the desktop's default printer.
    const QString programWas = gPrint().GetDftPrintName();
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    // The preview of the new lines: its printer and its lines' codes.
    const auto printNew = [&](int after, int byType) {
        gPrintAfter = after;
        gPrintByType = byType;
        QFile::remove(groups);
        c.ProcPrintPreview(0, false, false, 1);
        auto* preview = qobject_cast<frmPreview*>(shell::GetActiveFormByName(QStringLiteral("frmPreview")));
        if (!preview || !QTest::qWaitFor([preview] { return preview->Loaded(); }))
            return std::pair{QStringLiteral("no preview"), QStringList()};
        QStringList codes;
        for (int r = 0; r < preview->Filled().detail.RecordCount(); ++r)
            codes << preview->Filled().detail.Value(r, QStringLiteral("CLCode")).toString();
        const QString printer = preview->Printer();
        preview->close();
        return std::pair{printer, codes};
    };
    c.Lines()->PickGoods(QStringLiteral("G1"));
    EXPECT_EQ(printNew(1, 1), std::pair(QStringLiteral("后厨打印机"), QStringList{QStringLiteral("G1")}));
    EXPECT_FALSE(QFileInfo::exists(groups));
    EXPECT_EQ(gPrint().CurrentPrinter(), programWas);
    Exec(QStringLiteral("Update Hotel_XFMX Set PrintFlag=0 Where BillCode=?"), {bill});
    EXPECT_EQ(printNew(0, 1), std::pair(QString(), QStringList{QStringLiteral("G1")}));
    EXPECT_TRUE(testpdf::Text(groups).contains(QStringLiteral("钛架")));
    c.Lines()->PickGoods(QStringLiteral("G2"));
    EXPECT_EQ(printNew(0, 1), std::pair(QString(), QStringList{QStringLiteral("G2")}));
    const QString kitchen = testpdf::Text(groups);
    EXPECT_TRUE(kitchen.contains(QStringLiteral("镜片"))) << kitchen.toStdString();
    EXPECT_FALSE(kitchen.contains(QStringLiteral("钛架"))) << kitchen.toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode=? And PrintFlag=0"), {bill}),
              QStringLiteral("0"));
    // OK with "确定后打印" and "直接到打印机" prints at once.
    const QString direct = dir.filePath(QStringLiteral("direct.pdf"));
    testprint::PrintToFile(direct);
    gPrintAfter = 0;
    gPrintByType = 0;
    c.Lines()->PickGoods(QStringLiteral("G1"));
    desk(c).chkPrintOrder->setChecked(true);
    c.chkPriintDirect->setChecked(true);
    ASSERT_TRUE(ok(c)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(direct).size() > 0; }));
    // Other steps leave the printer alone.
    gPrintAfter = 1;
    dlgOrder& d = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    d.ProcPrintPreview(0, false, false, 0);
    auto* preview = qobject_cast<frmPreview*>(shell::GetActiveFormByName(QStringLiteral("frmPreview")));
    ASSERT_NE(preview, nullptr) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(preview->Printer(), QString());
    preview->close();
}

// A move to a room of another type asks whether the old room's fees go; the
// answer decides, and the new room gets a fee line of its own.
TEST_P(FrontDeskWindowTest, AMoveToAnotherTypeAsksWhetherTheOldFeesGo)
{
    for (const bool drop : {true, false}) {
        SCOPED_TRACE(drop);
        Exec(QStringLiteral("Update Hotel Set State=0, BillCode='', ParentID=0, ParentCode=''"));
        const QString bill = openRoom(QStringLiteral("101"));
        ASSERT_FALSE(bill.isEmpty());
        Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, Amount, OriginPrice, "
                            "Price, SumP, StopJS) Values (?, ?, 1, '101', '房费', 6, 1, 200, 200, 200, 0)"),
             {drop ? 901 : 902, bill});
        dlgOrder& m = open(room(QStringLiteral("101")), FrontDeskStep::ChangeRoom);
        enter(m, QStringLiteral("code"), QStringLiteral("103"));
        msgbox::ScriptAnswers({msgbox::Answer::Yes, drop ? msgbox::Answer::Yes : msgbox::Answer::No});
        ASSERT_TRUE(ok(m)) << Messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Value(QStringLiteral("Select BillCode From Hotel Where Code='103'")), bill);
        EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode=? And CLCode='101'"), {bill}),
                  drop ? QStringLiteral("0") : QStringLiteral("1"));
        EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode=? And CLCode='103' And MtlType=6"),
                        {bill}),
                  QStringLiteral("1"));
    }
}

// A change of room is one transaction: a statement that fails leaves both
// rooms as they were.
TEST_P(FrontDeskWindowTest, AFailedChangeOfRoomChangesNoRoom)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    // The kind names a line table that is not there: the third statement fails.
    dlgOrder& m = openWithMissingTable(FrontDeskStep::ChangeRoom, 2110, QStringLiteral("TableProp"), QStringLiteral("Hotel_XFMX"));
    enter(m, QStringLiteral("code"), QStringLiteral("102"));
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    EXPECT_FALSE(ok(m));
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='102'")), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("Select BillCode From Hotel Where Code='101'")), bill);
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='101'")), QStringLiteral("1"));
}

// A group opens on one guest bill; only free rooms join it.
TEST_P(FrontDeskWindowTest, AGroupOpensOnOneGuestBill)
{
    dlgOrder& w = open(room(QStringLiteral("101")), FrontDeskStep::OpenRoom);
    EXPECT_TRUE(desk(w).AddRoom(QStringLiteral("103")));
    Messages();
    EXPECT_FALSE(desk(w).AddRoom(QStringLiteral("104")));  // being cleaned
    EXPECT_FALSE(desk(w).AddRoom(QStringLiteral("103")));
    EXPECT_FALSE(desk(w).AddRoom(QStringLiteral("999")));
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("房间104不是可供状态，不能开单！"), QStringLiteral("该房间已经选择！"),
                                       QStringLiteral("房间号999 不存在，请重新输入！")}));
    const QString bill = w.txtCode->text();
    ASSERT_TRUE(ok(w)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel Where BillCode=? And State=1"), {bill}), QStringLiteral("2"));
    EXPECT_EQ(Value(QStringLiteral("Select ParentCode From Hotel Where Code='103'")), QStringLiteral("101"));
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='104'")), QStringLiteral("3"));
}

// A check-out whose records cannot be written says so and stays open with the
// input; the room stays occupied.
TEST_P(FrontDeskWindowTest, AFailedCheckOutKeepsTheWindowOpen)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    // The kind names a payment table that is not there.
    dlgOrder& o = openWithMissingTable(FrontDeskStep::CheckOut, 2105, QStringLiteral("TableName"), QStringLiteral("Hotel_SFB"));
    Set(o, QStringLiteral("remark"), QStringLiteral("晚退房"));
    Messages();
    EXPECT_FALSE(ok(o));
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith(QStringLiteral("保存失败："))) << shown.front().toStdString();
    EXPECT_EQ(Get(o, QStringLiteral("remark")), QStringLiteral("晚退房"));
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='101'")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Select BillCode From Hotel Where Code='101'")), bill);
    EXPECT_EQ(Value(QStringLiteral("Select RZState From Hotel_BKKD Where BillCode=?"), {bill}), QStringLiteral("正在消费"));
}

// Rooms listed in the join window are billed with the main room; listed in
// the release window they stand alone again.
TEST_P(FrontDeskWindowTest, RoomsAreJoinedAndReleased)
{
    ASSERT_TRUE(ok(open(room(QStringLiteral("101")), FrontDeskStep::OpenRoom)));
    ASSERT_TRUE(ok(open(room(QStringLiteral("102")), FrontDeskStep::OpenRoom)));
    dlgOrder& j = open(room(QStringLiteral("101")), FrontDeskStep::JoinRooms);
    grid::Grid& from = *left(j).grdLeft;
    grid::Grid& chosen = *j.Lines()->grdPage;
    // The other open rooms are offered; the clerk moves 102 over and back.
    EXPECT_EQ(shownCodes(from), QStringList{QStringLiteral("102")});
    ASSERT_TRUE(clickRow(from, QStringLiteral("102")));
    press(j, 0);
    EXPECT_EQ(shownCodes(chosen), QStringList{QStringLiteral("102")});
    EXPECT_TRUE(shownCodes(from).isEmpty());
    ASSERT_TRUE(clickRow(chosen, QStringLiteral("102")));
    press(j, 1);
    EXPECT_TRUE(shownCodes(chosen).isEmpty());
    EXPECT_EQ(shownCodes(from), QStringList{QStringLiteral("102")});
    ASSERT_TRUE(clickRow(from, QStringLiteral("102")));
    press(j, 0);
    // A room already chosen is not copied again; the chosen row is numbered.
    press(j, 0);
    EXPECT_EQ(chosen.Rows() - chosen.FixedRows(), 1);
    EXPECT_EQ(chosen.TextMatrix(chosen.FixedRows(), 0), QStringLiteral("1"));
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    ASSERT_TRUE(ok(j)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select ParentCode From Hotel Where Code='102'")), QStringLiteral("101"));
    EXPECT_EQ(Value(QStringLiteral("Select ParentID From Hotel Where Code='102'")), QStringLiteral("1"));

    // Releasing offers the main rooms that have joined rooms; only a joined
    // room moves.
    dlgOrder& r = open(room(QStringLiteral("101")), FrontDeskStep::ReleaseRooms);
    grid::Grid& joined = *left(r).grdLeft;
    EXPECT_EQ(shownCodes(joined), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    EXPECT_FALSE(left(r).cmdSelect[1]->isVisible());
    ASSERT_TRUE(clickRow(joined, QStringLiteral("101")));
    press(r, 0);
    EXPECT_TRUE(shownCodes(*r.Lines()->grdPage).isEmpty());
    ASSERT_TRUE(clickRow(joined, QStringLiteral("102")));
    press(r, 0);
    EXPECT_EQ(shownCodes(*r.Lines()->grdPage), QStringList{QStringLiteral("102")});
    EXPECT_EQ(shownCodes(joined), QStringList{QStringLiteral("101")});
    ASSERT_TRUE(ok(r)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select ParentID From Hotel Where Code='102'")), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='102'")), QStringLiteral("1"));
}

// Releasing: a joined room taken back with "<<" (hidden in this step, the
// command all the same) returns to the left grid, and nothing is released.
TEST_P(FrontDeskWindowTest, AJoinedRoomTakenBackReturnsToTheLeftGrid)
{
    ASSERT_TRUE(openJoinedWithLines(1));
    dlgOrder& r = open(room(QStringLiteral("101")), FrontDeskStep::ReleaseRooms);
    grid::Grid& joined = *left(r).grdLeft;
    grid::Grid& chosen = *r.Lines()->grdPage;
    ASSERT_TRUE(clickRow(joined, QStringLiteral("102")));
    press(r, 0);
    ASSERT_EQ(shownCodes(chosen), QStringList{QStringLiteral("102")});
    ASSERT_TRUE(clickRow(chosen, QStringLiteral("102")));
    left(r).cmdSelect[1]->click();
    QApplication::processEvents();
    EXPECT_TRUE(shownCodes(chosen).isEmpty());
    EXPECT_EQ(shownCodes(joined), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    msgbox::ScriptAnswers({msgbox::Answer::No});
    r.close();
    EXPECT_EQ(Value(QStringLiteral("Select ParentID From Hotel Where Code='102'")), QStringLiteral("1"));
}

// Opening a room: the room opened is the line grid's first row; the tree
// lists the free and booked rooms of a type; a room picked twice is refused;
// "<<" takes a room back, but not the one the bill is opened on.
TEST_P(FrontDeskWindowTest, RoomsArePickedFromTheTreeOnce)
{
    dlgOrder& w = open(room(QStringLiteral("101")), FrontDeskStep::OpenRoom);
    grid::Grid& rooms = *w.Lines()->grdPage;
    EXPECT_TRUE(left(w).treeNavigate->isVisible());
    EXPECT_FALSE(left(w).grdLeft->isVisible());
    EXPECT_TRUE(rooms.isVisible());
    EXPECT_EQ(shownCodes(rooms), QStringList{QStringLiteral("101")});
    Messages();
    // A group only opens: its rooms show, nothing is added.
    ASSERT_TRUE(dblClickNode(w, QStringLiteral("标准间")));
    EXPECT_EQ(shownCodes(rooms), QStringList{QStringLiteral("101")});
    EXPECT_TRUE(Messages().isEmpty());
    ASSERT_TRUE(dblClickNode(w, QStringLiteral("102|102房")));
    EXPECT_FALSE(dblClickNode(w, QStringLiteral("104|104房")));  // being cleaned
    EXPECT_EQ(shownCodes(rooms), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    for (const char* again : {"102|102房", "101|101房"}) {
        ASSERT_TRUE(dblClickNode(w, QString::fromUtf8(again)));
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("该房间已经选择！")}) << again;
    }
    // 103 of the other type by ">>"; then 102 goes back, 101 stays.
    ASSERT_TRUE(dblClickNode(w, QStringLiteral("套房")));
    auto* t = left(w).treeNavigate;
    t->setCurrentItem(t->findItems(QStringLiteral("103|103房"), Qt::MatchExactly | Qt::MatchRecursive).value(0));
    press(w, 0);
    EXPECT_EQ(shownCodes(rooms), (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}));
    ASSERT_TRUE(clickRow(rooms, QStringLiteral("101")));
    ASSERT_TRUE(clickRow(rooms, QStringLiteral("102"), Qt::ControlModifier));
    press(w, 1);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("开单的房间不能移除！")});
    EXPECT_EQ(shownCodes(rooms), (QStringList{QStringLiteral("101"), QStringLiteral("103")}));
    EXPECT_EQ(rooms.TextMatrix(rooms.FixedRows() + 1, 0), QStringLiteral("2"));
    ASSERT_TRUE(ok(w)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='102'")), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='103'")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Select ParentCode From Hotel Where Code='103'")), QStringLiteral("101"));
}

// Booking offers every room of a type and takes any of them: a room not free
// gets its booking and keeps its state, a free room becomes booked.
TEST_P(FrontDeskWindowTest, BookingOffersAndTakesEveryRoom)
{
    dlgOrder& w = open(room(QStringLiteral("102")), FrontDeskStep::Booking);
    ASSERT_TRUE(dblClickNode(w, QStringLiteral("标准间")));
    Messages();
    ASSERT_TRUE(dblClickNode(w, QStringLiteral("104|104房")));  // being cleaned
    ASSERT_TRUE(dblClickNode(w, QStringLiteral("101|101房")));
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(shownCodes(*w.Lines()->grdPage),
              (QStringList{QStringLiteral("102"), QStringLiteral("104"), QStringLiteral("101")}));
    ASSERT_TRUE(ok(w)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_Order Where Code In ('101', '102', '104')")),
              QStringLiteral("3"));
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='104'")), QStringLiteral("3"));
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='101'")), QStringLiteral("2"));
}

// Adding consumption: goods picked from the tree become lines of one each.
TEST_P(FrontDeskWindowTest, GoodsFromTheTreeBecomeLinesOfOne)
{
    Exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (900, 0, '90', '前台商品', 1)"));
    Exec(QStringLiteral("Update Pub_CJB Set GroupID=900 Where Code='G1'"));
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    EXPECT_FALSE(left(c).cmdSelect[1]->isVisible());
    grid::Grid& g = *c.Lines()->grdPage;
    const auto lines = [&] {
        QStringList out;
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            if (auto m = goods::MtlFromArg(g.RowData(r)))
                out << m->Code + QLatin1Char('x') + GeneralNumberText(m->Amount());
        return out;
    };
    ASSERT_TRUE(dblClickNode(c, QStringLiteral("前台商品")));
    EXPECT_TRUE(lines().isEmpty());
    ASSERT_TRUE(dblClickNode(c, QStringLiteral("G1|钛架[100]")));
    ASSERT_TRUE(dblClickNode(c, QStringLiteral("G1|钛架[100]")));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("G1x1"), QStringLiteral("G1x1")}));
    press(c, 0);  // the entry still chosen
    EXPECT_EQ(lines().size(), 3);
    ASSERT_TRUE(ok(c)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select Sum(Amount) From Hotel_XFMX Where BillCode=?"), {bill}).toDouble(), 3);
}

// Check-out of a main room with a joined room: the left grid lists both guest
// bills; picking the joined room shows its lines only, the main room all.
TEST_P(FrontDeskWindowTest, TheCheckOutShowsTheLinesOfTheGuestBillPicked)
{
    ASSERT_TRUE(openJoinedWithLines(1));
    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    grid::Grid& rooms = *left(o).grdLeft;
    grid::Grid& g = *o.Lines()->grdPage;
    EXPECT_TRUE(rooms.isVisible());
    EXPECT_FALSE(left(o).cmdSelect[0]->isVisible());
    const auto shownLines = [&] {
        QStringList out;
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            if (auto m = goods::MtlFromArg(g.RowData(r)); m && !g.RowHidden(r))
                out << m->Code;
        return out;
    };
    EXPECT_EQ(shownCodes(rooms), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    EXPECT_EQ(shownLines(), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
    ASSERT_TRUE(clickRow(rooms, QStringLiteral("102")));
    EXPECT_EQ(shownLines(), QStringList{QStringLiteral("G2")});
    ASSERT_TRUE(clickRow(rooms, QStringLiteral("101")));
    EXPECT_EQ(shownLines(), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
    // The check-out settles both bills and frees both rooms.
    ASSERT_TRUE(clickRow(rooms, QStringLiteral("102")));
    const QString checkout = o.txtCode->text();
    ASSERT_TRUE(ok(o)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_BKKD Where RelBillCode=?"), {checkout}), QStringLiteral("2"));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel Where State<>0 And Code In ('101', '102')")),
              QStringLiteral("0"));
}

// A bill put on account is settled later: the left grid lists the stay bill
// it settled, and the lines shown are that stay's.
TEST_P(FrontDeskWindowTest, AReopenedOnAccountBillListsTheStaysItSettled)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    addGoodsLine(1, bill, QStringLiteral("G1"), 2, 100);
    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    desk(o).PayPanel()->chkFkType[1]->setChecked(true);  // on account
    desk(o).PayPanel()->txtGZMoney->setText(QStringLiteral("200"));
    const QString checkout = o.txtCode->text();
    ASSERT_TRUE(ok(o)) << Messages().join(QLatin1Char('|')).toStdString();
    auto settled = mdlHotel::GetHotelByCode(checkout, QStringLiteral("Hotel_SFB"), QStringLiteral("BillCode"));
    ASSERT_TRUE(settled.has_value());
    ASSERT_EQ(settled->JSState, QStringLiteral("挂账"));
    auto handed = std::make_shared<clsHotel>(*settled);
    handed->IsHotel = 1;
    dlgOrder& again = open(handed, FrontDeskStep::CheckOut);
    grid::Grid& stays = *left(again).grdLeft;
    EXPECT_EQ(shownCodes(stays), QStringList{QStringLiteral("101")});
    EXPECT_EQ(stays.TextMatrix(stays.FixedRows(), stays.ColIndex(QStringLiteral("BillCode"))), bill);
    grid::Grid& g = *again.Lines()->grdPage;
    ASSERT_EQ(g.Rows() - g.FixedRows(), 1);
    EXPECT_EQ(goods::MtlFromArg(g.RowData(g.FixedRows()))->Code, QStringLiteral("G1"));
    EXPECT_FALSE(desk(again).PayPanel()->chkFkType[1]->isEnabled());
}

// A group opened on one guest bill is cancelled at the check-out: the lines of
// every room go, the deposit is refunded, the rooms are free.
TEST_P(FrontDeskWindowTest, AGroupIsOpenedAndCancelled)
{
    dlgOrder& w = open(room(QStringLiteral("101")), FrontDeskStep::OpenRoom);
    ASSERT_TRUE(desk(w).AddRoom(QStringLiteral("103")));
    const QString bill = w.txtCode->text();
    ASSERT_TRUE(ok(w)) << Messages().join(QLatin1Char('|')).toStdString();
    const double deposit =
        Value(QStringLiteral("Select Sum(TotalPrice) From Hotel_YJGL Where RelBillCode=?"), {bill}).toDouble();
    ASSERT_GT(deposit, 0);
    addGoodsLine(1, bill, QStringLiteral("G1"), 2, 100);
    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    // Both rooms of the guest bill are listed for the check-out.
    auto* rows = o.findChild<grid::Grid*>(QStringLiteral("grdLeft"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->Rows() - rows->FixedRows(), 2);
    const int code = rows->ColIndex(QStringLiteral("Code"));
    const int billCol = rows->ColIndex(QStringLiteral("BillCode"));
    EXPECT_EQ(rows->TextMatrix(1, code), QStringLiteral("101"));
    EXPECT_EQ(rows->TextMatrix(2, code), QStringLiteral("103"));
    EXPECT_EQ(rows->TextMatrix(1, billCol), bill);
    EXPECT_EQ(rows->TextMatrix(2, billCol), bill);
    // One guest bill: its lines once.
    EXPECT_EQ(o.Lines()->grdPage->Rows() - o.Lines()->grdPage->FixedRows(), 1);
    desk(o).PayPanel()->chkFkType[3]->setChecked(true);  // cancelled
    Set(o, QStringLiteral("remark"), QStringLiteral("客人取消"));
    const QString checkout = o.txtCode->text();
    Messages();
    ASSERT_TRUE(ok(o)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select SKMode From Hotel_SFB Where BillCode=?"), {checkout}), QStringLiteral("退单"));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode=?"), {bill}), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select Sum(TotalPrice) From Hotel_YJGL Where RelBillCode=?"), {bill}).toDouble(),
                     0);
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel Where State<>0 And Code In ('101', '103')")),
              QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("Select ParentCode From Hotel Where Code='103'")), QString());
}

// The pay kinds of the check-out: free and cancelled bills refund the deposit
// and need a reason; on account needs an amount.
TEST_P(FrontDeskWindowTest, PayKindsSetTheSettlementAndTheSaveChecksThem)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    addGoodsLine(1, bill, QStringLiteral("G1"), 2, 100);
    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    mdlHotel::FrontDeskPayPanel* pay = desk(o).PayPanel();
    ASSERT_NE(pay, nullptr);
    EXPECT_FALSE(pay->chkFkType[4]->isEnabled());
    Messages();
    pay->chkFkType[3]->setChecked(true);  // cancelled
    EXPECT_EQ(desk(o).Room().JSState, QStringLiteral("退单"));
    EXPECT_TRUE(pay->chkFkType[4]->isChecked());
    EXPECT_EQ(desk(o).Room().mbTYJ, 1);
    EXPECT_FALSE(ok(o));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("请在备注处输入免费或退单的原因!")});
    pay->chkFkType[2]->setChecked(true);  // free instead
    EXPECT_FALSE(pay->chkFkType[3]->isChecked());
    EXPECT_EQ(desk(o).Room().SKMode, QStringLiteral("免费"));
    pay->chkFkType[2]->setChecked(false);
    EXPECT_FALSE(pay->chkFkType[4]->isChecked());
    EXPECT_TRUE(desk(o).Room().SKMode.isEmpty());  // no longer paid as free
    EXPECT_EQ(desk(o).Room().mbTYJ, 0);
    pay->chkFkType[1]->setChecked(true);  // on account
    EXPECT_TRUE(pay->FrameGZ->isVisibleTo(pay));
    pay->txtGZMoney->setText(QStringLiteral("0"));
    EXPECT_FALSE(ok(o));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("挂账金额必须大于0，否则没必要挂账操作!")});
    // A card payment with no card number is refused.
    pay->chkFkType[1]->setChecked(false);
    Set(o, QStringLiteral("skmode"), QStringLiteral("储值卡扣除"));
    EXPECT_FALSE(ok(o));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("储值卡扣除时，卡号不能为空！")});
    // A card short of what it would pay is refused with its balance.
    ASSERT_GT(desk(o).Room().SSMoney(), 10);
    Exec(QStringLiteral("Update Member Set TotalJE=10 Where Code='M001'"));
    Set(o, QStringLiteral("customercode"), QStringLiteral("M001"));
    EXPECT_FALSE(ok(o));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("卡内余额为[10]<当前消费金额[") +
                                      GeneralNumberText(desk(o).Room().SSMoney()) + QStringLiteral("]")});
}

// A head number field holding no number stops the save with a message and
// writes nothing.
TEST_P(FrontDeskWindowTest, ANumberFieldHoldingNoNumberStopsTheSave)
{
    dlgOrder& w = open(room(QStringLiteral("101")), FrontDeskStep::OpenRoom);
    dlgOrder& o = w;
    ASSERT_TRUE(ok(o));
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    Messages();
    Set(c, QStringLiteral("totalsumhk"), QStringLiteral("abc"));
    EXPECT_FALSE(ok(c));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("[原价金额]的内容不是有效的数字，请重新输入！")});
}

// Changing to a room that is not free, or to the same room, writes nothing.
TEST_P(FrontDeskWindowTest, AChangeOfRoomIsRefusedBeforeAnythingIsWritten)
{
    dlgOrder& w = open(room(QStringLiteral("101")), FrontDeskStep::OpenRoom);
    ASSERT_TRUE(ok(w));
    dlgOrder& m = open(room(QStringLiteral("101")), FrontDeskStep::ChangeRoom);
    Messages();
    const struct {
        const char* code;
        const char* message;
    } cases[] = {{"101", "新房间号跟原房间号相同！"}, {"104", "新房间是非可供状态，请选择可供的房间！"},
                 {"999", "房间号999 不存在，请重新输入！"}};
    for (const auto& k : cases) {
        Set(m, QStringLiteral("code"), QString::fromUtf8(k.code));
        EXPECT_FALSE(ok(m)) << k.code;
        EXPECT_EQ(Messages(), QStringList{QString::fromUtf8(k.message)}) << k.code;
    }
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='101'")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='104'")), QStringLiteral("3"));
}

// Joining to a main room typed by a number that no room has keeps the window's room.
TEST_P(FrontDeskWindowTest, AnUnknownMainRoomKeepsTheWorkingRoom)
{
    dlgOrder& w = open(room(QStringLiteral("101")), FrontDeskStep::OpenRoom);
    ASSERT_TRUE(ok(w));
    dlgOrder& j = open(room(QStringLiteral("101")), FrontDeskStep::JoinRooms);
    Messages();
    Set(j, QStringLiteral("code"), QStringLiteral("999"));
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    EXPECT_FALSE(ok(j));
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("合并账单后，主单将负责支付所有子单的消费款项！"),
                                       QStringLiteral("房间号999 不存在，请重新输入！")}));
    EXPECT_EQ(desk(j).Room().Code, QStringLiteral("101"));
    EXPECT_EQ(Get(j, QStringLiteral("code")), QStringLiteral("101"));
}

// Enter in the days and the amount tendered fields works the amounts out.
TEST_P(FrontDeskWindowTest, EnterInTheFrontDeskFieldsWorksTheAmountsOut)
{
    dlgOrder& w = open(room(QStringLiteral("101")), FrontDeskStep::OpenRoom);
    const struct {
        const char* typed;
        const char* deposit;
    } days[] = {{"2.5", "200"}, {"3.5", "400"}, {"3", "300"}};
    for (const auto& d : days) {
        enter(w, QStringLiteral("yzdays"), QString::fromUtf8(d.typed));
        EXPECT_EQ(Get(w, QStringLiteral("yjmoney")), QString::fromUtf8(d.deposit)) << d.typed;
    }
    EXPECT_EQ(desk(w).Room().YZDays, 3);
    msgbox::ScriptAnswers({msgbox::Answer::No});
    w.close();
    dlgOrder& s = open(room(QStringLiteral("101")), FrontDeskStep::CounterSale);
    s.Lines()->InsertMtl(goods::MtlArg(goods(QStringLiteral("G2"), 1, 60)), true);
    s.Lines()->CalcOrderMtlPrice();
    enter(s, QStringLiteral("bkzfmoney"), QStringLiteral("100"));
    EXPECT_EQ(Get(s, QStringLiteral("zlmoney")), QStringLiteral("40"));
}

// Enter in the discount prices the room by the way it is charged, shows the
// price and discounts every room of the grid; the rooms are opened so.
TEST_P(FrontDeskWindowTest, EnterInTheDiscountPricesTheRoomsOfTheGrid)
{
    Exec(QStringLiteral("Update Hotel Set HourJF=1 Where Code='102'"));
    const struct {
        const char* room;
        const char* price;
    } cases[] = {{"101", "160"}, {"102", "40"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        dlgOrder& w = open(room(QString::fromUtf8(c.room)), FrontDeskStep::OpenRoom);
        ASSERT_TRUE(desk(w).AddRoom(QStringLiteral("103")));
        enter(w, QStringLiteral("agio"), QStringLiteral("0.8"));
        EXPECT_EQ(Get(w, QStringLiteral("price")), QString::fromUtf8(c.price));
        const grid::Grid& g = *w.Lines()->grdPage;
        const int first = g.FixedRows();
        EXPECT_EQ(cell(g, first, QStringLiteral("Price")), QString::fromUtf8(c.price));
        EXPECT_EQ(cell(g, first + 1, QStringLiteral("Agio")), QStringLiteral("0.8"));
        EXPECT_EQ(cell(g, first + 1, QStringLiteral("Price")), QStringLiteral("304"));
        const QString bill = w.txtCode->text();
        ASSERT_TRUE(ok(w)) << Messages().join(QLatin1Char('|')).toStdString();
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select Price From Hotel_BKKD Where BillCode=?"), {bill}).toDouble(),
                         QString::fromUtf8(c.price).toDouble());
        Exec(QStringLiteral("Update Hotel Set State=0, BillCode='', ParentID=0, ParentCode=''"));
    }
}

// A room opens at the price of the way its stay is charged: a day stay at
// the day price, in the head as in its row, an hourly one at the hour price.
TEST_P(FrontDeskWindowTest, ARoomOpensAtThePriceOfTheWayItIsCharged)
{
    Exec(QStringLiteral("Update Hotel Set HourJF=1 Where Code='102'"));
    const struct {
        const char* room;
        double price;
    } cases[] = {{"101", 200}, {"102", 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        dlgOrder& w = open(room(QString::fromLatin1(c.room)), FrontDeskStep::OpenRoom);
        const clsHotel& stay = desk(w).Room();
        EXPECT_DOUBLE_EQ(stay.OriginPrice, c.price);
        EXPECT_DOUBLE_EQ(stay.Price, c.price);
        grid::Grid& g = *w.Lines()->grdPage;
        EXPECT_EQ(cell(g, g.FixedRows(), QStringLiteral("OriginPrice")), QString::number(c.price));
        closeUnsaved(&w);
    }
}

// A room's row takes its discount, hourly charge, price and list price as
// typed; each works the others out, and the room opens at that price.
TEST_P(FrontDeskWindowTest, ARoomsRowTakesItsPriceDiscountAndCharge)
{
    dlgOrder& w = open(room(QStringLiteral("101")), FrontDeskStep::OpenRoom);
    grid::Grid& g = *w.Lines()->grdPage;
    const int row = g.FixedRows();
    const struct {
        const char* key;
        const char* typed;
        const char* origin;
        const char* agio;
        const char* price;
    } steps[] = {
        {"Agio", "0.9", "200", "0.9", "180"},    {"HourJF", "", "50", "0.9", "45"},
        {"Agio", "0.5", "50", "0.5", "25"},      {"Price", "40", "50", "0.8", "40"},
        {"OriginPrice", "60", "60", "0.8", "48"}, {"Name", "大床房", "60", "0.8", "48"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.key);
        const QString key = QString::fromUtf8(s.key);
        if (key == QLatin1String("HourJF")) {
            g.Select(row, g.ColIndex(key));
            QTest::keyClick(&g, Qt::Key_Space);  // a check box
            QApplication::processEvents();
        } else {
            editCell(g, row, key, QString::fromUtf8(s.typed));
        }
        EXPECT_EQ(cell(g, row, QStringLiteral("OriginPrice")), QString::fromUtf8(s.origin));
        EXPECT_EQ(cell(g, row, QStringLiteral("Agio")), QString::fromUtf8(s.agio));
        EXPECT_EQ(cell(g, row, QStringLiteral("Price")), QString::fromUtf8(s.price));
    }
    EXPECT_EQ(cell(g, row, QStringLiteral("Name")), QStringLiteral("101房"));  // not the room's to change here
    EXPECT_EQ(cell(g, row, QStringLiteral("HourJF")), QStringLiteral("1"));
    EXPECT_TRUE(w.Changed());
    const QString bill = w.txtCode->text();
    ASSERT_TRUE(ok(w)) << Messages().join(QLatin1Char('|')).toStdString();
    const struct {
        const char* column;
        double stored;
    } stored[] = {{"OriginPrice", 60}, {"Agio", 0.8}, {"Price", 48}, {"HourJF", 1}};
    for (const auto& c : stored)
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select ") + QLatin1String(c.column) +
                                   QStringLiteral(" From Hotel_BKKD Where BillCode=?"),
                               {bill})
                             .toDouble(),
                         c.stored)
            << c.column;
}

// Enter in the voucher amount works out what is received and the change.
TEST_P(FrontDeskWindowTest, EnterInTheVoucherWorksOutTheAmountReceived)
{
    const QString bill = openRoom(QStringLiteral("101"));  // a deposit of 100
    ASSERT_FALSE(bill.isEmpty());
    addGoodsLine(1, bill, QStringLiteral("G1"), 2, 100);
    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    EXPECT_EQ(Get(o, QStringLiteral("ssmoney")), QStringLiteral("100"));
    EXPECT_EQ(Get(o, QStringLiteral("bkzfmoney")), QStringLiteral("100"));
    enter(o, QStringLiteral("djqmoney"), QStringLiteral("30"));
    EXPECT_EQ(Get(o, QStringLiteral("ssmoney")), QStringLiteral("70"));
    EXPECT_EQ(Get(o, QStringLiteral("zlmoney")), QStringLiteral("30"));
    const QString checkout = o.txtCode->text();
    ASSERT_TRUE(ok(o)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select DJQMoney From Hotel_SFB Where BillCode=?"), {checkout}).toDouble(), 30);
}

// A member's card fills the guest in: contact data, document, grade and the
// member's discount, which prices the rooms; an unknown card is told.
TEST_P(FrontDeskWindowTest, AMemberCardFillsTheGuestIn)
{
    Exec(QStringLiteral("Update Member Set Phone='13800', HomeAddress='杭州', IDNumber='3301', IDClass='身份证', Sex='女', "
                        "MemGrade='金卡' Where Code='M001'"));
    dlgOrder& w = open(room(QStringLiteral("101")), FrontDeskStep::OpenRoom);
    Messages();
    enter(w, QStringLiteral("customercode"), QStringLiteral("M999"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("编号M999不存在，请重新输入!")});
    enter(w, QStringLiteral("customercode"), QStringLiteral("M001"));
    EXPECT_EQ(Messages(), QStringList());
    const struct {
        const char* field;
        const char* shown;
    } head[] = {{"customer", "李会员"}, {"tel", "13800"}, {"idnumber", "3301"}, {"agio", "0.9"}};
    for (const auto& h : head)
        EXPECT_EQ(Get(w, QString::fromUtf8(h.field)), QString::fromUtf8(h.shown)) << h.field;
    const grid::Grid& g = *w.Lines()->grdPage;
    EXPECT_EQ(cell(g, g.FixedRows(), QStringLiteral("Price")), QStringLiteral("180"));
    const QString bill = w.txtCode->text();
    ASSERT_TRUE(ok(w)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select CustomerCode || '|' || Customer || '|' || Tel || '|' || CusAddress || '|' || "
                                   "IDClass || '|' || IDNumber || '|' || Sex || '|' || CusGrade From Hotel_BKKD Where "
                                   "BillCode=?"),
                    {bill}),
              QStringLiteral("M001|李会员|13800|杭州|身份证|3301|女|金卡"));
}

// A member whose discount was never set (stored 0 or empty) takes none at
// the desk, neither at the opening nor on the consumption's room fee; a
// ratio set on the member is kept.
TEST_P(FrontDeskWindowTest, AMemberWithoutADiscountTakesNoneAtTheDesk)
{
    const struct {
        const char* name;
        QVariant stored;
        double agio;
    } cases[] = {{"zero", 0, 1}, {"empty", QVariant(), 1}, {"set", 0.85, 0.85}};
    const QString bill = openRoom(QStringLiteral("102"));
    ASSERT_FALSE(bill.isEmpty());
    addRoomFeeLine(2, bill, QStringLiteral("102"), 6);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Exec(QStringLiteral("Update Member Set YHAgio=? Where Code='M001'"), {k.stored});
        dlgOrder& w = open(room(QStringLiteral("101")), FrontDeskStep::OpenRoom);
        enter(w, QStringLiteral("customercode"), QStringLiteral("M001"));
        EXPECT_EQ(Messages(), QStringList());
        EXPECT_DOUBLE_EQ(desk(w).Room().Agio, k.agio);
        EXPECT_DOUBLE_EQ(Get(w, QStringLiteral("agio")).toDouble(), k.agio);
        const grid::Grid& rooms = *w.Lines()->grdPage;
        EXPECT_DOUBLE_EQ(cell(rooms, rooms.FixedRows(), QStringLiteral("Price")).toDouble(), 200 * k.agio);
        msgbox::ScriptAnswers({msgbox::Answer::No});
        w.close();

        dlgOrder& c = open(room(QStringLiteral("102")), FrontDeskStep::AddConsumption);
        enter(c, QStringLiteral("customercode"), QStringLiteral("M001"));
        const grid::Grid& g = *c.Lines()->grdPage;
        const int row = g.FindRow(QStringLiteral("102"), g.FixedRows(), g.ColIndex(QStringLiteral("CLCode")));
        ASSERT_GE(row, g.FixedRows());
        const auto line = goods::RowMtl(g, row);
        ASSERT_NE(line, nullptr);
        EXPECT_DOUBLE_EQ(line->Agio(), k.agio);
        EXPECT_GT(line->Price(), 0);
        msgbox::ScriptAnswers({msgbox::Answer::No});
        c.close();
        Messages();
    }
}

// An expense paid to a vendor: the vendor's code finds it, and the payment
// names it.
TEST_P(FrontDeskWindowTest, AnExpenseNamesTheVendorLookedUp)
{
    dlgOrder& e = open(room(QStringLiteral("101")), FrontDeskStep::ExpenseBill);
    enter(e, QStringLiteral("vender"), QStringLiteral("V01"));
    EXPECT_EQ(desk(e).Room().CustomerCode, QStringLiteral("V01"));
    EXPECT_EQ(desk(e).Room().Customer, QStringLiteral("明光眼镜厂"));
    Set(e, QStringLiteral("totalprice"), QStringLiteral("50"));
    const QString bill = e.txtCode->text();
    ASSERT_TRUE(ok(e)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select CustomerCode || '|' || Customer || '|' || OrderCaption From Hotel_SFB Where "
                                   "BillCode=?"),
                    {bill}),
              QStringLiteral("V01|明光眼镜厂|费用开支"));
}

// A room fee's price changed in the consumption is noted in the operation
// log; a goods price is not.
TEST_P(FrontDeskWindowTest, AChangedRoomPriceIsLogged)
{
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, Unit, MtlType) Values "
                        "(4, 'F1', '钟点房', 0, 50, '小时', 2)"));
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    c.Lines()->PickGoods(QStringLiteral("G1"));
    c.Lines()->PickGoods(QStringLiteral("F1"));
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<dlgInput*>(QApplication::activeModalWidget()))
            QTest::mouseClick(box->cmdCancel, Qt::LeftButton);
    });
    c.InsertMtlEx(QStringLiteral("102"), QStringLiteral("102房"));
    grid::Grid& g = *c.Lines()->grdPage;
    ASSERT_EQ(g.Rows() - g.FixedRows(), 2);
    const QString logged = QStringLiteral("Select Count(*) From Sys_Log Where BillCode='101' And Action Like '修改房价%'");
    editCell(g, g.FixedRows(), QStringLiteral("OriginPrice"), QStringLiteral("90"));
    EXPECT_EQ(Value(logged), QStringLiteral("0"));
    editCell(g, g.FixedRows() + 1, QStringLiteral("OriginPrice"), QStringLiteral("45"));
    EXPECT_EQ(Value(QStringLiteral("Select Action From Sys_Log Where BillCode='101' And Action Like '修改房价%'")),
              QStringLiteral("修改房价:原房价(50) 新房价(45)"));
    EXPECT_EQ(cell(g, g.FixedRows() + 1, QStringLiteral("OriginPrice")), QStringLiteral("45"));
}

// Adding consumption: a stored line is returned, a new one deleted; the
// buttons follow the line chosen.
TEST_P(FrontDeskWindowTest, TheConsumptionButtonsFollowTheLine)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    addGoodsLine(1, bill, QStringLiteral("G1"), 1, 100);
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    c.Lines()->PickGoods(QStringLiteral("G2"));
    grid::Grid& g = *c.Lines()->grdPage;
    QToolBar& bar = *c.Lines()->tbrRelOper;
    const auto on = [&bar](const char* key) { return bar.findChild<QAction*>(QLatin1String(key))->isEnabled(); };
    const struct {
        const char* code;
        bool returns, deletes;
    } rows[] = {{"G1", true, false}, {"G2", false, true}, {"G1", true, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        ASSERT_TRUE(clickRow(g, QString::fromUtf8(r.code), {}, QStringLiteral("CLCode")));
        EXPECT_EQ(on("AddLike"), r.returns);
        EXPECT_EQ(on("Delete"), r.deletes);
    }
}

// A member's discount reaches a room's fee line whatever the goods allow; a
// goods line without discount keeps its price.
TEST_P(FrontDeskWindowTest, AGuestsDiscountReachesTheRoomFee)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    addGoodsLine(1, bill, QStringLiteral("G1"), 1, 100);
    addRoomFeeLine(2, bill, QStringLiteral("102"), 6);
    Exec(QStringLiteral("Update Pub_CJB Set AgioFlag=0"));
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    const grid::Grid& g = *c.Lines()->grdPage;
    const auto agioOf = [&g](const QString& code) {
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            if (const auto m = goods::MtlFromArg(g.RowData(r)); m && m->Code == code)
                return m->Agio();
        return -1.0;
    };
    const double goodsAgio = agioOf(QStringLiteral("G1"));
    enter(c, QStringLiteral("customercode"), QStringLiteral("M001"));
    EXPECT_DOUBLE_EQ(agioOf(QStringLiteral("102")), 0.9);
    EXPECT_DOUBLE_EQ(agioOf(QStringLiteral("G1")), goodsAgio);
}

// A timed line stops and starts again from the consumption menu, once it is
// stored; the menu names what the choice does.
TEST_P(FrontDeskWindowTest, ATimedLineStopsAndStartsAgainFromTheMenu)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    addRoomFeeLine(7, bill, QStringLiteral("101"), 6);
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    c.Lines()->PickGoods(QStringLiteral("G1"));
    grid::Grid& g = *c.Lines()->grdPage;
    const int stored = g.FindRow(QStringLiteral("101"), g.FixedRows(), g.ColIndex(QStringLiteral("CLCode")));
    ASSERT_GE(stored, g.FixedRows());
    const QString stopJS = QStringLiteral("Select StopJS From Hotel_XFMX Where ID=7");
    const QString stopAsk = QStringLiteral("停止计时后，将不再自动计算消费时间，确定要停止吗？");
    Messages();
    // Cancelled: nothing changes.
    msgbox::ScriptAnswers({msgbox::Answer::Cancel});
    EXPECT_TRUE(chooseFromMenu(c, stored, QStringLiteral("停止计时")).contains(QStringLiteral("停止计时")));
    EXPECT_EQ(Messages(), QStringList{stopAsk});
    EXPECT_EQ(Value(stopJS), QStringLiteral("0"));
    msgbox::ScriptAnswers({msgbox::Answer::Ok});
    chooseFromMenu(c, stored, QStringLiteral("停止计时"));
    EXPECT_EQ(Messages(), (QStringList{stopAsk, QStringLiteral("信息修改成功!")}));
    EXPECT_EQ(Value(stopJS), QStringLiteral("1"));
    msgbox::ScriptAnswers({msgbox::Answer::Ok});
    const QStringList offered = chooseFromMenu(c, stored, QStringLiteral("重新计时"));
    EXPECT_TRUE(offered.contains(QStringLiteral("重新计时"))) << offered.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("重新计时后，30秒后将会计算消费时间，确定要重新计时吗？"),
                                       QStringLiteral("信息修改成功!")}));
    EXPECT_EQ(Value(stopJS), QStringLiteral("0"));
    // A line not stored yet is not timed.
    g.SetRow(g.FindRow(QStringLiteral("G1"), g.FixedRows(), g.ColIndex(QStringLiteral("CLCode"))));
    c.Lines()->RunCommand(1057, QStringLiteral("停止计时"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("还未保存，不能停止计费！")});
}

// A room's stored fee line takes a new quantity through "修改数量", offered for
// room lines only; the quantity is stored.
TEST_P(FrontDeskWindowTest, ARoomLineTakesANewQuantityFromTheMenu)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    addRoomFeeLine(7, bill, QStringLiteral("102"), 2);
    addGoodsLine(8, bill, QStringLiteral("G1"), 1, 100);
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    grid::Grid& g = *c.Lines()->grdPage;
    QString asked;
    c.Lines()->askText = [&asked](const QString& prompt, const QString&, const QString& def) {
        asked = prompt + QLatin1Char('|') + def;
        return QStringLiteral("3");
    };
    int goodsRow = -1, roomRow = -1;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        (cell(g, r, QStringLiteral("CLCode")) == QLatin1String("G1") ? goodsRow : roomRow) = r;
    EXPECT_FALSE(chooseFromMenu(c, goodsRow, QString()).contains(QStringLiteral("修改数量")));
    EXPECT_TRUE(chooseFromMenu(c, roomRow, QStringLiteral("修改数量")).contains(QStringLiteral("修改数量")));
    EXPECT_EQ(asked, QStringLiteral("请输入新的数量！|1"));
    EXPECT_EQ(cell(g, roomRow, QStringLiteral("Amount")), QStringLiteral("3"));
    EXPECT_EQ(Get(c, QStringLiteral("totalprice")), QStringLiteral("700"));
    ASSERT_TRUE(ok(c)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select Amount From Hotel_XFMX Where BillCode=? And CLCode='102'"), {bill}).toDouble(),
                     3);
}

// A change of hotel room tells how the price follows; a hand tag's does not.
TEST_P(FrontDeskWindowTest, AChangeOfHotelRoomShowsHowThePriceFollows)
{
    for (const bool hotel : {true, false}) {
        SCOPED_TRACE(hotel);
        auto r = hotel ? room(QStringLiteral("101")) : std::make_shared<clsHotel>();
        if (!hotel)
            r->Code = QStringLiteral("S01");
        dlgOrder& m = open(r, FrontDeskStep::ChangeRoom);
        auto* tip = m.findChild<QLabel*>(QStringLiteral("lblTipMsg"));
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->isVisibleTo(&m), hotel);
        EXPECT_TRUE(tip->text().startsWith(QStringLiteral("注意：调换同类型房间时，房价更改无效！")));
        msgbox::ScriptAnswers({msgbox::Answer::No});
        m.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, FrontDeskWindowTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace

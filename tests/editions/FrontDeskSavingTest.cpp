// The front-desk save as the clerk reaches it: a step saved with F9 or with
// the print's question is stored once; Ctrl+P prints the consumption added; a
// cancelled check-out keeps no line; the card check weighs what the card
// pays; a group's bill prints every room's lines; a hand tag joins a typed
// main tag; the check-out panel keeps what was typed; the window keeps its
// left pane's width and the check-out's print option.
#include "foundation/SettingsStore.h"
#include "tests/editions/FrontDeskEnv.h"

#include <QSplitter>

#include <functional>

namespace {

using billwin::Messages;
using mdlHotel::FrontDeskStep;

class FrontDeskSavingTest : public frontdesktest::FrontDesk {
protected:
    static int lineRow(const grid::Grid& g, const QString& code)
    {
        return g.FindRow(code, g.FixedRows(), g.ColIndex(QStringLiteral("CLCode")));
    }
    // Presses a key in the window as the clerk does; true when the window closed.
    static bool pressKey(dlgOrder& w, Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        QPointer<dlgOrder> p(&w);
        QTest::keyClick(&w, key, mods);
        QApplication::processEvents();
        return !p || !p->isVisible();
    }
    // The goods codes of the print preview's lines, the preview closed; a
    // text saying why when there is none.
    static QStringList printed()
    {
        auto* preview = qobject_cast<frmPreview*>(shell::GetActiveFormByName(QStringLiteral("frmPreview")));
        if (!preview)
            return {QStringLiteral("no preview")};
        if (!QTest::qWaitFor([preview] { return preview->Loaded(); }))
            return {QStringLiteral("not loaded")};
        QStringList codes;
        for (int r = 0; r < preview->Filled().detail.RecordCount(); ++r)
            codes << preview->Filled().detail.Value(r, QStringLiteral("CLCode")).toString();
        preview->close();
        QApplication::processEvents();
        return codes;
    }
    static void closePreview()
    {
        if (auto* p = shell::GetActiveFormByName(QStringLiteral("frmPreview")))
            p->close();
        QApplication::processEvents();
    }
    void freeRooms() { Exec(QStringLiteral("Update Hotel Set State=0, BillCode='', ParentID=0, ParentCode=''")); }
};

// A bill cancelled at the check-out after a line was changed and another
// returned keeps no line and owes nothing.
TEST_P(FrontDeskSavingTest, ACancelledCheckOutKeepsNoLineOfItsBill)
{
    const QString bill = openRoomWithGoods(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    grid::Grid& g = *o.Lines()->grdPage;
    editCell(g, lineRow(g, QStringLiteral("G1")), QStringLiteral("Amount"), QStringLiteral("2"));
    g.SetRow(lineRow(g, QStringLiteral("G2")));
    o.Lines()->RunCommand(11);  // 消费退单
    desk(o).PayPanel()->chkFkType[3]->setChecked(true);  // 退单
    Set(o, QStringLiteral("remark"), QStringLiteral("客人取消"));
    ASSERT_TRUE(ok(o)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode=?"), {bill}), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode=?"), {bill}).toDouble(), 0);
    EXPECT_EQ(Value(QStringLiteral("Select RZState From Hotel_BKKD Where BillCode=?"), {bill}), QStringLiteral("已经离店"));
}

// A step saved with F9, or with the print's question (F10) answered 是, is
// stored once: the window closes as after OK, and nothing stores it again.
TEST_P(FrontDeskSavingTest, AStepSavedBeforeOKIsStoredOnce)
{
    const struct {
        const char* what;
        Qt::Key key;
        // Opens and fills the step's window; the number to check by.
        std::function<QString(dlgOrder*&)> fill;
        std::function<void(const QString&)> check;
    } cases[] = {
        {"a check-out with a return", Qt::Key_F9,
         [&](dlgOrder*& w) {
             const QString bill = openRoom(QStringLiteral("101"));
             addGoodsLine(1, bill, QStringLiteral("G1"), 3, 100);
             w = &open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
             grid::Grid& g = *w->Lines()->grdPage;
             g.SetRow(lineRow(g, QStringLiteral("G1")));
             w->Lines()->RunCommand(11);  // 消费退单
             return bill;
         },
         [&](const QString& bill) {
             EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode=?"), {bill}), QStringLiteral("2"));
             EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode=?"), {bill}).toDouble(),
                              0);
             EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_SFB")), QStringLiteral("1"));
         }},
        {"a counter sale, printed", Qt::Key_F10,
         [&](dlgOrder*& w) {
             w = &open(room(QStringLiteral("101")), FrontDeskStep::CounterSale);
             w->Lines()->PickGoods(QStringLiteral("G1"));
             msgbox::ScriptAnswers({msgbox::Answer::Yes});
             return w->txtCode->text();
         },
         [&](const QString& bill) {
             EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_BKKD Where BillCode=?"), {bill}), QStringLiteral("1"));
             EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_SFB Where BillCode=?"), {bill}), QStringLiteral("1"));
             EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode=?"), {bill}).toDouble(),
                              100);
         }},
        {"an expense bill", Qt::Key_F9,
         [&](dlgOrder*& w) {
             w = &open(room(QStringLiteral("101")), FrontDeskStep::ExpenseBill);
             grid::Grid& g = *w->Lines()->grdPage;
             w->Lines()->RunCommand(11);  // 增加
             editCell(g, g.Rows() - 1, QStringLiteral("FeeName"), QStringLiteral("水电费"));
             editCell(g, g.Rows() - 1, QStringLiteral("BCSFMoney"), QStringLiteral("50"));
             return w->txtCode->text();
         },
         [&](const QString& bill) {
             EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_SFB Where BillCode=?"), {bill}), QStringLiteral("1"));
             EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_SFDetail Where BillCode=?"), {bill}), QStringLiteral("1"));
         }},
        {"a booking", Qt::Key_F9,
         [&](dlgOrder*& w) {
             w = &open(room(QStringLiteral("102")), FrontDeskStep::Booking);
             return QStringLiteral("102");
         },
         [&](const QString& code) {
             EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_Order Where Code=?"), {code}), QStringLiteral("1"));
             EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code=?"), {code}), QStringLiteral("2"));
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        freeRooms();
        Exec(QStringLiteral("Delete From Hotel_SFB"));
        Exec(QStringLiteral("Delete From Hotel_XFMX"));
        dlgOrder* w = nullptr;
        const QString key = k.fill(w);
        ASSERT_NE(w, nullptr);
        w->SetChanged(true);
        Messages();
        QPointer<dlgOrder> window(w);
        EXPECT_TRUE(pressKey(*w, k.key)) << Messages().join(QLatin1Char('|')).toStdString();
        closePreview();
        // OK, were the window still there.
        if (window && window->isVisible())
            ok(*window);
        const QStringList asked{QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?")};
        EXPECT_EQ(Messages(), k.key == Qt::Key_F10 ? asked : QStringList());
        k.check(key);
    }
}

// The print button stores a changed step without asking, once, closes the
// window as OK does and prints the step's bill.
TEST_P(FrontDeskSavingTest, ThePrintButtonStoresTheStepWithoutAsking)
{
    dlgOrder& s = open(room(QStringLiteral("101")), FrontDeskStep::CounterSale);
    s.Lines()->PickGoods(QStringLiteral("G1"));
    const QString bill = s.txtCode->text();
    QPointer<dlgOrder> w(&s);
    Messages();
    s.ClickButton(QStringLiteral("PrintPreview"));
    EXPECT_EQ(printed(), QStringList{QStringLiteral("G1")});
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_TRUE(!w || !w->isVisible());
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_BKKD Where BillCode=?"), {bill}), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_SFB Where BillCode=?"), {bill}), QStringLiteral("1"));
}

// Ctrl+P while adding consumption prints the consumption added, stored first,
// without asking to save.
TEST_P(FrontDeskSavingTest, CtrlPPrintsTheConsumptionAdded)
{
    const QString bill = openRoom(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    addGoodsLine(1, bill, QStringLiteral("G2"), 1, 60);
    Exec(QStringLiteral("Update Hotel_XFMX Set PrintFlag=1 Where BillCode=?"), {bill});
    dlgOrder& c = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    c.Lines()->PickGoods(QStringLiteral("G1"));
    Messages();
    EXPECT_FALSE(pressKey(c, Qt::Key_P, Qt::ControlModifier));
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(printed(), QStringList{QStringLiteral("G1")});
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode=? And CLCode='G1'"), {bill}),
              QStringLiteral("1"));
}

// The card check weighs the balance against what the card pays: the bill less
// the deposit.
TEST_P(FrontDeskSavingTest, TheCardCheckWeighsWhatTheCardPays)
{
    const struct {
        double balance;
        const char* refusal;  // empty: the check-out goes through
        double left;
    } cases[] = {{250, "", 50}, {150, "卡内余额为[150]<当前消费金额[200]", 150}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.balance);
        freeRooms();
        Exec(QStringLiteral("Delete From Mem_Pay"));
        Exec(QStringLiteral("Delete From Hotel_SFB"));
        Exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 1, ?, 0)"), {k.balance});
        Exec(QStringLiteral("Update Member Set TotalJE=? Where Code='M001'"), {k.balance});
        Exec(QStringLiteral("Delete From Hotel_XFMX"));
        const QString bill = openRoom(QStringLiteral("101"));  // a deposit of 100
        ASSERT_FALSE(bill.isEmpty());
        addGoodsLine(1, bill, QStringLiteral("G1"), 3, 100);
        dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
        Set(o, QStringLiteral("customercode"), QStringLiteral("M001"));
        Set(o, QStringLiteral("skmode"), QStringLiteral("储值卡扣除"));
        Messages();
        const bool closed = ok(o);
        const QString refusal = QString::fromUtf8(k.refusal);
        EXPECT_EQ(closed, refusal.isEmpty());
        EXPECT_EQ(Messages(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select TotalJE From Member Where Code='M001'")).toDouble(), k.left);
        if (!closed)
            closeUnsaved(&o);
    }
}

// The bill of a group prints the lines of every room, at the check-out and
// when the settled check-out is opened again.
TEST_P(FrontDeskSavingTest, AGroupsBillPrintsEveryRoomsLines)
{
    ASSERT_TRUE(openJoinedWithLines(1));  // G1 on 101, G2 on the joined 102
    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    desk(o).chkRelOper->setChecked(true);  // 结帐后立刻打印账单
    const QString checkout = o.txtCode->text();
    ASSERT_TRUE(ok(o)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(printed(), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
    auto settled = mdlHotel::GetHotelByCode(checkout, QStringLiteral("Hotel_SFB"), QStringLiteral("BillCode"));
    ASSERT_TRUE(settled.has_value());
    ASSERT_EQ(settled->JSState, QStringLiteral("已结账"));
    auto handed = std::make_shared<clsHotel>(*settled);
    handed->IsHotel = 1;
    dlgOrder& again = open(handed, FrontDeskStep::CheckOut);
    Messages();
    EXPECT_FALSE(pressKey(again, Qt::Key_F10));
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(printed(), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
}

// A hand tag joins the main tag typed in the window.
TEST_P(FrontDeskSavingTest, AHandTagJoinsATypedMainTag)
{
    Exec(QStringLiteral("Insert Into YL_SPGroup (ID, ParentID, Code, Name) Values (1, 0, '01', '手牌')"));
    Exec(QStringLiteral("Insert Into YL_SP (ID, ObjID, Code, Name, State, BillCode) Values "
                        "(11, 1, 'S1', 'S1', 1, 'B1'), (12, 1, 'S2', 'S2', 1, 'B2'), (13, 1, 'S3', 'S3', 1, 'B3')"));
    const auto tag = mdlHotel::GetHotelByCode(QStringLiteral("S2"), QStringLiteral("v_YL_SP"));
    ASSERT_TRUE(tag.has_value());
    dlgOrder& j = open(std::make_shared<clsHotel>(*tag), FrontDeskStep::JoinRooms);
    EXPECT_EQ(desk(j).RoomWord(), QStringLiteral("手牌"));
    Set(j, QStringLiteral("code"), QStringLiteral("S1"));
    ASSERT_TRUE(clickRow(*left(j).grdLeft, QStringLiteral("S3")));
    press(j, 0);
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    ASSERT_TRUE(ok(j)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select ParentCode From YL_SP Where Code='S3'")), QStringLiteral("S1"));
    EXPECT_EQ(Value(QStringLiteral("Select ParentID From YL_SP Where Code='S3'")), QStringLiteral("11"));
}

// Ticking a pay kind keeps what the clerk typed into the head without Enter.
TEST_P(FrontDeskSavingTest, APayKindKeepsWhatWasTyped)
{
    ASSERT_FALSE(openRoom(QStringLiteral("101")).isEmpty());
    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    Set(o, QStringLiteral("customercode"), QStringLiteral("M001"));
    Set(o, QStringLiteral("remark"), QStringLiteral("加床一张"));
    desk(o).PayPanel()->chkFkType[5]->setChecked(true);  // 开发票
    EXPECT_EQ(Get(o, QStringLiteral("customercode")), QStringLiteral("M001"));
    EXPECT_EQ(Get(o, QStringLiteral("remark")), QStringLiteral("加床一张"));
    const QString checkout = o.txtCode->text();
    ASSERT_TRUE(ok(o)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select CustomerCode From Hotel_SFB Where BillCode=?"), {checkout}), QStringLiteral("M001"));
    EXPECT_EQ(Value(QStringLiteral("Select InvoiceFlag From Hotel_SFB Where BillCode=?"), {checkout}), QStringLiteral("是"));
}

// The left pane is as wide as it was left for the kind.
TEST_P(FrontDeskSavingTest, TheLeftPaneKeepsItsWidth)
{
    dlgOrder& w = open(room(QStringLiteral("101")), FrontDeskStep::OpenRoom);
    w.resize(1100, 700);
    QApplication::processEvents();
    auto* split = w.findChild<QSplitter*>(QStringLiteral("splitLeft"));
    ASSERT_NE(split, nullptr);
    const int total = split->sizes().value(0) + split->sizes().value(1);
    split->setSizes({420, total - 420});
    const int width = split->sizes().value(0);
    ASSERT_NE(width, 0);
    closeUnsaved(&w);
    dlgOrder& again = open(room(QStringLiteral("101")), FrontDeskStep::OpenRoom);
    QApplication::processEvents();
    auto* split2 = again.findChild<QSplitter*>(QStringLiteral("splitLeft"));
    ASSERT_NE(split2, nullptr);
    EXPECT_NEAR(split2->sizes().value(0), width, 2);
}

// The check-out's print option is stored under its setting's own name; a
// value an earlier build stored under the step's number is taken over.
TEST_P(FrontDeskSavingTest, TheCheckOutsPrintOptionKeepsItsSettingsName)
{
    ASSERT_FALSE(openRoom(QStringLiteral("101")).isEmpty());
    SaveSettingValue(QStringLiteral("chkRelOper1966"), 1);
    dlgOrder& o = open(room(QStringLiteral("101")), FrontDeskStep::CheckOut);
    EXPECT_TRUE(desk(o).chkRelOper->isChecked());
    desk(o).chkRelOper->setChecked(false);
    ASSERT_TRUE(ok(o)) << Messages().join(QLatin1Char('|')).toStdString();
    closePreview();
    EXPECT_EQ(GetSettingValue(QStringLiteral("chkRelOper1166")).toString(), QStringLiteral("0"));
    ASSERT_FALSE(openRoom(QStringLiteral("102")).isEmpty());
    dlgOrder& again = open(room(QStringLiteral("102")), FrontDeskStep::CheckOut);
    EXPECT_FALSE(desk(again).chkRelOper->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Backends, FrontDeskSavingTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace

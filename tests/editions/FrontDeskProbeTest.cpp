// A guest's whole road through the front desk, each step saved with F9 and
// then OK as a hurried clerk might: two rooms opened with deposits, a further
// deposit, consumption, a return, the rooms joined, a change of room and the
// check-out of the group with deposit, voucher and member card. Every stay,
// payment, deposit, line, room, stock and member row ends as counted by hand.
#include "tests/editions/FrontDeskEnv.h"

namespace {

using billwin::Messages;
using mdlHotel::FrontDeskStep;

class FrontDeskProbeTest : public frontdesktest::FrontDesk {
protected:
    // F9, then OK were the window still open; true when the step closed
    // after F9.
    bool saveTwice(dlgOrder& w)
    {
        QPointer<dlgOrder> p(&w);
        QTest::keyClick(&w, Qt::Key_F9);
        QApplication::processEvents();
        const bool closed = !p || !p->isVisible();
        if (!closed)
            ok(*p);
        return closed;
    }
    // The rows of a query, each row's columns joined by "|", rows by ";".
    QString rows(const QString& sql)
    {
        auto rs = gDbAdo->OpenRecordset(sql);
        if (!rs)
            return QStringLiteral("<failed>");
        QStringList out;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const QVariant v = rs->Value(i);
                bool number = false;
                const double d = v.toString().toDouble(&number);
                cells << (number && v.typeId() != QMetaType::QString ? GeneralNumberText(d) : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char(';'));
    }
    static int lineRow(const grid::Grid& g, const QString& code)
    {
        return g.FindRow(code, g.FixedRows(), g.ColIndex(QStringLiteral("CLCode")));
    }
};

TEST_P(FrontDeskProbeTest, EveryStepSavedTwiceAddsUpToAHandCount)
{
    for (const char* code : {"G1", "G2"})
        Exec(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount, GG) Values ('门店仓', ?, 10, '1')"),
             {QLatin1String(code)});
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, InCK, InOutType) "
                        "Values (1, 'RK1', 31, '2026-01-02 09:00:00', '门店仓', 1)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, CKName, IOType, Amount, "
                        "CostPrice, Price) Values (1, 'RK1', 1, 'G1', '钛架', '门店仓', 1, 10, 50, 50), "
                        "(2, 'RK1', 2, 'G2', '镜片', '门店仓', 1, 10, 20, 20)"));
    Exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 1, 1000, 0)"));
    Exec(QStringLiteral("Update Member Set TotalJE=1000 Where Code='M001'"));

    // Rooms 101 and 102 opened, each with a day's deposit of 100.
    dlgOrder& open101 = open(room(QStringLiteral("101")), FrontDeskStep::OpenRoom);
    const QString b1 = open101.txtCode->text();
    EXPECT_TRUE(saveTwice(open101)) << Messages().join(QLatin1Char('|')).toStdString();
    dlgOrder& open102 = open(room(QStringLiteral("102")), FrontDeskStep::OpenRoom);
    const QString b2 = open102.txtCode->text();
    EXPECT_TRUE(saveTwice(open102)) << Messages().join(QLatin1Char('|')).toStdString();
    ASSERT_LT(b1, b2);

    // A further deposit of 200 on 101.
    dlgOrder& deposit = open(room(QStringLiteral("101")), FrontDeskStep::Deposit);
    enter(deposit, QStringLiteral("totalprice"), QStringLiteral("200"));
    EXPECT_TRUE(saveTwice(deposit));

    // Consumption: G1 3 and G2 2 in 101, G1 1 in 102.
    const auto consume = [&](const QString& code, const QStringList& goods, const QStringList& amounts) {
        dlgOrder& c = open(room(code), FrontDeskStep::AddConsumption);
        grid::Grid& g = *c.Lines()->grdPage;
        for (qsizetype i = 0; i < goods.size(); ++i) {
            c.Lines()->PickGoods(goods[i]);
            editCell(g, g.Rows() - 1, QStringLiteral("Amount"), amounts[i]);
        }
        EXPECT_TRUE(saveTwice(c)) << Messages().join(QLatin1Char('|')).toStdString();
    };
    consume(QStringLiteral("101"), {QStringLiteral("G1"), QStringLiteral("G2")}, {QStringLiteral("3"), QStringLiteral("2")});
    consume(QStringLiteral("102"), {QStringLiteral("G1")}, {QStringLiteral("1")});

    // G2 returned in 101.
    dlgOrder& back = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    grid::Grid& lines = *back.Lines()->grdPage;
    lines.SetRow(lineRow(lines, QStringLiteral("G2")));
    back.Lines()->RunCommand(11);  // 消费退单
    EXPECT_TRUE(saveTwice(back));

    // 102 joined to 101.
    dlgOrder& join = open(room(QStringLiteral("101")), FrontDeskStep::JoinRooms);
    ASSERT_TRUE(clickRow(*left(join).grdLeft, QStringLiteral("102")));
    press(join, 0);
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    EXPECT_TRUE(saveTwice(join)) << Messages().join(QLatin1Char('|')).toStdString();

    // 101's guest moves to the suite 103, keeping the old fee lines: the
    // new room is charged at the suite's price.
    dlgOrder& move = open(room(QStringLiteral("101")), FrontDeskStep::ChangeRoom);
    enter(move, QStringLiteral("code"), QStringLiteral("103"));
    msgbox::ScriptAnswers({msgbox::Answer::Yes, msgbox::Answer::No});
    EXPECT_TRUE(saveTwice(move)) << Messages().join(QLatin1Char('|')).toStdString();

    // The group checks out at 103: 780 due, 400 of deposits, a voucher of
    // 50, the member's card pays the 330 left.
    dlgOrder& out = open(room(QStringLiteral("103")), FrontDeskStep::CheckOut);
    EXPECT_EQ(Get(out, QStringLiteral("totalprice")), QStringLiteral("780"));
    EXPECT_EQ(Get(out, QStringLiteral("yjmoney")), QStringLiteral("400"));
    enter(out, QStringLiteral("djqmoney"), QStringLiteral("50"));
    Set(out, QStringLiteral("customercode"), QStringLiteral("M001"));
    Set(out, QStringLiteral("skmode"), QStringLiteral("储值卡扣除"));
    const QString checkout = out.txtCode->text();
    EXPECT_TRUE(saveTwice(out)) << Messages().join(QLatin1Char('|')).toStdString();

    // The hand count.
    EXPECT_EQ(rows(QStringLiteral("Select BillCode, Code, RZState, TotalPrice, YJMoney, RelBillCode From Hotel_BKKD "
                                  "Order By BillCode")),
              QStringList({b1 + QStringLiteral("|103|已经离店|680|300|") + checkout,
                           b2 + QStringLiteral("|102|已经离店|100|100|") + checkout})
                  .join(QLatin1Char(';')));
    EXPECT_EQ(rows(QStringLiteral("Select BillCode, Code, TotalPrice, YJMoney, DJQMoney, SSMoney, JSState, SKMode, "
                                  "CustomerCode From Hotel_SFB")),
              checkout + QStringLiteral("|103|780|400|50|330|已结账|储值卡扣除|M001"));
    EXPECT_EQ(rows(QStringLiteral("Select RelBillCode, TotalPrice From Hotel_YJGL Order By RelBillCode, TotalPrice")),
              QStringList({b1 + QStringLiteral("|100"), b1 + QStringLiteral("|200"), b2 + QStringLiteral("|100")})
                  .join(QLatin1Char(';')));
    EXPECT_EQ(rows(QStringLiteral("Select BillCode, CLCode, Amount, SumP From Hotel_XFMX Order By BillCode, CLCode, Amount")),
              QStringList({b1 + QStringLiteral("|103|1|380"), b1 + QStringLiteral("|G1|3|300"),
                           b1 + QStringLiteral("|G2|-2|-120"), b1 + QStringLiteral("|G2|2|120"),
                           b2 + QStringLiteral("|G1|1|100")})
                  .join(QLatin1Char(';')));
    EXPECT_EQ(rows(QStringLiteral("Select Code, State, ParentID, COALESCE(BillCode, '') From Hotel Where Code<>'104' "
                                  "Order By Code")),
              QStringLiteral("101|0|0|;102|0|0|;103|0|0|"));
    EXPECT_EQ(rows(QStringLiteral("Select CKName, CLCode, Amount From JXC_CKCJB Order By CLCode")),
              QStringLiteral("门店仓|G1|6;门店仓|G2|10"));
    EXPECT_EQ(rows(QStringLiteral("Select Sum(Amount*IOType) From v_cjkc Group By CLCode Order By CLCode")),
              QStringLiteral("6;10"));
    EXPECT_EQ(rows(QStringLiteral("Select TotalJE, TotalXF, TotalXFCZK From Member Where Code='M001'")),
              QStringLiteral("670|780|330"));
}

INSTANTIATE_TEST_SUITE_P(Backends, FrontDeskProbeTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace

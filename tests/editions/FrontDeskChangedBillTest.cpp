// A guest bill worked at more than one place: one front-desk window per guest
// bill on a computer, and a step that refuses to write over a bill changed
// since its window loaded it (another desk's consumption or check-out); a
// change of room charged at the new room's price, shown before the question.
#include "editions/hotel/StayStamp.h"
#include "tests/editions/FrontDeskEnv.h"

#include <functional>

namespace {

using billwin::Messages;
using mdlHotel::FrontDeskStep;

class FrontDeskChangedBill : public frontdesktest::FrontDesk {
protected:
    // Another desk adds G2 1 at 60 to the guest bill, as its consumption save does.
    void otherDeskAddsG2(const QString& bill)
    {
        addGoodsLine(9, bill, QStringLiteral("G2"), 1, 60);
        ASSERT_TRUE(mdlHotel::CalcHotel(bill, nullptr));
    }
    // Another desk stores the bill's consumption again: the same lines, new
    // ids (a line of another bill holds the largest id).
    void otherDeskStoresAgain(const QString& bill)
    {
        addGoodsLine(50, QStringLiteral("OTHER"), QStringLiteral("G1"), 1, 100);
        auto g1 = goods(QStringLiteral("G1"), 3, 100);
        auto g2 = goods(QStringLiteral("G2"), 1, 60);
        g1->IsSaved = g2->IsSaved = true;
        clsHotel stay;
        stay.BillCode = bill;
        ASSERT_TRUE(mdlHotel::SaveXFMX({g1.get(), g2.get()}, stay, 1));
    }
    QString lines(const QString& bill)
    {
        QStringList out;
        auto rs = gDbAdo->OpenRecordset(
            QStringLiteral("Select CLCode, Amount From Hotel_XFMX Where BillCode=? Order By CLCode, Amount"), {bill});
        for (rs->MoveFirst(); rs && !rs->Eof(); rs->MoveNext())
            out << rs->Text(QStringLiteral("CLCode")) + QLatin1Char('x') + GeneralNumberText(rs->Number(QStringLiteral("Amount")));
        return out.join(QLatin1Char(' '));
    }
};

// A window opened on a guest bill closes the one already open on it; a window
// on another room stays.
TEST_P(FrontDeskChangedBill, OneWindowPerGuestBill)
{
    const QString bill = openRoomWithGoods(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    QPointer<dlgOrder> other(&open(room(QStringLiteral("102")), FrontDeskStep::OpenRoom));
    QPointer<dlgOrder> first(&open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption));
    QPointer<dlgOrder> second(&open(room(QStringLiteral("101")), FrontDeskStep::CheckOut));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!first || !first->isVisible());
    ASSERT_TRUE(second && second->isVisible());
    EXPECT_TRUE(other && other->isVisible());
    QPointer<dlgOrder> third(&open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!second || !second->isVisible());
    ASSERT_TRUE(third && third->isVisible());
    third->Lines()->InsertMtl(goods::MtlArg(goods(QStringLiteral("G2"), 1, 60)), true);
    third->Lines()->CalcOrderMtlPrice();
    ASSERT_TRUE(ok(*third)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines(bill).toStdString(), "G1x3 G2x1 G2x1");
}

// Opening a guest bill whose window holds unsaved consumption asks first:
// 是 saves it, 否 drops it, and either way that window goes and the new one opens.
TEST_P(FrontDeskChangedBill, AWindowWithUnsavedLinesIsSettledBeforeTheNextOpens)
{
    const QString bill = openRoomWithGoods(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    const struct {
        msgbox::Answer answer;
        const char* left;
    } cases[] = {{msgbox::Answer::Yes, "G1x3 G2x1 G2x1"}, {msgbox::Answer::No, "G1x3 G2x1 G2x1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        QPointer<dlgOrder> first(&open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption));
        if (c.answer == msgbox::Answer::No)
            first->Lines()->InsertMtl(goods::MtlArg(goods(QStringLiteral("G1"), 5, 100)), true);
        else
            first->Lines()->InsertMtl(goods::MtlArg(goods(QStringLiteral("G2"), 1, 60)), true);
        first->Lines()->CalcOrderMtlPrice();
        ASSERT_TRUE(first->HasUnsavedWork());
        Messages();
        msgbox::ScriptAnswers({c.answer});
        dlgOrder* second = mdlHotel::OpenHotelOrder(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
        msgbox::ScriptAnswers({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(Messages().contains(QStringLiteral("单据已经改变，是否保存当前单据?")));
        ASSERT_NE(second, nullptr);
        opened.emplace_back(second);
        EXPECT_TRUE(second->isVisible());
        EXPECT_TRUE(!first || !first->isVisible());
        EXPECT_EQ(lines(bill).toStdString(), c.left);
        second->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A step saves only over the guest bill it loaded: another desk's change
// since then refuses it with a message, nothing of it is written and the
// other desk's change stays; opened again, the window saves.
TEST_P(FrontDeskChangedBill, AStepRefusesToWriteOverAGuestBillChangedSinceItLoaded)
{
    struct Case {
        const char* name;
        FrontDeskStep step;
        bool changeQuantity;  // the window changes G1 to 2 first
        bool storedAgain;     // the other desk rewrote the lines, else it added G2
        const char* left;     // the lines afterwards
    } const cases[] = {
        {"consumption after consumption", FrontDeskStep::AddConsumption, false, false, "G1x3 G2x1 G2x1"},
        {"consumption after a rewrite", FrontDeskStep::AddConsumption, false, true, "G1x3 G2x1"},
        {"check-out after consumption", FrontDeskStep::CheckOut, false, false, "G1x3 G2x1 G2x1"},
        {"changed check-out after a rewrite", FrontDeskStep::CheckOut, true, true, "G1x3 G2x1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("Delete From Hotel_XFMX"));
        Exec(QStringLiteral("Update Hotel Set State=0, BillCode='', ParentID=0, ParentCode=''"));
        const QString bill = openRoomWithGoods(QStringLiteral("101"));
        ASSERT_FALSE(bill.isEmpty());
        dlgOrder& w = open(room(QStringLiteral("101")), c.step);
        grid::Grid& g = *w.Lines()->grdPage;
        if (c.step == FrontDeskStep::AddConsumption) {
            w.Lines()->InsertMtl(goods::MtlArg(goods(QStringLiteral("G1"), 1, 100)), true);
            w.Lines()->CalcOrderMtlPrice();
        }
        if (c.changeQuantity)
            editCell(g, g.FindRow(QStringLiteral("G1"), g.FixedRows(), g.ColIndex(QStringLiteral("CLCode"))),
                     QStringLiteral("Amount"), QStringLiteral("2"));
        if (c.storedAgain)
            otherDeskStoresAgain(bill);
        else
            otherDeskAddsG2(bill);
        Messages();
        EXPECT_FALSE(ok(w));
        shot(w, QStringLiteral("refused-") + QString::fromUtf8(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        EXPECT_EQ(Messages().join(QLatin1Char('|')).toStdString(), mdlHotel::kStayChanged.toStdString());
        EXPECT_EQ(lines(bill).toStdString(), c.left);
        EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Hotel_SFB")), QStringLiteral("0"));
        EXPECT_EQ(Value(QStringLiteral("Select RZState From Hotel_BKKD Where BillCode=?"), {bill}), QStringLiteral("正在消费"));
        EXPECT_EQ(Value(QStringLiteral("Select State From Hotel Where Code='101'")), QStringLiteral("1"));
        // Opened again, the step sees the bill as it is and saves.
        closeUnsaved(&w);
        dlgOrder& again = open(room(QStringLiteral("101")), c.step);
        const double owed = c.storedAgain ? 360 : 420;
        if (c.step == FrontDeskStep::CheckOut) {
            EXPECT_DOUBLE_EQ(desk(again).Room().TotalPrice, owed);
        }
        ASSERT_TRUE(ok(again)) << Messages().join(QLatin1Char('|')).toStdString();
        if (c.step == FrontDeskStep::CheckOut) {
            EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select TotalPrice From Hotel_SFB")).toDouble(), owed);
            EXPECT_EQ(Value(QStringLiteral("Select RZState From Hotel_BKKD Where BillCode=?"), {bill}),
                      QStringLiteral("已经离店"));
            Exec(QStringLiteral("Delete From Hotel_SFB"));
        }
    }
}

// The print of new consumption stores the lines: the window's later OK
// writes over them as its own, not as a change made elsewhere.
TEST_P(FrontDeskChangedBill, ConsumptionStoredForPrintingIsTheWindowsOwn)
{
    const QString bill = openRoomWithGoods(QStringLiteral("101"));
    ASSERT_FALSE(bill.isEmpty());
    dlgOrder& w = open(room(QStringLiteral("101")), FrontDeskStep::AddConsumption);
    w.Lines()->InsertMtl(goods::MtlArg(goods(QStringLiteral("G2"), 2, 60)), true);
    w.Lines()->CalcOrderMtlPrice();
    ASSERT_TRUE(desk(w).SaveConsumption()) << Messages().join(QLatin1Char('|')).toStdString();
    w.Lines()->InsertMtl(goods::MtlArg(goods(QStringLiteral("G1"), 1, 100)), true);
    w.Lines()->CalcOrderMtlPrice();
    ASSERT_TRUE(ok(w)) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines(bill).toStdString(), "G1x1 G1x3 G2x1 G2x2");
}

// A move to a room of another type is charged the new room's price from the
// room list, shown once the room is entered; a price typed over it is kept.
TEST_P(FrontDeskChangedBill, AMoveToAnotherTypeIsChargedTheNewRoomsPrice)
{
    struct Case {
        bool enterCode;     // Enter pressed in the room number
        const char* typed;  // a price typed after it, or none
        double charged;
    } const cases[] = {{true, "", 380}, {false, "", 380}, {true, "300", 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charged);
        SCOPED_TRACE(c.enterCode);
        Exec(QStringLiteral("Update Hotel Set State=0, BillCode='', ParentID=0, ParentCode=''"));
        Exec(QStringLiteral("Delete From Hotel_XFMX"));
        const QString bill = openRoom(QStringLiteral("101"));
        ASSERT_FALSE(bill.isEmpty());
        dlgOrder& m = open(room(QStringLiteral("101")), FrontDeskStep::ChangeRoom);
        if (c.enterCode) {
            enter(m, QStringLiteral("code"), QStringLiteral("103"));
            EXPECT_EQ(Get(m, QStringLiteral("price")), QStringLiteral("380"));
            shot(m, QStringLiteral("change-room-") + QString::fromUtf8(c.typed));
        } else {
            Set(m, QStringLiteral("code"), QStringLiteral("103"));
        }
        if (*c.typed)
            Set(m, QStringLiteral("price"), QString::fromUtf8(c.typed));
        // The price stands in the window by the question: answered No, the
        // window stays with it.
        msgbox::ScriptAnswers({msgbox::Answer::No});
        EXPECT_FALSE(ok(m));
        EXPECT_EQ(Get(m, QStringLiteral("price")), GeneralNumberText(c.charged));
        msgbox::ScriptAnswers({msgbox::Answer::Yes, msgbox::Answer::No});
        ASSERT_TRUE(ok(m)) << Messages().join(QLatin1Char('|')).toStdString();
        EXPECT_DOUBLE_EQ(
            Value(QStringLiteral("Select Price From Hotel_XFMX Where BillCode=? And CLCode='103'"), {bill}).toDouble(),
            c.charged);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, FrontDeskChangedBill, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace

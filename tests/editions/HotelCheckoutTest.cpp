// The records of a check-out: payment, deposit refund, on-account settling,
// rooms, stay bills, changed lines and the member's totals.
#include "editions/hotel/FrontDeskRecords.h"
#include "editions/hotel/HotelCheckout.h"
#include "foundation/Globals.h"
#include "goods/clsMtl.h"
#include "tests/editions/EditionsEnv.h"
#include "tests/support/LossyProxy.h"
#include "tests/support/TestDb.h"

#include <QString>

namespace hotel_checkout_test {

using namespace mdlHotel;

// Runs CheckOut against a seeded database, once per backend, and reads the tables back to see what
// was stored. SetUp lays down a group of two rooms, each with its own guest bill, then fills a
// CheckoutSave that points at the fixture's clsHotel objects. A test alters those objects, or
// points the save at its own, before it calls CheckOut, then compares rows, sums and the fields
// CheckOut writes back. The seeded amounts are chosen so that a wrong row, a second row or a
// missed rollback changes a number.
class HotelCheckout : public editionstest::EditionsDb {
protected:
    // The seeded figures hang together: lines of 200 and 20 make up G1's 220, one line of 40 makes
    // up G2, and the payment total is 260. The deposit of 200 stands twice, as YJMoney on the stay
    // and as a row in Hotel_YJGL, so tests can check that both move together.
    void SetUp() override
    {
        editionstest::EditionsDb::SetUp();
        // A skip raised in the base SetUp only leaves that function, so this one has to stop by
        // itself before it runs SQL.
        if (IsSkipped())
            return;
        gSoftID = 60;
        // Room 101 with guest bill G1 and a deposit of 200; room 102 joined to it with its own bill G2.
        Run({QStringLiteral("Insert Into Hotel (ID, Code, State, BillCode) Values (1, '101', 1, 'G1')"),
             QStringLiteral("Insert Into Hotel (ID, Code, State, BillCode, ParentID, ParentCode) "
                            "Values (2, '102', 1, 'G2', 1, '101')"),
             QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, YJMoney, TotalPrice, YZDays) "
                            "Values (1, 'G1', '101', '正在消费', 200, 220, 1)"),
             QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, TotalPrice) "
                            "Values (2, 'G2', '102', '正在消费', 40)"),
             QStringLiteral("Insert Into Hotel_YJGL (ID, BillCode, RelBillCode, TotalPrice) Values (1, 'YJ1', 'G1', 200)"),
             QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, CLCode, CLName, IsRoom, MtlType, Amount, Agio, "
                            "OriginPrice, CJPrice, Price, SumP) Values (1, 'G1', '101', '主房间费', 1, 6, 1, 1, 200, 200, 200, 200)"),
             QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, CLCode, CLName, Amount, Agio, OriginPrice, CJPrice, "
                            "Price, SumP) Values (2, 'G1', 'T1', '茶水', 2, 1, 10, 10, 10, 20)"),
             QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, CLCode, CLName, Amount, Agio, OriginPrice, CJPrice, "
                            "Price, SumP) Values (3, 'G2', 'T1', '茶水', 4, 1, 10, 10, 10, 40)"),
             QStringLiteral("Insert Into Member (ID, Code, TotalXF) Values (1, 'M1', 9)")});
        handed.ID = 1;
        handed.Code = QStringLiteral("101");
        handed.BillCode = QStringLiteral("G1");
        handed.YJMoney = 200;
        // The payment starts as a copy of the room as handed over, so ID, Code and the deposit
        // match; only the bill code, total and pay mode are its own.
        hotel = handed.Clone();
        hotel.BillCode = QStringLiteral("JZ1");
        hotel.TotalPrice = 260;
        hotel.SKMode = QStringLiteral("现金");
        // The save keeps plain pointers, so whatever they point at must still be alive when
        // CheckOut runs. Tests that use local objects set the pointers again before the call.
        save.hotel = &hotel;
        save.handed = &handed;
        save.rooms = {{QStringLiteral("101"), QStringLiteral("G1")}, {QStringLiteral("102"), QStringLiteral("G2")}};
    }
    // gSoftID is a global and one test switches it to 24, so it is put back here for the tests
    // that follow.
    void TearDown() override
    {
        gSoftID = 60;
        editionstest::EditionsDb::TearDown();
    }
    clsHotel handed, hotel;
    CheckoutSave save;
};

// A payment with no state set is stored as 已结账. Of the two lines handed in, the changed one is
// written back and closed, while the one marked IsSaved is left as it is in the table.
TEST_P(HotelCheckout, ACashCheckOutFreesEveryRoomDepartsTheStaysAndRecountsTheMember)
{
    hotel.CustomerCode = QStringLiteral("M1");
    hotel.Customer = QStringLiteral("张三");
    clsMtl changed, loaded;
    changed.ID = 2;
    changed.Code = QStringLiteral("T1");
    changed.BillCode = QStringLiteral("G1");
    changed.SetAmount(3);
    changed.SetOriginPrice(10);
    // Only the deal price differs from the original price, so the stored sum shows which one is
    // used: 3 x 8 = 24, not 3 x 10 = 30.
    changed.SetCJPrice(8);
    loaded.ID = 3;
    loaded.Code = QStringLiteral("T1");
    // The amount differs from the stored 4 on purpose. If the IsSaved line were written after all,
    // row 3 would show 9.
    loaded.SetAmount(9);
    loaded.BillCode = QStringLiteral("G2");
    loaded.IsSaved = true;
    save.lines = {&changed, &loaded};
    ASSERT_TRUE(CheckOut(save));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB")), 1);
    EXPECT_EQ(Text(QStringLiteral("Select JSState || SKMode || BillMan From Hotel_SFB Where BillCode='JZ1'")),
              QStringLiteral("已结账现金") + gUserName);
    // Room 102 was joined to room 101, so a count of 2 also proves that the parent link was
    // cleared and not just the state.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel Where State=0 And BillCode='' And ParentID=0 "
                                 "And ParentCode=''")),
              2);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_BKKD Where RZState='已经离店' And RelBillCode='JZ1' "
                                 "And CustomerCode='M1' And Customer='张三' And EndDate<>''")),
              2);
    EXPECT_EQ(Num(QStringLiteral("Select StopJS From Hotel_XFMX Where ID=2")), 1);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Amount From Hotel_XFMX Where ID=2")), 3);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumP From Hotel_XFMX Where ID=2")), 24);
    EXPECT_EQ(Num(QStringLiteral("Select StopJS From Hotel_XFMX Where ID=3")), 0);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Amount From Hotel_XFMX Where ID=3")), 4);
    // The member was seeded with 9. A result of 260 means the total is counted afresh from the
    // payments; adding to the old figure would give 269.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalXF From Member")), 260);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Sum(TotalPrice) From Hotel_YJGL")), 200);  // no refund asked
    EXPECT_EQ(hotel.JSState, QStringLiteral("已结账"));
    // CheckOut writes the state and the new row's ID back into the caller's object.
    EXPECT_GT(hotel.ID, 0);
    EXPECT_EQ(Num(QStringLiteral("Select ID From Hotel_SFB")), hotel.ID);
}

// A refund needs both the request in mbTYJ and a state that allows it. The blank state keeps the
// 200 although a refund is asked for, and the second 免费 case keeps it because none is asked for.
TEST_P(HotelCheckout, TheDepositGoesBackOnAccountAndForFreeOrCancelledStays)
{
    struct Case {
        const char* state;
        double onAccount;
        int refund;
        double left;  // the stay's deposit total afterwards
    } const cases[] = {
        {"挂账", 100, 1, 0},  {"", 0, 1, 200},   {"免费", 0, 1, 0},
        {"退单", 0, 1, 0},    {"免费", 0, 0, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The passes share one database and reuse the code JZ1, so the refund rows, the payment
        // and the stay's deposit are reset first. The rooms and the stay's state are not reset,
        // and the check-out must still succeed.
        Run({QStringLiteral("Delete From Hotel_YJGL Where TotalPrice<0"), QStringLiteral("Delete From Hotel_SFB"),
             QStringLiteral("Update Hotel_BKKD Set YJMoney=200 Where BillCode='G1'")});
        clsHotel h = handed.Clone();
        h.BillCode = QStringLiteral("JZ1");
        h.JSState = QString::fromUtf8(c.state);
        h.GZMoney = c.onAccount;
        h.mbTYJ = c.refund;
        // Differs from the stay's stored YZDays of 1, so the check below would notice if this
        // figure were copied over it.
        h.XZDays = 2;
        save.hotel = &h;
        ASSERT_TRUE(CheckOut(save));
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select YJMoney From Hotel_BKKD Where BillCode='G1'")), c.left);
        // A refund is a negative row beside the deposit, 200 - 200 = 0, so the sum has to agree
        // with YJMoney on the stay.
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Sum(TotalPrice) From Hotel_YJGL Where RelBillCode='G1'")), c.left);
        EXPECT_EQ(Num(QStringLiteral("Select YZDays From Hotel_BKKD Where BillCode='G1'")), 1);
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB")), 1);
    }
}

// The seed has two lines on G1 and one on G2. An empty table therefore shows that the joined
// room's bill was cleared too, and the stay totals of 220 and 40 both drop to 0.
TEST_P(HotelCheckout, ACancelledGroupLosesTheLinesOfEveryRoomsBill)
{
    hotel.JSState = QStringLiteral("退单");
    hotel.SKMode = QStringLiteral("退单");
    ASSERT_TRUE(CheckOut(save));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX")), 0);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Sum(TotalPrice) From Hotel_BKKD")), 0);
    EXPECT_EQ(Text(QStringLiteral("Select JSState From Hotel_SFB")), QStringLiteral("退单"));
}

// The handed object is itself a payment on account, JZ0. After settling, one row is left under the
// new code JZ1, so the 260 is not counted twice, with or without a deposit.
TEST_P(HotelCheckout, SettlingAnOnAccountBillLeavesOnePaymentOfTheStay)
{
    for (const double deposit : {0.0, 200.0}) {
        SCOPED_TRACE(deposit);
        Run({QStringLiteral("Delete From Hotel_SFB"),
             QStringLiteral("Insert Into Hotel_SFB (ID, BillCode, JSState, SKMode, TotalPrice, CustomerCode) "
                            "Values (1, 'JZ0', '挂账', '', 260, 'M1')")});
        clsHotel src = handed.Clone();
        src.BillCode = QStringLiteral("JZ0");
        src.JSState = QStringLiteral("挂账");
        src.YJMoney = deposit;
        clsHotel h = src.Clone();
        h.BillCode = QStringLiteral("JZ1");
        h.JSState.clear();
        h.SKMode = QStringLiteral("现金");
        h.CustomerCode = QStringLiteral("M1");
        h.TotalPrice = 260;
        save.handed = &src;
        save.hotel = &h;
        // With this off, the 现金 set above is expected to come back as an empty SKMode on the
        // caller's object.
        save.hasPayKindField = false;
        ASSERT_TRUE(CheckOut(save));
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB")), 1);
        EXPECT_EQ(Text(QStringLiteral("Select JSState || BillCode From Hotel_SFB")), QStringLiteral("已结账JZ1"));
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Sum(TotalPrice) From Hotel_SFB Where JSState<>'退单'")), 260);
        EXPECT_EQ(h.SKMode, QString());
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalXF From Member")), 9);  // no recount on settling
    }
}

TEST_P(HotelCheckout, AReopenedCheckOutLeavesTheRoomsAndAFailedOneWritesNothing)
{
    Run({QStringLiteral("Insert Into Hotel_SFB (ID, BillCode, JSState, TotalPrice) Values (5, 'JZ1', '已结账', 100)")});
    // With flagF at 3 the existing JZ1 row is overwritten, 100 becoming 260, and both rooms stay
    // occupied.
    save.flagF = 3;
    ASSERT_TRUE(CheckOut(save));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB Where BillCode='JZ1'")), 1);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_SFB")), 260);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel Where State=1")), 2);

    save.flagF = 0;
    // A room table that does not exist makes the save fail partway. The free state and the refund
    // request give it a negative deposit row to write, so a sum still at 200 shows that nothing
    // was kept.
    save.roomTable = QStringLiteral("NoSuchRooms");
    hotel.BillCode = QStringLiteral("JZ2");
    hotel.JSState = QStringLiteral("免费");
    hotel.mbTYJ = 1;
    hotel.YJMoney = 200;
    // The earlier check-out may have changed the ID, so it is read here, just before the failing
    // call. A failed save must leave the caller's ID and deposit as they were, or a retry would
    // start from wrong values.
    const int id = hotel.ID;
    EXPECT_FALSE(CheckOut(save));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB")), 1);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Sum(TotalPrice) From Hotel_YJGL")), 200);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB Where BillCode='JZ2'")), 0);
    EXPECT_DOUBLE_EQ(hotel.YJMoney, 200);
    EXPECT_EQ(hotel.ID, id);
}

// Goes through the real opening first, so the check-out meets rows written by SavePropEx and not
// by hand. Here both rooms share the one bill G9, unlike the seeded group.
TEST_P(HotelCheckout, AGroupOpenedAndCancelledLeavesNothingOwed)
{
    gSoftID = 24;  // an edition that writes room fees
    Run({QStringLiteral("Insert Into Hotel (ID, Code, State) Values (3, '103', 0)"),
         QStringLiteral("Insert Into Hotel (ID, Code, State) Values (4, '104', 0)")});
    clsHotel room, guest;
    room.ID = 3;
    room.Code = QStringLiteral("103");
    room.IsHotel = 1;
    guest = room.Clone();
    guest.BillCode = QStringLiteral("G9");
    guest.YJMoney = 100;
    FrontDeskSave open;
    open.step = FrontDeskStep::OpenRoom;
    open.hotel = &guest;
    open.handed = &room;
    open.table = QStringLiteral("Hotel_BKKD");
    open.lineTable = QStringLiteral("Hotel_XFMX");
    open.roomTable = QStringLiteral("Hotel");
    open.isHotel = 1;
    open.rooms = {{QStringLiteral("103"), std::nullopt, 1, 200, 200, false, std::nullopt},
                  {QStringLiteral("104"), std::nullopt, 1, 150, 150, false, std::nullopt}};
    ASSERT_TRUE(SavePropEx(open));
    ASSERT_EQ(Num(QStringLiteral("Select Count(*) From Hotel Where BillCode='G9' And State=1")), 2);
    // One stay carries the fees of both rooms: 200 + 150 = 350.
    ASSERT_DOUBLE_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='G9'")), 350);

    // Stands for the room as it is once occupied, with the bill code and deposit that the free
    // room did not have.
    clsHotel handedRoom = room.Clone();
    handedRoom.BillCode = QStringLiteral("G9");
    handedRoom.YJMoney = 100;
    clsHotel cancel = handedRoom.Clone();
    cancel.BillCode = QStringLiteral("JZ9");
    cancel.JSState = cancel.SKMode = QStringLiteral("退单");
    cancel.Remark = QStringLiteral("客人取消");
    cancel.mbTYJ = 1;
    save.handed = &handedRoom;
    save.hotel = &cancel;
    save.rooms = {{QStringLiteral("103"), QStringLiteral("G9")}, {QStringLiteral("104"), QStringLiteral("G9")}};
    ASSERT_TRUE(CheckOut(save));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel Where Code In ('103', '104') And State=0 And BillCode=''")), 2);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode='G9'")), 0);
    EXPECT_EQ(Text(QStringLiteral("Select RZState From Hotel_BKKD Where BillCode='G9'")), QStringLiteral("已经离店"));
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='G9'")), 0);
    // The deposit and its refund must cancel out over the bill.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Sum(TotalPrice) From Hotel_YJGL Where RelBillCode='G9'")), 0);
    EXPECT_EQ(Text(QStringLiteral("Select JSState From Hotel_SFB Where BillCode='JZ9'")), QStringLiteral("退单"));
}

// A free group check-out refunds each stay the deposit paid on it, not the
// group's total against the main stay.
TEST_P(HotelCheckout, EachStayOfAGroupGetsItsOwnDepositBack)
{
    Run({QStringLiteral("Insert Into Hotel_YJGL (ID, BillCode, RelBillCode, TotalPrice) Values (2, 'YJ2', 'G2', 100)"),
         QStringLiteral("Update Hotel_BKKD Set YJMoney=100 Where BillCode='G2'")});
    // This is 200 for G1 plus 100 for G2. Booking all 300 against G1 would leave it at -100 and G2
    // at 100, which still adds up to 0, so the checks below look at each stay separately.
    hotel.YJMoney = 300;  // the group's deposits, as the window counts them
    hotel.JSState = hotel.SKMode = QStringLiteral("免费");
    hotel.mbTYJ = 1;
    ASSERT_TRUE(CheckOut(save));
    for (const char* stay : {"G1", "G2"}) {
        SCOPED_TRACE(stay);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select YJMoney From Hotel_BKKD Where BillCode=?"), {QString::fromUtf8(stay)}), 0);
        EXPECT_DOUBLE_EQ(
            Num(QStringLiteral("Select Sum(TotalPrice) From Hotel_YJGL Where RelBillCode=?"), {QString::fromUtf8(stay)}), 0);
    }
    // One refund row per stay, both under the payment's code.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_YJGL Where BillCode='JZ1'")), 2);
    EXPECT_DOUBLE_EQ(hotel.YJMoney, 0);
}

// A line loaded with the guest bill and changed at the desk is written back
// over its own row; when that row is gone the check-out is refused, and the
// line is not stored a second time.
TEST_P(HotelCheckout, ALoadedLineWhoseRowIsGoneIsNotStoredAgain)
{
    clsMtl changed;
    changed.ID = 2;
    changed.Code = QStringLiteral("T1");
    changed.BillCode = QStringLiteral("G1");
    changed.SetAmount(1);
    changed.SetOriginPrice(10);
    changed.SetCJPrice(10);
    save.lines = {&changed};
    // Another desk stored the bill's lines again, under new ids.
    Run({QStringLiteral("Update Hotel_XFMX Set ID=ID+10")});
    EXPECT_FALSE(CheckOut(save));
    // The lines on G1 and G2 remain with 2 + 4 = 6. Storing the changed line as a new row would
    // give 3 rows and an amount of 7.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where CLCode='T1'")), 2);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Sum(Amount) From Hotel_XFMX Where CLCode='T1'")), 6);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB")), 0);
}

// The member's card balance is recounted in the check-out's transaction: a
// check-out whose COMMIT reply is lost after the server kept it leaves the
// balance of what was kept.
TEST_P(HotelCheckout, ACheckOutCutAtItsCommitLeavesTheMembersTotalsRight)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "a lost reply needs a server";
    hotel.CustomerCode = QStringLiteral("M1");
    testdb::LossyProxy proxy(acc().Server);
    // The working connection is set aside and the global replaced by one that runs through the
    // proxy, so that CheckOut's COMMIT passes there.
    auto own = std::move(gDbAdo);
    gDbAdo = std::make_unique<db::Connection>();
    testdb::ServerSettings(*gDbAdo, account->name());
    gDbAdo->Server = proxy.Server();
    ASSERT_TRUE(gDbAdo->Open()) << gDbAdo->LastErrorText().toStdString();
    proxy.LoseReplyTo("COMMIT");
    // The result is not checked, because the caller's side never gets the reply to its COMMIT.
    // What counts is what the server stored.
    CheckOut(save);
    EXPECT_TRUE(proxy.Lost());
    gDbAdo = std::move(own);
    ASSERT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB Where BillCode='JZ1'")), 1);  // the server kept it
    // The payment and the recount stand or fall together. With the payment kept, a total still at
    // 9 would mean the recount ran outside that transaction.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalXF From Member")), 260);
}

// On a server the stay bills are held from the check to the commit: a
// second desk's check-out waits for them and cannot slip in between.
TEST_P(HotelCheckout, ASecondDeskCannotTakeTheStaysHeldByTheFirst)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "the file's write turn already keeps writers apart";
    StayStamp seen;
    // The bills are named in the opposite order to save.rooms, and the check-out at the end must
    // still accept the stamp.
    ASSERT_TRUE(seen.Take(acc(), {QStringLiteral("G2"), QStringLiteral("G1")}));
    auto other = account->openAnother();
    ASSERT_TRUE(other->BeginTrans());
    // Holds compares the stays with the stamp and also locks them for this transaction, which
    // stays open until the rollback below.
    EXPECT_EQ(seen.Holds(*other), StayStamp::Seen::Same);
    // Both desks run on one thread, so without a limit CheckOut would wait forever for a lock that
    // only later lines release.
    ASSERT_TRUE(acc().Execute(QStringLiteral("SET lock_timeout = '300ms'")));
    save.seen = &seen;
    EXPECT_FALSE(CheckOut(save));
    // Tells the two kinds of refusal apart: the stays were held by someone else, not altered since
    // the stamp was taken.
    EXPECT_FALSE(save.changed);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB")), 0);
    // Ends the other desk's transaction and frees its locks. It changed nothing, so the same stamp
    // still fits and the same save now goes through.
    other->RollbackTrans();
    ASSERT_TRUE(acc().Execute(QStringLiteral("SET lock_timeout = 0")));
    EXPECT_TRUE(CheckOut(save)) << acc().LastErrorText().toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB")), 1);
}

// Each test runs once for every backend that Backends returns; GetParam tells a test which one it
// is on.
INSTANTIATE_TEST_SUITE_P(Backends, HotelCheckout, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace hotel_checkout_test

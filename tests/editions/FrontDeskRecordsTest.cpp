// The records of opening rooms and of the counter sale.
#include "editions/hotel/FrontDeskRecords.h"
#include "foundation/Globals.h"
#include "goods/clsMtl.h"
#include "startup/MachineSettings.h"
#include "tests/editions/EditionsEnv.h"

#include <QString>

namespace front_desk_records_test {

using namespace mdlHotel;

// Fixture for SavePropEx run straight against the database, with no window. Each test starts from
// two free rooms, 101 and 102, and a booking BK1 on 102, with save already pointing at the records
// to store. A test sets the step, the rooms or the lines in save, calls SavePropEx and reads the
// tables back.
class FrontDeskRecords : public editionstest::EditionsDb {
protected:
    void SetUp() override
    {
        editionstest::EditionsDb::SetUp();
        // A skip raised in the base SetUp ends that function alone, so it is asked for again here
        // before anything touches the database.
        if (IsSkipped())
            return;
        // These are globals, so a value set here outlives the test; TearDown puts gSoftID back
        // because one test changes it.
        gSoftID = 60;
        gDftCK = QStringLiteral("总仓");
        Run({QStringLiteral("Insert Into Hotel (ID, Code, State) Values (1, '101', 0)"),
             QStringLiteral("Insert Into Hotel (ID, Code, State) Values (2, '102', 0)"),
             QStringLiteral("Insert Into Hotel_Order (ID, Code, BillCode) Values (1, '102', 'BK1')")});
        // handed keeps the booking's number BK1, while its clone hotel gets the new bill number
        // G1, so the rows stored by a step can be told from the booking.
        handed.ID = 1;
        handed.Code = QStringLiteral("101");
        handed.BillCode = QStringLiteral("BK1");
        hotel = handed.Clone();
        hotel.BillCode = QStringLiteral("G1");
        hotel.Customer = QStringLiteral("王五");
        // save holds plain pointers to the fixture's members, so a later change to hotel in a test
        // reaches the next SavePropEx without being assigned again.
        save.hotel = &hotel;
        save.handed = &handed;
        save.table = QStringLiteral("Hotel_BKKD");
        save.lineTable = QStringLiteral("Hotel_XFMX");
        save.roomTable = QStringLiteral("Hotel");
        save.isHotel = 1;
    }
    void TearDown() override
    {
        gSoftID = 60;
        editionstest::EditionsDb::TearDown();
    }
    clsHotel handed, hotel;
    FrontDeskSave save;
};

TEST_P(FrontDeskRecords, AGroupOpeningKeepsOneStayJoinsTheOthersAndTakesTheDeposit)
{
    hotel.YJMoney = 200;
    save.step = FrontDeskStep::OpenRoom;
    // 101's row carries its price worked out: 300 at 0.8 gives 240.
    save.rooms = {{QStringLiteral("101"), QStringLiteral("大床房"), 0.8, 300, 240, false, 2},
                  {QStringLiteral("102"), std::nullopt, 1, 200, 200, true, std::nullopt}};
    ASSERT_TRUE(SavePropEx(save));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_BKKD Where BillCode='G1' And RZState='正在消费' "
                                 "And OrderCaption='消费' And ParentCode='101' And Code='101' And Name='大床房'")),
              1);
    // The second room gets no stay of its own; it is tied to the first through its row in Hotel.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_BKKD")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel Where State=1 And BillCode='G1'")), 2);
    EXPECT_EQ(Text(QStringLiteral("Select ParentCode From Hotel Where Code='102'")), QStringLiteral("101"));
    // ParentID holds the main room's ID, 1 for room 101, and the main room itself keeps 0.
    EXPECT_EQ(Num(QStringLiteral("Select ParentID From Hotel Where Code='102'")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select ParentID From Hotel Where Code='101'")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_Order")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX")), 0);  // no room fee in this edition
    // The deposit of 200 is entered once for the group, not once for each room, and the stay
    // carries the same sum.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Sum(TotalPrice) From Hotel_YJGL Where RelBillCode='G1'")), 200);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select YJMoney From Hotel_BKKD Where Code='101'")), 200);
}

TEST_P(FrontDeskRecords, RoomFeeLinesWhereTheEditionCharges)
{
    gSoftID = 24;
    save.step = FrontDeskStep::OpenRoom;
    save.rooms = {{QStringLiteral("101"), std::nullopt, 0, 200, 200, false, std::nullopt},
                  {QStringLiteral("102"), std::nullopt, 1, 60, 60, true, std::nullopt}};
    ASSERT_TRUE(SavePropEx(save));
    EXPECT_EQ(Text(QStringLiteral("Select CLName From Hotel_XFMX Where CLCode='101'")), QStringLiteral("主房间费"));
    EXPECT_EQ(Text(QStringLiteral("Select CLName From Hotel_XFMX Where CLCode='102'")), QStringLiteral("钟点房"));
    // The third value in 101's row is 0, yet the fee stays at 200 instead of falling to nothing.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CJPrice From Hotel_XFMX Where CLCode='101'")), 200);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where IsRoom=1 And MtlType=6 And Amount=1")), 2);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Sum(TotalPrice) From Hotel_BKKD Where BillCode='G1'")), 260);
    // No bill or room code is set here: the total is reached from the joined room's ID and
    // ParentID, and takes in both fees, 200 + 60 = 260.
    clsHotel joined;
    joined.ID = 2;
    joined.ParentID = 1;
    joined.IsHotel = 1;
    ASSERT_TRUE(CalcHotels(joined, false));
    EXPECT_DOUBLE_EQ(joined.TotalPrice, 260);
}

TEST_P(FrontDeskRecords, ACounterSaleIsSettledAndAFailedStepWritesNothing)
{
    save.step = FrontDeskStep::Deposit;
    ASSERT_TRUE(SavePropEx(save));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_BKKD")), 0);

    // save.lines keeps the address of this local, so it has to live until the last SavePropEx of
    // the test.
    clsMtl line;
    line.Code = QStringLiteral("S1");
    line.Name = QStringLiteral("茶水");
    line.MtlType = 7;
    line.SetAmount(2);
    line.SetOriginPrice(10);
    line.SetCJPrice(10);
    save.lines = {&line};
    save.step = FrontDeskStep::CounterSale;
    hotel.YJMoney = 50;
    hotel.mbTYJ = 1;
    ASSERT_TRUE(SavePropEx(save));
    EXPECT_EQ(Text(QStringLiteral("Select JSState From Hotel_SFB Where BillCode='G1'")), QStringLiteral("已结账"));
    // The 50 set on hotel with mbTYJ does not end up as a deposit on the settled row.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select YJMoney From Hotel_SFB")), 0);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='G1'")), 20);

    // The missing room table makes the step fail. The new number G2 sets its rows apart from the
    // sale's G1, and the one booking left is BK1 from SetUp, so neither an insert nor a delete may
    // remain.
    save.step = FrontDeskStep::OpenRoom;
    save.rooms = {{QStringLiteral("101"), std::nullopt, 1, 200, 200, false, std::nullopt}};
    save.roomTable = QStringLiteral("NoSuchRooms");
    hotel.BillCode = QStringLiteral("G2");
    EXPECT_FALSE(SavePropEx(save));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_BKKD Where BillCode='G2'")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_Order")), 1);
}

TEST_P(FrontDeskRecords, BookingsGetNumbersOfTheirOwnAndBookOnlyFreeRooms)
{
    // 102 is made occupied under G0 before the booking, to show what happens to a room that is not
    // free.
    Run({QStringLiteral("Update Hotel Set State=1, BillCode='G0' Where Code='102'")});
    save.step = FrontDeskStep::Booking;
    save.table = QStringLiteral("Hotel_Order");
    save.preCode = QStringLiteral("YD");
    save.numberFormat = QStringLiteral("yyyymmdd");
    save.billDate = QStringLiteral("2026-12-14");
    RoomRow a{QStringLiteral("101")}, b{QStringLiteral("102")};
    a.GroupName = b.GroupName = QStringLiteral("标准间");
    save.rooms = {a, b};
    ASSERT_TRUE(SavePropEx(save));
    EXPECT_EQ(Num(QStringLiteral("Select Count(Distinct BillCode) From Hotel_Order Where Code In ('101', '102')")), 2);
    // State and number are compared as one string: the free room turns to state 2 and carries the
    // number of its own booking.
    EXPECT_EQ(Text(QStringLiteral("Select State || BillCode From Hotel Where Code='101'")),
              QStringLiteral("2") + Text(QStringLiteral("Select BillCode From Hotel_Order Where Code='101'")));
    // The occupied room was in the same save, but keeps state 1 and its bill G0.
    EXPECT_EQ(Text(QStringLiteral("Select State || BillCode From Hotel Where Code='102'")), QStringLiteral("1G0"));
}

INSTANTIATE_TEST_SUITE_P(Backends, FrontDeskRecords, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace front_desk_records_test

// Guest-bill totals, the top-up line, the technicians' queue and storing the
// consumption lines of a guest bill.
#include "editions/hotel/mdlHotel.h"
#include "foundation/Globals.h"
#include "goods/clsMtl.h"
#include "startup/MachineSettings.h"
#include "tests/editions/EditionsEnv.h"

#include <QString>

#include <memory>
#include <vector>

namespace hotel_services_test {

using namespace mdlHotel;

// The front desk moves from opening the room to adding consumption to checking out, and there the
// chain ends.
TEST(FrontDeskSteps, OnlyOpeningAndConsumptionLeadOn)
{
    EXPECT_EQ(NextStep(FrontDeskStep::OpenRoom), FrontDeskStep::AddConsumption);
    EXPECT_EQ(NextStep(FrontDeskStep::AddConsumption), FrontDeskStep::CheckOut);
    // None leads to None as well, so code that follows NextStep step by step comes to rest there
    // instead of starting over.
    for (auto s : {FrontDeskStep::CheckOut, FrontDeskStep::Deposit, FrontDeskStep::Booking, FrontDeskStep::None})
        EXPECT_EQ(NextStep(s), FrontDeskStep::None);
}

// Shared fixture for the bill, queue and room tests. Its helpers insert rows directly with SQL, so
// a test fixes the starting data without going through the functions it checks. The caller picks
// the ids and keeps them distinct within a table.
class HotelServices : public editionstest::EditionsDb {
protected:
    void SetUp() override
    {
        editionstest::EditionsDb::SetUp();
        // A skip raised in the base set-up ends only that function, so it has to be checked here
        // before anything else is prepared.
        if (IsSkipped())
            return;
        // SaveXFMX falls back on this global for lines that name no warehouse. The saving tests
        // look for this name in CKName and in the stock rows.
        gDftCK = QStringLiteral("总仓");
    }
    // A consumption line of a guest bill: amount due, quantity and list price.
    void Line(int id, const QString& bill, double sumP, double amount, double price, int isRoom = 0,
              const QString& name = QStringLiteral("啤酒"))
    {
        // The two texts go into one arg call, so a percent marker inside the bill code would not
        // be replaced by the name. Doubles are written with at most six significant digits, enough
        // for a value such as 10.125.
        Run({QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, CLCode, CLName, SumP, Amount, OriginPrice, IsRoom) "
                            "Values (%1, '%2', 'G1', '%3', %4, %5, %6, %7)")
                 .arg(id).arg(bill, name).arg(sumP).arg(amount).arg(price).arg(isRoom)});
    }
    void Stay(int id, const QString& bill, double deposit = 0)
    {
        Run({QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, YJMoney) Values (%1, '%2', %3)")
                 .arg(id).arg(bill).arg(deposit)});
    }
    // A room of the room-and-tag table or of the hotel-room table.
    void Room(const QString& table, int id, int parent, int state, const QString& bill)
    {
        // The id fills three places at once: id 4 gives ID 4, Code R4 and OrderNo 4. State 0
        // stands for a closed or free room in these tests, and ParentID 0 for a room that is
        // joined to no other.
        Run({QStringLiteral("Insert Into %1 (ID, Code, ParentID, State, BillCode, ObjID, OrderNo) "
                            "Values (%2, 'R%2', %3, %4, '%5', 0, %2)")
                 .arg(table).arg(id).arg(parent).arg(state).arg(bill)});
    }
};

TEST_P(HotelServices, BillTotalsComeFromItsLinesAndAnEmptyBillGetsZero)
{
    Stay(1, QStringLiteral("B1"));
    Stay(2, QStringLiteral("B2"));
    // The totals start at a wrong 99, so the zero expected for B2 can only come from CalcHotel
    // writing it, not from an untouched row.
    Run({QStringLiteral("Update Hotel_BKKD Set TotalPrice=99, TotalSumHK=99")});
    Line(1, QStringLiteral("B1"), 90, 2, 50);
    Line(2, QStringLiteral("B1"), 30, 1, 30);
    clsHotel room;
    ASSERT_TRUE(CalcHotel(QStringLiteral("B1"), &room));
    // TotalPrice adds up the amounts due, 90 + 30 = 120. TotalSumHK adds up quantity times list
    // price, 2 * 50 + 1 * 30 = 130, so the gap of 10 is the discount on the first line.
    EXPECT_DOUBLE_EQ(room.TotalPrice, 120);
    EXPECT_DOUBLE_EQ(room.TotalSumHK, 130);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where ID=1")), 120);
    // The room pointer is optional: with null the totals still go to the Hotel_BKKD row of the
    // bill.
    ASSERT_TRUE(CalcHotel(QStringLiteral("B2"), nullptr));
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalPrice + TotalSumHK From Hotel_BKKD Where ID=2")), 0);
}

// CalcHotels has to give the same totals whether it starts from the main room or from a joined
// one, and it works on either of two room tables depending on IsHotel.
TEST_P(HotelServices, AGroupOfJoinedRoomsSharesItsTotals)
{
    // Main room 1, joined rooms 2 and 3 (3 closed), room 4 apart.
    for (const QString& table : {QStringLiteral("YL_SP"), QStringLiteral("Hotel")}) {
        SCOPED_TRACE(table.toStdString());
        // Both passes use the same ids and bill codes, so leftovers of the first pass would be
        // counted in the second.
        Run({QStringLiteral("Delete From Hotel_BKKD"), QStringLiteral("Delete From Hotel_XFMX"),
             QStringLiteral("Delete From YL_SP"), QStringLiteral("Delete From Hotel")});
        Room(table, 1, 0, 1, QStringLiteral("B1"));
        Room(table, 2, 1, 1, QStringLiteral("B2"));
        // Room 3 belongs to the group by its parent but is closed, so its deposit of 1000 must
        // stay out of the sum.
        Room(table, 3, 1, 0, QStringLiteral("B3"));
        Room(table, 4, 0, 1, QStringLiteral("B4"));
        Stay(1, QStringLiteral("B1"), 100);
        Stay(2, QStringLiteral("B2"), 50);
        Stay(3, QStringLiteral("B3"), 1000);
        Stay(4, QStringLiteral("B4"), 1000);
        // 10.125 is exactly representable in binary, so this is a true tie at two decimals. The
        // expected result is 10.12, where rounding half up would give 10.13.
        Line(1, QStringLiteral("B1"), 10.125, 1, 12);
        Line(2, QStringLiteral("B2"), 0, 1, 0);
        Line(3, QStringLiteral("B4"), 500, 1, 500);
        for (int id : {1, 2}) {
            clsHotel room;
            room.ID = id;
            // Room 2 points to main room 1, while room 1 has no parent. The group has to be found
            // from both ends.
            room.ParentID = id == 2 ? 1 : 0;
            room.IsHotel = table == QStringLiteral("Hotel") ? 1 : 0;
            ASSERT_TRUE(CalcHotels(room, true));
            EXPECT_DOUBLE_EQ(room.TotalPrice, 10.12) << id;
            EXPECT_DOUBLE_EQ(room.TotalSumHK, 12) << id;
            // Deposits of the open rooms of the group: 100 + 50 = 150. The closed room 3 and the
            // separate room 4 would each add 1000.
            EXPECT_DOUBLE_EQ(room.YJMoney, 150) << id;
        }
        clsHotel closed;
        closed.ID = 9;
        // The fields are preset to 5 to show that the call with false resets them to zero rather
        // than leaving old totals in the object. Room 9 has no row in either table.
        closed.TotalPrice = closed.YJMoney = closed.TotalSumHK = 5;
        ASSERT_TRUE(CalcHotels(closed, false));
        EXPECT_DOUBLE_EQ(closed.TotalPrice + closed.YJMoney + closed.TotalSumHK, 0);
    }
}

TEST_P(HotelServices, TopUpLineFillsTheGapToTheMinimumAndOnlyItIsRemoved)
{
    // The line's price comes from the totals held in this object, 100 - 70 = 30. The 40 stored for
    // the bill in the table does not change it.
    clsHotel room;
    room.Code = QStringLiteral("R1");
    room.BillCode = QStringLiteral("B1");
    room.MinConsume = 100;
    room.TotalPrice = 70;
    // The same name on a row with IsRoom 1 shows that the name alone does not identify the top-up
    // line. Adding and removing must also look at IsRoom, or this fee would be lost.
    Line(5, QStringLiteral("B1"), 40, 1, 40, 1, kMinConsumeName);  // a room fee of that name
    ASSERT_TRUE(AddMinConsumeLine(room));
    // Shared tail of the queries below. It selects the top-up line and leaves out the room fee
    // with the same name.
    const QString topUp = QStringLiteral(" From Hotel_XFMX Where CLName='最低消费补差价' And IsRoom=0");
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Price") + topUp), 30);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Amount") + topUp), 1);
    EXPECT_EQ(Text(QStringLiteral("Select CLCode") + topUp), QStringLiteral("R1"));
    const double firstId = Num(QStringLiteral("Select ID") + topUp);
    ASSERT_TRUE(AddMinConsumeLine(room));
    // Two rows are the room fee and one top-up: a second call replaces the earlier line instead of
    // adding another.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where CLName='最低消费补差价'")), 2);
    // The replacement is a new row with a new id, so an id kept from before the call no longer
    // finds the line.
    EXPECT_NE(Num(QStringLiteral("Select ID") + topUp), firstId);
    ASSERT_TRUE(DelMinConsumeLine(room));
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Count(*)") + topUp), 0);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where ID=5")), 1);
}

TEST_P(HotelServices, RotationMovesTheTechnicianLastAndTheOthersUp)
{
    for (int i = 1; i <= 5; ++i)
        Run({QStringLiteral("Insert Into YL_JS (ID, Code, JSState, OrderNo) Values (%1, 'T%1', '忙', %1)").arg(i)});
    // A technician asked for by the guest (点钟) keeps his place in the queue. A turn taken in
    // rotation (轮单) sends him to the end.
    SetTechBusy(QStringLiteral("T2"), QString(), 2, QStringLiteral("点钟"));
    EXPECT_EQ(Text(QStringLiteral("Select OrderNo From YL_JS Where Code='T2'")), QStringLiteral("2"));
    SetTechBusy(QStringLiteral("T2"), QString(), 2, QStringLiteral("轮单"));
    // T2 goes from place 2 to 5, and T3, T4 and T5 each move up by one to 2, 3 and 4. T1 stood
    // ahead of him and stays first, so the places remain 1 to 5 without a gap.
    const int expected[] = {1, 5, 2, 3, 4};
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(Num(QStringLiteral("Select OrderNo From YL_JS Where Code='T%1'").arg(i)), expected[i - 1]) << i;
    SetTechFree(QStringLiteral("T1"));
    EXPECT_EQ(Text(QStringLiteral("Select JSState From YL_JS Where Code='T1'")), QStringLiteral("闲"));
}

// The second argument of GetHotelByCode is either the name of a table or view, or a whole query
// whose own condition still applies.
TEST_P(HotelServices, FindsARoomByTableOrQueryAndTakesTheValueAsData)
{
    Room(QStringLiteral("YL_SP"), 1, 0, 2, QStringLiteral("B1"));
    const auto byTable = GetHotelByCode(QStringLiteral("R1"), QStringLiteral("v_YL_SP"));
    ASSERT_TRUE(byTable);
    EXPECT_EQ(byTable->State, 2);
    EXPECT_EQ(byTable->BillCode, QStringLiteral("B1"));
    // The word Select is recognised in any mix of case. Otherwise this text would be taken for a
    // table name.
    EXPECT_TRUE(GetHotelByCode(QStringLiteral("R1"), QStringLiteral("SeLeCt * From YL_SP Where State=2")));
    // Room R1 exists but has state 2, so the query's own condition excludes it even though the
    // code matches.
    EXPECT_FALSE(GetHotelByCode(QStringLiteral("R1"), QStringLiteral("Select * From YL_SP Where State=0")));
    // If this text became part of the condition, it would hold for each room and R1 would be
    // found. Compared as a plain value, it equals no code.
    EXPECT_FALSE(GetHotelByCode(QStringLiteral("x' Or '1'='1"), QStringLiteral("YL_SP")));
}

// Adds the grid lines that SaveXFMX takes. The fixture owns them, because the function receives
// bare pointers.
class HotelLineSave : public HotelServices {
protected:
    // Appends one line with quantity 1 and price 10, so it adds 10 to the bill. The order of the
    // calls is the order of the grid. IsSaved tells a line stored earlier from a new one, and the
    // save treats the two differently.
    std::shared_ptr<clsMtl> Make(int kind, const QString& code, bool saved, int printFlag = 0, int isRoom = 0)
    {
        auto m = std::make_shared<clsMtl>();
        m->MtlType = kind;
        m->Code = code;
        m->Name = code;
        m->IsSaved = saved;
        m->PrintFlag = printFlag;
        m->IsRoom = isRoom;
        m->SetAmount(1);
        m->SetOriginPrice(10);
        m->SetCJPrice(10);
        lines.push_back(m);
        return m;
    }
    // The pointers are borrowed from the list above and stay valid as long as the fixture holds
    // the lines.
    std::vector<clsMtl*> Ptrs()
    {
        std::vector<clsMtl*> v;
        for (auto& l : lines)
            v.push_back(l.get());
        return v;
    }
    clsHotel Bill()
    {
        clsHotel room;
        room.Code = QStringLiteral("R1");
        room.BillCode = QStringLiteral("B1");
        return room;
    }
    std::vector<std::shared_ptr<clsMtl>> lines;
};

TEST_P(HotelLineSave, LinesAreRewrittenWithTheirPrintMarksAndTheBillTotalled)
{
    Stay(1, QStringLiteral("B1"));
    // This row has no counterpart among the grid lines, so it must be gone after the save: 3 rows
    // remain, not 4.
    Line(1, QStringLiteral("B1"), 5, 1, 5);
    Make(0, QStringLiteral("G1"), true, 1);
    Make(0, QStringLiteral("G2"), true, 0);  // stored, still waiting for printing
    // A new line is stored as not printed even if its object carries the mark. Lines saved before
    // keep theirs, 1 for G1 and 0 for G2.
    Make(0, QStringLiteral("G3"), false, 1);
    ASSERT_TRUE(SaveXFMX(Ptrs(), Bill(), 1));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode='B1'")), 3);
    const QString flags = QStringLiteral("Select PrintFlag From Hotel_XFMX Where CLCode='%1'");
    EXPECT_EQ(Num(flags.arg(QStringLiteral("G1"))), 1);
    EXPECT_EQ(Num(flags.arg(QStringLiteral("G2"))), 0);
    EXPECT_EQ(Num(flags.arg(QStringLiteral("G3"))), 0);
    // OrderNo is the place in the grid counted from 1, so the third line gets 3.
    EXPECT_EQ(Num(QStringLiteral("Select OrderNo From Hotel_XFMX Where CLCode='G3'")), 3);
    EXPECT_EQ(Text(QStringLiteral("Select CKName From Hotel_XFMX Where CLCode='G1'")), QStringLiteral("总仓"));
    // Saving also recalculates the bill: three lines of 10 make 30, and the 5 of the replaced row
    // no longer counts.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='B1'")), 30);
}

TEST_P(HotelLineSave, RoomsAreTakenOnlyWhenFreeAndRoomFeesMakeNoStockRows)
{
    // K1 is free with state 0, while K2 is already held by another bill.
    Run({QStringLiteral("Insert Into YL_Hotel (ID, Code, State) Values (1, 'K1', 0)"),
         QStringLiteral("Insert Into YL_Hotel (ID, Code, State, BillCode) Values (2, 'K2', 2, 'OLD')")});
    Make(kLineRoom, QStringLiteral("K1"), false);
    Make(kLineRoom, QStringLiteral("K2"), false);
    Make(kLineRoomFee, QStringLiteral("R1"), false, 0, 1);
    Make(0, QStringLiteral("G1"), false);
    Run({QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (1, 'G1', 'G1')")});
    // The save succeeds although K2 cannot be taken: an occupied room is passed over and does not
    // count as an error.
    ASSERT_TRUE(SaveXFMX(Ptrs(), Bill(), 1));
    // State and bill code are read as one text, so 1B1 means state 1 and bill B1. K2 keeps both
    // its old values.
    EXPECT_EQ(Text(QStringLiteral("Select State || BillCode From YL_Hotel Where ID=1")), QStringLiteral("1B1"));
    EXPECT_EQ(Text(QStringLiteral("Select State || BillCode From YL_Hotel Where ID=2")), QStringLiteral("2OLD"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode In ('R1', 'K1')")), 0);
    // The goods leave the default warehouse.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode='G1'")), 1);
    // The quantity sold is posted as a negative amount, and a stock of -1 is accepted.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where CKName='总仓' And CLCode='G1'")), -1);
}

TEST_P(HotelLineSave, ANewRotationTechnicianLeavesHisOwnPlace)
{
    for (int i = 1; i <= 4; ++i)
        Run({QStringLiteral("Insert Into YL_JS (ID, Code, JSState, OrderNo) Values (%1, 'T%1', '闲', %1)").arg(i)});
    // The new line stands first in the grid while its technician stands third in the queue.
    auto fresh = Make(kLineTechnician, QStringLiteral("S1"), false);
    // CodeEx names the technician, while Code names the service itself.
    fresh->CodeEx = QStringLiteral("T3");
    fresh->CusText1 = QStringLiteral("轮单");
    // The line stored earlier already had its turn. Rotating again on each save would push T1 back
    // every time the bill is stored.
    auto stored = Make(kLineTechnician, QStringLiteral("S2"), true);
    stored->CodeEx = QStringLiteral("T1");
    stored->CusText1 = QStringLiteral("轮单");
    ASSERT_TRUE(SaveXFMX(Ptrs(), Bill(), 1));
    // T3 goes from place 3 to 4 and T4 moves up to 3. T1 and T2 stay, so the place is looked up by
    // the technician's code and not taken from the line's position in the grid.
    const int expected[] = {1, 2, 4, 3};
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(Num(QStringLiteral("Select OrderNo From YL_JS Where Code='T%1'").arg(i)), expected[i - 1]) << i;
}

TEST_P(HotelLineSave, AFailureLeavesTheBillsLinesAsTheyWere)
{
    Line(1, QStringLiteral("B1"), 5, 1, 5);
    Line(2, QStringLiteral("B1"), 6, 1, 6);
    Make(0, QStringLiteral("G1"), false);
    Make(kLineRoom, QStringLiteral("K1"), false);
    // Without this table the room line cannot be handled, so the save fails on a bill that also
    // has an ordinary goods line.
    Run({QStringLiteral("Drop Table YL_Hotel")});
    EXPECT_FALSE(SaveXFMX(Ptrs(), Bill(), 1));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode='B1'")), 2);
    // 5 + 6 = 11 over the whole table: the old rows are back or untouched, and no new row is left
    // behind.
    EXPECT_EQ(Num(QStringLiteral("Select Sum(SumP) From Hotel_XFMX")), 11);
}

TEST_P(HotelLineSave, TimingChangesOnlyRoomAndServiceLines)
{
    Run({QStringLiteral("Insert Into YL_JS (ID, Code, JSState, OrderNo) Values (1, 'T1', '忙', 1)")});
    Line(1, QStringLiteral("B1"), 5, 1, 5);
    Line(2, QStringLiteral("B1"), 6, 1, 6);
    clsMtl goods;
    goods.ID = 1;
    // An ordinary goods line has no clock to stop. The call returns false and StopJS of its row
    // stays 0.
    EXPECT_FALSE(SetLineTiming(goods, 1));
    clsMtl tech;
    tech.ID = 2;
    tech.MtlType = kLineTechnician;
    tech.CodeEx = QStringLiteral("T1");
    // Stopping the clock changes three things together: the object, the stored row and the
    // technician, who becomes free (闲) again.
    EXPECT_TRUE(SetLineTiming(tech, 1));
    EXPECT_EQ(tech.StopJS, 1);
    EXPECT_EQ(Num(QStringLiteral("Select StopJS From Hotel_XFMX Where ID=1")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select StopJS From Hotel_XFMX Where ID=2")), 1);
    EXPECT_EQ(Text(QStringLiteral("Select JSState From YL_JS")), QStringLiteral("闲"));
}

INSTANTIATE_TEST_SUITE_P(Backends, HotelServices, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
// Parameterised tests are instantiated by fixture name, so the derived fixture needs its own line
// even though its base has one.
INSTANTIATE_TEST_SUITE_P(Backends, HotelLineSave, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace hotel_services_test

// Joining rooms to a main room, releasing them and the change of room.
#include "editions/hotel/HotelRoomMoves.h"
#include "foundation/Globals.h"
#include "tests/editions/EditionsEnv.h"

#include <QString>

namespace hotel_room_moves_test {

using namespace mdlHotel;

// Checks JoinRooms, ReleaseRooms and ChangeRoom by what they leave in the room, stay and fee-line
// tables. SetUp seeds four rooms, one stay with a room fee line and a goods line, and prepares a
// ChangeRoomSave that moves the guest from 101 to 103. Tests alter that request or build a
// JoinSave, run the operation and read the rows back. Both requests hold plain pointers to rooms,
// so those objects must live until the call returns.
class HotelRoomMoves : public editionstest::EditionsDb {
protected:
    void SetUp() override
    {
        editionstest::EditionsDb::SetUp();
        if (IsSkipped())
            return;
        // 101 holds guest bill G1, 102 is joined to it; 103 (same type) and 104 (another type) are free.
        Run({QStringLiteral("Insert Into Hotel (ID, Code, State, BillCode) Values (1, '101', 1, 'G1')"),
             QStringLiteral("Insert Into Hotel (ID, Code, State, BillCode, ParentID, ParentCode) "
                            "Values (2, '102', 1, 'G2', 1, '101')"),
             QStringLiteral("Insert Into Hotel (ID, Code, State) Values (3, '103', 0)"),
             QStringLiteral("Insert Into Hotel (ID, Code, State) Values (4, '104', 0)"),
             QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, BeginDate) Values (1, 'G1', '101', '2026-01-01 12:00:00')"),
             QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, CLCode, CLName, IsRoom, MtlType, Amount, CJPrice, "
                            "SumP) Values (1, 'G1', '101', '主房间费', 1, 6, 1, 200, 200)"),
             QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, CLCode, CLName, Amount, CJPrice, SumP) "
                            "Values (2, 'G1', 'T1', '茶水', 2, 10, 20)")});
        // The IDs and codes must match the seeded rows. The room type is set only on the objects,
        // and equal GroupName values are what make 101 and 103 the same type.
        old.ID = 1;
        old.Code = QStringLiteral("101");
        old.BillCode = QStringLiteral("G1");
        old.GroupName = QStringLiteral("标准间");
        fresh.ID = 3;
        fresh.Code = QStringLiteral("103");
        fresh.GroupName = QStringLiteral("标准间");
        change.handed = &old;
        change.hotel = &fresh;
    }
    // Declared before change, which stores the addresses of both rooms.
    clsHotel old, fresh;
    ChangeRoomSave change;
};

TEST_P(HotelRoomMoves, JoiningPointsTheRoomTableAtTheMainRoomAndReleasingUndoesIt)
{
    clsHotel main;
    main.ID = 3;
    main.Code = QStringLiteral("103");
    JoinSave join;
    join.main = &main;
    // The list names the main room 103 as well. It must not become its own parent, so its ParentID
    // stays 0 while 101 and 104 get 3.
    join.rooms = {QStringLiteral("101"), QStringLiteral("103"), QStringLiteral("104")};
    ASSERT_TRUE(JoinRooms(join));
    EXPECT_EQ(Text(QStringLiteral("Select ParentCode From Hotel Where Code='101'")), QStringLiteral("103"));
    EXPECT_EQ(Num(QStringLiteral("Select ParentID From Hotel Where Code='104'")), 3);
    EXPECT_EQ(Num(QStringLiteral("Select ParentID From Hotel Where Code='103'")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select ParentID From Hotel Where Code='102'")), 1);  // not listed
    // Joining leaves the stay table alone; the parent is recorded on the rooms.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_BKKD Where ParentID<>0")), 0);

    ASSERT_TRUE(ReleaseRooms(QStringLiteral("Hotel"), {QStringLiteral("101"), QStringLiteral("104")}));
    // The three rooms without a parent are 101, 103 and 104, since 102 was not released and still
    // belongs to 101. A cleared code may be stored as an empty string or as NULL.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel Where ParentID=0 And (ParentCode='' Or ParentCode Is Null)")), 3);
    // Releasing an empty list is a success, not an error.
    EXPECT_TRUE(ReleaseRooms(QStringLiteral("Hotel"), {}));
}

TEST_P(HotelRoomMoves, AMainRoomTheRoomTableDoesNotHoldIsRefused)
{
    clsHotel main;
    // No seeded room has this ID or code, so the join is refused with a message naming the room,
    // and 103 keeps no parent.
    main.ID = 9;
    main.Code = QStringLiteral("109");
    JoinSave join;
    join.main = &main;
    join.rooms = {QStringLiteral("103")};
    EXPECT_FALSE(JoinRooms(join));
    EXPECT_EQ(join.message, QStringLiteral("房间号109 不存在，请重新输入！"));
    EXPECT_EQ(Num(QStringLiteral("Select ParentID From Hotel Where Code='103'")), 0);
}

TEST_P(HotelRoomMoves, AChangeToTheSameTypeMovesTheStayAndItsFeeLines)
{
    // Rooms of the same type need no question to the user, so the change can go ahead directly.
    EXPECT_FALSE(ChangeRoomAsks(fresh, old));
    ASSERT_TRUE(ChangeRoom(change));
    // State and bill code are read as one string: 1 followed by G1 for the new room, and a bare 0
    // for the old one, which is free and has no bill.
    EXPECT_EQ(Text(QStringLiteral("Select State || BillCode From Hotel Where Code='103'")), QStringLiteral("1G1"));
    EXPECT_EQ(Text(QStringLiteral("Select State || BillCode From Hotel Where Code='101'")), QStringLiteral("0"));
    // Room 102 was joined to 101, so it has to follow the guest to 103 by both code and ID;
    // otherwise it would hang on a room that is now free.
    EXPECT_EQ(Text(QStringLiteral("Select ParentCode From Hotel Where Code='102'")), QStringLiteral("103"));
    EXPECT_EQ(Num(QStringLiteral("Select ParentID From Hotel Where Code='102'")), 3);
    // The stay gets the new room code but keeps its original start time.
    EXPECT_EQ(Text(QStringLiteral("Select Code || BeginDate From Hotel_BKKD")), QStringLiteral("1032026-01-01 12:00:00"));
    // The existing fee line is recoded to 103 at its old price of 200, with no line added, and
    // both lines of the bill end with StopJS set.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX")), 2);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CJPrice From Hotel_XFMX Where CLCode='103'")), 200);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where StopJS=1")), 2);
}

TEST_P(HotelRoomMoves, AChangeToAnotherTypeStartsAgainWithANewFeeLine)
{
    // The order matters: the pass that keeps the old fees runs first, because the second one
    // deletes the 101 fee line for good.
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop);
        // Puts the guest back in 101 and removes the 房间费 line added by the previous pass. The
        // seeded line is named 主房间费, so the exact match leaves it in place.
        Run({QStringLiteral("Update Hotel Set State=0, BillCode='' Where Code='104'"),
             QStringLiteral("Update Hotel Set State=1, BillCode='G1' Where Code='101'"),
             QStringLiteral("Update Hotel_BKKD Set Code='101'"),
             QStringLiteral("Delete From Hotel_XFMX Where CLName='房间费'")});
        clsHotel other;
        other.ID = 4;
        other.Code = QStringLiteral("104");
        other.GroupName = QStringLiteral("大床房");
        other.Agio = 0;
        other.Price = 180;
        // The room is local to this pass, so the pointer has to be set again each time.
        change.hotel = &other;
        change.dropOldFees = drop;
        ASSERT_TRUE(ChangeRoomAsks(other, old));
        ASSERT_TRUE(ChangeRoom(change));
        // The bill code is also written back to the caller's room object.
        EXPECT_EQ(other.BillCode, QStringLiteral("G1"));
        EXPECT_EQ(Text(QStringLiteral("Select Code From Hotel_BKKD")), QStringLiteral("104"));
        // Unlike a move within the same type, the stay's start time is replaced.
        EXPECT_NE(Text(QStringLiteral("Select BeginDate From Hotel_BKKD")), QStringLiteral("2026-01-01 12:00:00"));
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where CLCode='104' And CLName='房间费' "
                                     "And IsRoom=1 And MtlType=6 And Amount=1 And BillCode='G1'")),
                  1);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CJPrice From Hotel_XFMX Where CLCode='104'")), 180);
        // Equal counts mean the new fee line got an ID that no other line uses.
        EXPECT_EQ(Num(QStringLiteral("Select Count(Distinct ID) From Hotel_XFMX")),
                  Num(QStringLiteral("Select Count(*) From Hotel_XFMX")));
        // dropOldFees removes the fee line of the old room only; the goods line T1 stays on the
        // bill either way.
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where CLCode='101'")), drop ? 0 : 1);
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where CLCode='T1'")), 1);
        EXPECT_EQ(Text(QStringLiteral("Select State || BillCode From Hotel Where Code='104'")), QStringLiteral("1G1"));
    }
}

TEST_P(HotelRoomMoves, AFailedChangeOfRoomWritesNothing)
{
    // A line table that does not exist makes the fee step fail. Both rooms must then still be as
    // seeded, so no half-finished move remains.
    change.lineTable = QStringLiteral("NoSuchLines");
    EXPECT_FALSE(ChangeRoom(change));
    EXPECT_EQ(Text(QStringLiteral("Select State || BillCode From Hotel Where Code='101'")), QStringLiteral("1G1"));
    EXPECT_EQ(Text(QStringLiteral("Select State From Hotel Where Code='103'")), QStringLiteral("0"));
}

// Runs each TEST_P of this fixture once per available backend.
INSTANTIATE_TEST_SUITE_P(Backends, HotelRoomMoves, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace hotel_room_moves_test

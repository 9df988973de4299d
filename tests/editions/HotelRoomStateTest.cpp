// Room states, elapsed times, board cells, detail texts and joined rooms as texts.
#include "editions/hotel/HotelRoomState.h"
#include "foundation/Globals.h"
#include "tests/editions/EditionsEnv.h"

#include <QDateTime>
#include <QString>

namespace hotel_room_state_test {

using namespace mdlHotel;

// Pins down the exact texts built for a room: state name, elapsed time, board cell, detail panel
// and list of joined rooms. Most of them depend only on the clsHotel and a time passed in, so
// plain tests cover them; the joined rooms come from the Hotel table and need the database
// fixture. Expected strings are spelled out with their separators, a carriage return without a
// line feed, so a changed blank line fails a test.
const QString CR(QChar(13));
// A fixed clock keeps the results repeatable. The 30 seconds matter, because they separate elapsed
// seconds from crossed minute boundaries.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-10 12:00:30"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));

TEST(HotelRoomState, ElapsedTimesByKind)
{
    struct Case {
        const char* begin;
        // Kind 21 splits off days while 22 and 60 let the hours run on: 1505 minutes read as 1 day
        // 1 hour 5 minutes, or as 25 hours 5 minutes. From 11:59:59 only 31 seconds pass, yet that
        // counts as one minute.
        int kind;
        const char* text;
    } const cases[] = {
        {"2026-03-09 10:55:00", 21, "1天1小时5分"},   // 1 505 minutes
        {"2026-03-09 10:55:00", 60, "25小时5分"},
        {"2026-03-09 10:35:00", 22, "25小时25分"},
        {"2026-03-10 11:53:00", 21, "0天0小时7分"},
        {"2026-03-10 11:59:59", 60, "0小时1分"},     // one minute boundary crossed
        {"2026-03-10 12:00:10", 60, ""},            // the same minute
        {"2026-03-11 08:00:00", 60, ""},            // in the future
        {"no date", 60, ""},
    };
    for (const Case& c : cases) {
        clsHotel room;
        room.BeginDate = QString::fromUtf8(c.begin);
        EXPECT_EQ(GetYYTime(room, c.kind, kNow), QString::fromUtf8(c.text)) << c.begin << " " << c.kind;
    }
    clsHotel fresh;
    // A room without a start time yields an empty text, and the call also sets BeginDate to the
    // given time.
    EXPECT_EQ(GetYYTime(fresh, 60, kNow), QString());
    EXPECT_EQ(fresh.BeginDate, QStringLiteral("2026-03-10 12:00:30"));
}

TEST(HotelRoomState, StateNamesAndBoardCells)
{
    clsHotel room;
    room.Code = QStringLiteral("101");
    room.GroupName = QStringLiteral("标准间");
    // The index is the state number. State 7 has no name and must give an empty text.
    const char* names[] = {"可供", "开单", "预订", "清洁", "维修", "保留", "停用", ""};
    for (int s = 0; s < 8; ++s) {
        room.State = s;
        EXPECT_EQ(GetStrState(room), QString::fromUtf8(names[s]));
    }
    room.State = 7;
    // The nameless state still takes its line, hence two separators in a row, whereas the empty
    // parent and customer add none.
    EXPECT_EQ(GetCellText(room, 1), QStringLiteral("101") + CR + CR + QStringLiteral("标准间"));
    room.State = kRoomOpen;
    room.ParentCode = QStringLiteral("100");
    room.Customer = QStringLiteral("李四");
    room.HourJF = 1;
    EXPECT_EQ(GetCellText(room, 1), QStringLiteral("101") + CR + QStringLiteral("开单") + CR + QStringLiteral("标准间") +
                                        CR + QStringLiteral("主:100") + CR + QStringLiteral("李四") + CR +
                                        QStringLiteral("钟点房"));
    room.Remark = QStringLiteral("VIP");
    // With 0 as the second argument the state, the type and the hourly mark 钟点房 are left out,
    // although HourJF is still 1.
    EXPECT_EQ(GetCellText(room, 0),
              QStringLiteral("101") + CR + QStringLiteral("主:100") + CR + QStringLiteral("李四") + CR + QStringLiteral("VIP"));
}

TEST(HotelRoomState, RestaurantAndFreeRoomDetails)
{
    clsHotel t;
    t.Code = QStringLiteral("A1");
    t.MinConsume = 300;
    t.Address = QStringLiteral("大厅");
    const QString two = CR + CR;
    // Kind 22 uses the restaurant labels and shows the minimum spend. The same object under kind
    // 60 below shows list price and telephone instead, without the minimum.
    EXPECT_EQ(GetDetailText(t, 22, kNow),
              QStringLiteral("餐桌编号:A1") + two + QStringLiteral("最低消费:300") + two + QStringLiteral("所在区域:大厅") + two);
    t.State = kRoomFree;
    t.PriceDay = 188.5;
    t.RoomTel = QStringLiteral("8001");
    EXPECT_EQ(GetDetailText(t, 60, kNow), QStringLiteral("房间编号:A1") + two + QStringLiteral("标准单价:188.5") + two +
                                              QStringLiteral("房间电话:8001") + two + QStringLiteral("所在区域:大厅") + two);
}

// Separate from the plain tests above, so that only the part reading joined rooms is repeated for
// each backend.
class HotelRoomStateDb : public editionstest::EditionsDb {};

TEST_P(HotelRoomStateDb, AnOpenRoomListsItsJoinedRoomsSixToALine)
{
    // Room 102 gets parent 1, and 103 to 108 get parent 9. No room row has ID 9, which is enough
    // because the children are found through ParentID.
    for (int i = 2; i <= 8; ++i)
        Exec(acc(), QStringLiteral("Insert Into Hotel (ID, Code, ParentID, OrderNo) Values (%1, '1%2', %3, %1)")
                        .arg(i)
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .arg(i <= 2 ? 1 : (i <= 8 ? 9 : 0)));
    clsHotel room;
    room.ID = 1;
    room.IsHotel = 1;
    room.State = kRoomOpen;
    room.Code = QStringLiteral("101");
    room.BeginDate = QStringLiteral("2026-03-10 11:00:00");
    room.PriceDay = 200;
    room.Price = 160;
    room.YJMoney = 100;
    room.TotalPrice = 320;
    const QString text = GetDetailText(room, 60, kNow);
    // A single joined room is shown by its code, without the count line.
    EXPECT_TRUE(text.contains(CR + QStringLiteral("子房间号:102") + CR)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("子房间数")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("房间编号:101") + CR + CR + QStringLiteral("宾客姓名:") + CR +
                                QStringLiteral("标准单价:200") + CR + QStringLiteral("折后单价:160") + CR + CR));
    // From 11:00:00 to 12:00:30 is 1 hour 0 minutes.
    EXPECT_TRUE(text.contains(QStringLiteral("已用时间:1小时0分") + CR + CR + QStringLiteral("已交押金:100") + CR +
                              QStringLiteral("应收金额:320") + CR + CR + QStringLiteral("全天房:320") + CR + CR));

    room.ID = 9;
    // The break comes right after the sixth code, even when no further code follows, and the comma
    // before it stays. A seventh code starts the next line without a trailing comma.
    EXPECT_EQ(GetChildCodeList(room),
              QStringLiteral("103,104,105,106,107,108,") + CR);
    EXPECT_EQ(room.FJCount, 6);
    Exec(acc(), QStringLiteral("Insert Into Hotel (ID, Code, ParentID, OrderNo) Values (10, '110', 9, 10)"));
    EXPECT_EQ(GetChildCodeList(room), QStringLiteral("103,104,105,106,107,108,") + CR + QStringLiteral("110"));
    EXPECT_EQ(room.FJCount, 7);
    room.State = kRoomOpen;
    EXPECT_TRUE(GetDetailText(room, 60, kNow).endsWith(QStringLiteral("子房间数:7") + CR + CR));
    room.ID = 50;
    EXPECT_EQ(GetChildCodeList(room), QString());
    // The count is written on each call, so it falls from 7 back to 0 for a room without children.
    EXPECT_EQ(room.FJCount, 0);
}

// Supplies the backends for the database test above.
INSTANTIATE_TEST_SUITE_P(Backends, HotelRoomStateDb, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace hotel_room_state_test

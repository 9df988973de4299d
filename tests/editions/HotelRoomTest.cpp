// The room object: money rules, prices, copies and its record mapping.
#include "editions/hotel/clsHotel.h"
#include "foundation/Globals.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "tests/editions/EditionsEnv.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>

namespace hotel_room_test {

// Fixes the rules a clsHotel applies to its own data: amounts, prices, bill codes, copying,
// overtime, and its transfer to and from grid rows and database records. Most tests set public
// fields and call one method, with no database. The record tests at the end run per backend and
// use Serial, which reads a record when its first argument is true and fills one when it is false.
// Several methods also store what they compute, so the tests check the fields as well as the
// return values.
TEST(HotelRoomMoney, DiscountIsTheAbsoluteGapAndWritingItMovesTheAmountDue)
{
    clsHotel h;
    h.TotalSumHK = 100;
    h.TotalPrice = 120;
    EXPECT_DOUBLE_EQ(h.YHMoney(), 20);
    h.TotalSumHK = 200;
    // The amount due becomes 200 - 15.5 = 184.5, from which YHMoney gets the same 15.5 back.
    h.SetYHMoney(15.5);
    EXPECT_DOUBLE_EQ(h.TotalPrice, 184.5);
    EXPECT_DOUBLE_EQ(h.mYHMoney, 15.5);
    EXPECT_DOUBLE_EQ(h.YHMoney(), 15.5);
}

TEST(HotelRoomMoney, AmountReceivedFollowsTheSettlement)
{
    struct Case {
        const char* state;
        const char* mode;
        double due, deposit, onAccount;
        int refund;
        double expected;
    };
    // On account (挂账) with nothing in onAccount gives 0. Otherwise it is 500 - 200 - 100 = 200, or
    // 500 - 100 = 400 when refund is 1 and the deposit is not deducted. Outside that state the
    // deposit is deducted even with refund 1: 300 - 500 = -200. Free or cancelled bills give 0,
    // and 300.125 is not rounded up to 300.13.
    const Case cases[] = {
        {"挂账", "现金", 500, 200, 0, 0, 0},
        {"挂账", "现金", 500, 200, 100, 0, 200},
        {"挂账", "现金", 500, 200, 100, 1, 400},
        {"", "免费", 500, 200, 0, 0, 0},
        {"", "现金", 300, 500, 0, 1, -200},
        {"退单", "现金", 300, 0, 0, 0, 0},
        {"免费", "现金", 300, 0, 0, 0, 0},
        {"已结账", "现金", 300.125, 0, 0, 0, 300.12},
    };
    for (const Case& c : cases) {
        clsHotel h;
        h.JSState = QString::fromUtf8(c.state);
        h.SKMode = QString::fromUtf8(c.mode);
        h.TotalPrice = c.due;
        h.YJMoney = c.deposit;
        h.GZMoney = c.onAccount;
        h.mbTYJ = c.refund;
        EXPECT_DOUBLE_EQ(h.SSMoney(), c.expected) << c.state << " " << c.due;
    }
    clsHotel h;
    h.TotalPrice = 86.4;
    h.BKZFMoney = 100;
    // Change is 100 - 86.4 = 13.6. The call also leaves the amount received, 86.4, in mSSMoney.
    EXPECT_DOUBLE_EQ(h.GetZLMoney(), 13.6);
    EXPECT_DOUBLE_EQ(h.mSSMoney, 86.4);
}

TEST(HotelRoomPrices, ListPriceByHourOrDayAndDiscountZeroCountsAsNone)
{
    clsHotel h;
    // Zero would wipe out the price if it were multiplied in. It is treated as no discount, so the
    // price stays 30, and the field itself is not corrected to 1.
    h.Agio = 0;
    h.HourJF = 1;
    h.PriceHour = 30;
    h.PriceDay = 200;
    h.UpdatePrice();
    EXPECT_DOUBLE_EQ(h.OriginPrice, 30);
    EXPECT_DOUBLE_EQ(h.Price, 30);
    EXPECT_DOUBLE_EQ(h.Agio, 0);
    h.Agio = 0.8;
    h.UpdatePrice();
    // 30 * 0.8 = 24, from the hourly price because HourJF is 1.
    EXPECT_DOUBLE_EQ(h.Price, 24);
    h.HourJF = 0;
    // With HourJF at 0 the daily price is returned at once, with no UpdatePrice call in between.
    EXPECT_DOUBLE_EQ(h.GetOriginPrice(), 200);
}

TEST(HotelRoom, NewBillCodeIsTheRoomAndTwelveDigits)
{
    clsHotel h;
    h.Code = QStringLiteral("101");
    const QString code = h.GenNewBillCode();
    // The new code is stored in the room as well as returned, so calling this replaces the bill
    // code the room had.
    EXPECT_EQ(code, h.BillCode);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^101\\d{12}$")).match(code).hasMatch()) << code.toStdString();
}

TEST(HotelRoom, CloneKeepsEveryField)
{
    clsHotel h;
    h.RateType = 3;
    h.GZMoney = 50;
    h.DJQMoney = 20;
    h.mbTYJ = 1;
    h.ObjID = 7;
    h.CusArea = QStringLiteral("东区");
    h.IsKTV = true;
    h.Customer = QStringLiteral("张三");
    // Each value set above differs from the usual zero or empty default, so a field missed by
    // Clone would show.
    clsHotel c = h.Clone();
    EXPECT_EQ(c.RateType, 3);
    EXPECT_DOUBLE_EQ(c.GZMoney, 50);
    EXPECT_DOUBLE_EQ(c.DJQMoney, 20);
    EXPECT_EQ(c.mbTYJ, 1);
    EXPECT_EQ(c.ObjID, 7);
    EXPECT_EQ(c.CusArea, QStringLiteral("东区"));
    EXPECT_TRUE(c.IsKTV);
    // Changing the copy must not reach back into the original.
    c.Customer = QStringLiteral("李四");
    EXPECT_EQ(h.Customer, QStringLiteral("张三"));
}

// A room in a grid row: the columns by key in any case, a discount of 0
// shown as 1, the row carrying the room; read back leniently, the rate
// strictly.
TEST(HotelRoomGridRow, WritesTheKeyedCellsAndReadsThemBack)
{
    grid::Grid g;
    // Column 0 and row 0 are fixed, so row 1 is the data row and the keyed columns start at 1.
    // Column 0 has no key and must stay empty.
    g.SetCols(6);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    g.SetRows(2);
    const char* keys[] = {"", "CODE", "Name", "PriceDay", "agio", "RateType"};
    for (int c = 1; c < 6; ++c)
        g.SetColKey(c, QLatin1String(keys[c]));
    clsHotel h;
    h.Code = QStringLiteral("101");
    h.Name = QStringLiteral("101房");
    h.PriceDay = 200;
    h.Agio = 0;
    h.RateType = 3;
    EXPECT_TRUE(h.SerialGridRow(true, g, 1));
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("101"));
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("200"));
    EXPECT_EQ(g.TextMatrix(1, 4), QStringLiteral("1"));
    EXPECT_EQ(g.TextMatrix(1, 5), QStringLiteral("3"));
    EXPECT_TRUE(g.TextMatrix(1, 0).isEmpty());
    // The row gives back a room object, so callers can get at the data without parsing cells.
    const auto held = g.RowObject<clsHotel>(1);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Name, QStringLiteral("101房"));

    const struct {
        const char* price;
        const char* rate;
        bool read;
        double priceRead;
        int rateRead;
    } cases[] = {{"180.5元", "2", true, 180.5, 2}, {"", "2.5", true, 0, 2}, {"150", "快", false, 150, 3}};
    // The price takes the leading number of 180.5元 and reads an empty cell as 0. The rate 2.5
    // becomes 2, but 快 is no number: the call returns false and the rate keeps its 3, while the
    // price 150 is still read.
    for (const auto& c : cases) {
        // A fresh copy per case keeps values read in an earlier case from showing up here.
        clsHotel back = h;
        g.SetTextMatrix(1, 3, QString::fromUtf8(c.price));
        g.SetTextMatrix(1, 5, QString::fromUtf8(c.rate));
        EXPECT_EQ(back.SerialGridRow(false, g, 1), c.read) << c.price;
        EXPECT_DOUBLE_EQ(back.PriceDay, c.priceRead) << c.price;
        EXPECT_EQ(back.RateType, c.rateRead) << c.rate;
        EXPECT_DOUBLE_EQ(back.Agio, 0);  // the row shows the discount, never reads it
    }
}

TEST(HotelRoom, OverTimeOnlyForAnOpenKtvRoomPastItsHoursLessTwentyMinutes)
{
    // The limit for 2 hours is 120 - 20 = 100 minutes, so a start 101 minutes ago is just past it.
    // For 3 hours the limit is 160 and the room is still within its time.
    const QString started = QDateTime::currentDateTime().addSecs(-101 * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    clsHotel h;
    h.IsKTV = true;
    h.State = kRoomOpen;
    h.YZDays = 2;
    h.BeginDate = started;
    EXPECT_TRUE(h.IsOverTime());
    h.YZDays = 3;
    EXPECT_FALSE(h.IsOverTime());
    // Zero hours means no limit is set, not that the time is already over.
    h.YZDays = 0;
    EXPECT_FALSE(h.IsOverTime());
    h.YZDays = 2;
    h.State = kRoomBooked;
    EXPECT_FALSE(h.IsOverTime());
    h.State = kRoomOpen;
    h.IsKTV = false;
    EXPECT_FALSE(h.IsOverTime());
}

// Gives the Serial tests a database to open real recordsets on.
class HotelRoomRecord : public editionstest::EditionsDb {};

TEST_P(HotelRoomRecord, ReadingMatchesColumnsInAnyCaseAndReadsLeadingNumbers)
{
    // The record is made of literals, so no table is needed and numbers can arrive as text, which
    // a typed column might refuse.
    auto rs = gDbAdo->OpenRecordset(
        QStringLiteral("Select 'R1' As Code, 'B1' As BILLCODE, 'x' As Memo, Null As TotalPrice, '12.5abc' As TotalSumHK, "
                       "'2.5' As YZDays, '3.5' As CusCount, '5' As XZDays"));
    ASSERT_TRUE(rs);
    rs->MoveFirst();
    clsHotel h;
    h.TotalPrice = 9;
    h.XZDays = 1;
    h.Serial(true, *rs);
    EXPECT_EQ(h.Code, QStringLiteral("R1"));
    EXPECT_EQ(h.BillCode, QStringLiteral("B1"));
    // NULL overwrites the earlier 9 with 0 instead of leaving it.
    EXPECT_DOUBLE_EQ(h.TotalPrice, 0);
    EXPECT_DOUBLE_EQ(h.TotalSumHK, 12.5);
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    EXPECT_EQ(h.YZDays, 2);
    EXPECT_EQ(h.CusCount, 4);
    // XZDays is not read from the record, so the 1 set before survives the 5 in the column.
    EXPECT_EQ(h.XZDays, 1);
}

TEST_P(HotelRoomRecord, WritingFillsEmptyDatesAndComputedAmountsAndLeavesTheRest)
{
    // The row starts with values that differ from those in the object, to show which columns
    // writing leaves alone.
    Run({QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, BKZFMoney, SKMoney, ZLMoney, GateKeyCode) "
                        "Values (1, 'B1', 7, 8, 9, 'K9')")});
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From Hotel_BKKD Where BillCode='B1'"));
    ASSERT_TRUE(rs);
    rs->MoveFirst();
    clsHotel h;
    h.ID = 1;
    h.BillCode = QStringLiteral("B1");
    h.YZDays = 3;
    h.XZDays = 2;
    h.TotalSumHK = 500;
    h.TotalPrice = 450;
    h.YJMoney = 100;
    h.BKZFMoney = 1;
    h.GateKeyCode = QStringLiteral("K1");
    h.Serial(false, *rs);
    // Serial only fills the record's fields; Update sends them to the table.
    ASSERT_TRUE(rs->Update()) << gDbAdo->LastErrorText().toStdString();
    EXPECT_FALSE(h.BeginDate.isEmpty());
    EXPECT_EQ(Text(QStringLiteral("Select BeginDate From Hotel_BKKD")), h.BeginDate);
    // The expected leaving date is today plus the 3 days of YZDays. Only the date part is
    // compared, because the time of day varies.
    EXPECT_EQ(Text(QStringLiteral("Select YDLKDate From Hotel_BKKD")).left(10),
              QDate::currentDate().addDays(3).toString(QStringLiteral("yyyy-MM-dd")));
    // 3 days less the 2 in XZDays leave 1 day from today.
    EXPECT_EQ(Text(QStringLiteral("Select RemainTimes From Hotel_BKKD")).left(10),
              QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    // These two dates stay NULL, unlike the empty start date, which is filled in and also set on
    // the object.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_BKKD Where EndDate Is Null And BillDate Is Null")), 1);
    // Computed while writing: received is 450 - 100 = 350 and the discount is 500 - 450 = 50.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SSMoney From Hotel_BKKD")), 350);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select YHMoney From Hotel_BKKD")), 50);
    // XZDays is written, although reading a record skips it.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select XZDays From Hotel_BKKD")), 2);
    // Still 7 + 8 + 9 = 24, so the object's BKZFMoney of 1 was not written; likewise the key code
    // remains K9.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select BKZFMoney + SKMoney + ZLMoney From Hotel_BKKD")), 24);
    EXPECT_EQ(Text(QStringLiteral("Select GateKeyCode From Hotel_BKKD")), QStringLiteral("K9"));
}

// Only the record tests are repeated per backend; the plain tests above run once.
INSTANTIATE_TEST_SUITE_P(Backends, HotelRoomRecord, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace hotel_room_test

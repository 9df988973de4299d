/*
 * Writes the rows of one front-desk step in a database transaction. SavePropEx picks the step's
 * function, which stops with false at the first statement that fails, and commits only after it
 * has succeeded. The FrontDeskSave carries two rooms: the working one, which the steps clone or
 * fill in, and the handed one, which is read to recognise the main room and the former records. A
 * failure is logged with the connection's error text and nothing is committed.
 */
#include "editions/hotel/FrontDeskRecords.h"

#include "bills/BillEngine.h"
#include "bills/BillLines.h"
#include "bills/clsFee.h"
#include "editions/hotel/FrontDeskLog.h"
#include "editions/hotel/HotelDeposits.h"
#include "editions/hotel/InsertRow.h"
#include "editions/hotel/RoomFeeLine.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "goods/RecordMapping.h"
#include "goods/clsMtl.h"
#include "lists/BillNumber.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QVariant>

#include <memory>

namespace mdlHotel {

namespace {

// Products 21 and 24 write the fee line for any kind of room, while 26, 27 and 29 write it for
// hotel rooms alone: 26 with isHotel 0 gives none.
bool writesRoomFee(int isHotel)
{
    return gSoftID == 21 || gSoftID == 24 || ((gSoftID == 26 || gSoftID == 27 || gSoftID == 29) && isHotel != 0);
}

// Prices come from the copy, so openRooms has to move the row's values into it first. RateType and
// the discount are set after MakeRoomFeeLine, so they stand over whatever it filled in.
bool roomFeeLine(db::Connection& conn, const FrontDeskSave& s, const clsHotel& copy, const RoomRow& row)
{
    clsMtl line;
    if (!MakeRoomFeeLine(conn, s.lineTable,
                         {row.Code, row.HourJF ? QStringLiteral("钟点房") : QStringLiteral("主房间费"), copy.BillCode,
                          copy.GroupName, copy.Agio, copy.OriginPrice, copy.Price},
                         line))
        return false;
    line.RateType = copy.RateType;
    line.SetAgio(copy.Agio);
    return InsertRow(conn, s.lineTable, line);
}

// Every room of the grid on the one guest bill: the handed room is the main
// room, the others are joined to it through the room table. The bill keeps one
// stay-bill row, the main room's, so its lines and deposits count once.
bool openRooms(db::Connection& conn, FrontDeskSave& s)
{
    clsHotel& hotel = *s.hotel;
    // Set before the clone, so that the copy carries the same parent code.
    hotel.ParentCode = hotel.Code;
    clsHotel copy = hotel.Clone();
    // Clearing the bill's rows first lets a repeated save under the same number replace them
    // instead of doubling them.
    if (!conn.Execute(QStringLiteral("Delete From ") + s.table + QStringLiteral(" Where BillCode=?"), {copy.BillCode}) ||
        !conn.Execute(QStringLiteral("Delete From ") + s.lineTable + QStringLiteral(" Where BillCode=?"),
                      {copy.BillCode}))
        return false;
    // One copy serves all rows, so whatever differs from room to room has to be set afresh inside
    // this loop.
    for (const RoomRow& row : s.rooms) {
        copy.Code = row.Code;
        if (row.Name)
            copy.Name = *row.Name;
        copy.Agio = row.Agio;
        copy.OriginPrice = row.OriginPrice;
        copy.Price = row.Price;
        copy.HourJF = row.HourJF ? 1 : 0;
        copy.BillMan = gUserName;
        copy.RZState = QStringLiteral("正在消费");
        copy.BillDate = copy.BeginDate = mapping::NowText();
        copy.OrderCaption = QStringLiteral("消费");
        if (row.RateType)
            copy.RateType = *row.RateType;
        const auto id = GetNewID(conn, s.table);
        if (!id)
            return false;
        copy.ID = *id;
        if (!conn.Execute(QStringLiteral("Delete From Hotel_Order Where Code=? And BillCode=?"),
                          {copy.Code, s.handed->BillCode}))
            return false;
        // The stay row is stored without a deposit. A positive one is booked once, for the main
        // room, by HotelAddYJ further down, which gets a clone of the working room where the
        // amount still stands.
        copy.YJMoney = 0;
        if (writesRoomFee(s.isHotel) && !roomFeeLine(conn, s, copy, row))
            return false;
        copy.EndDate.clear();
        // The window refuses to remove the handed room from the grid, so one of the rows matches
        // here and carries the stay bill.
        const bool main = copy.Code == s.handed->Code;
        if (main && !InsertRow(conn, s.table, copy))
            return false;
        if (!conn.Execute(QStringLiteral("Update ") + s.roomTable +
                              QStringLiteral(" Set ParentID=0, BillCode=?, State=1 Where Code=?"),
                          {copy.BillCode, copy.Code}))
            return false;
        // With 101 handed in and 102 and 103 beside it, 101 gets an empty ParentCode and ParentID
        // 0, while 102 and 103 get ParentCode 101 and the working room's ID.
        const bool joined =
            main ? conn.Execute(QStringLiteral("Update ") + s.roomTable +
                                    QStringLiteral(" Set ParentCode='', ParentID=0 Where Code=?"),
                                {copy.Code})
                 : conn.Execute(QStringLiteral("Update ") + s.roomTable +
                                    QStringLiteral(" Set ParentCode=?, ParentID=? Where Code=?"),
                                {hotel.Code, hotel.ID, copy.Code});
        if (!joined)
            return false;
        if (main && hotel.YJMoney > 0) {
            clsHotel deposit = hotel.Clone();
            if (!HotelAddYJ(deposit, copy.BillCode))
                return false;
        }
        if (!CalcHotel(copy.BillCode, nullptr))
            return false;
    }
    return true;
}

// One booking row per room, each with a number of its own unless the booking
// is settled (FlagF 3); only a free room becomes booked.
bool bookRooms(db::Connection& conn, FrontDeskSave& s)
{
    clsHotel copy = s.hotel->Clone();
    for (const RoomRow& row : s.rooms) {
        copy.Code = row.Code;
        if (row.Name)
            copy.Name = *row.Name;
        copy.GroupName = row.GroupName;
        copy.BillMan = gUserName;
        if (copy.FlagF != 3) {
            // The call gets its own copy of the date, so nothing it does to it reaches the next
            // room.
            QString billDate = s.billDate;
            copy.BillCode = GetOrderCodeExOn(conn, gUserID, s.table, QStringLiteral("BillCode"), s.preCode,
                                             s.numberFormat, billDate, QStringLiteral("BillDate"));
            if (copy.BillCode.isEmpty())
                return false;
        }
        // Removes the booking being edited, found by the handed room's ID, before its new row goes
        // in.
        if (!conn.Execute(QStringLiteral("Delete From ") + s.table + QStringLiteral(" Where Code=? And ID=?"),
                          {copy.Code, s.handed->ID}) ||
            !conn.Execute(QStringLiteral("Update ") + s.roomTable +
                              QStringLiteral(" Set BillCode=?, State=2 Where Code=? And State=0"),
                          {copy.BillCode, copy.Code}))
            return false;
        const auto id = GetNewID(conn, s.table);
        if (!id)
            return false;
        copy.ID = *id;
        if (!InsertRow(conn, s.table, copy))
            return false;
    }
    return true;
}

// Writes the working room twice under one bill number, each time with a new ID: first to
// Hotel_BKKD together with the lines, then to Hotel_SFB as the settlement. The deposit and state
// are adjusted between the two, so the first row keeps them as they were.
bool counterSale(db::Connection& conn, FrontDeskSave& s)
{
    clsHotel& hotel = *s.hotel;
    hotel.BillMan = gUserName;
    hotel.BillDate = mapping::NowText();
    auto id = GetNewID(conn, QStringLiteral("Hotel_BKKD"));
    if (!id)
        return false;
    hotel.ID = *id;
    if (!InsertRow(conn, QStringLiteral("Hotel_BKKD"), hotel) || !SaveXFMX(s.lines, hotel, s.firstOrderNo))
        return false;
    id = GetNewID(conn, QStringLiteral("Hotel_SFB"));
    if (!id)
        return false;
    hotel.ID = *id;
    if (hotel.mbTYJ != 0)
        hotel.YJMoney = 0;
    // A sale without a state becomes settled, and so does one handed in as 挂账, whatever state the
    // working room has by now.
    if (hotel.JSState.isEmpty() || s.handed->JSState == QStringLiteral("挂账"))
        hotel.JSState = QStringLiteral("已结账");
    return conn.Execute(QStringLiteral("Delete From Hotel_SFB Where BillCode=?"), {hotel.BillCode}) &&
           InsertRow(conn, QStringLiteral("Hotel_SFB"), hotel);
}

// The expense bill's fee lines replace those stored under its number.
bool expenseLines(db::Connection& conn, FrontDeskSave& s)
{
    // BillLines owns its fees, so the caller's are copied into it; null entries are skipped.
    BillLines lines;
    for (const clsFee* fee : s.fees)
        if (fee)
            lines.fees.push_back(std::make_unique<clsFee>(*fee));
    return BillEngine(conn, EngineOptions::FromGlobals()).SaveFee(s.hotel->BillCode, lines, s.orderType, s.lineTable);
}

}  // namespace

bool SavePropEx(FrontDeskSave& s)
{
    // Steps that have nothing to write here succeed before a connection or a room is asked for.
    if (s.step != FrontDeskStep::OpenRoom && s.step != FrontDeskStep::Booking &&
        s.step != FrontDeskStep::AddConsumption && s.step != FrontDeskStep::ExpenseBill &&
        s.step != FrontDeskStep::CounterSale)
        return true;
    if (!gDbAdo || !s.hotel || !s.handed)
        return SavePropExFailed(QStringLiteral("没有打开的账套"));
    db::Connection& conn = *gDbAdo;
    // The window's writeRecords calls this with its own transaction already begun on the same
    // connection.
    db::Transaction tx(conn);
    if (!tx.IsActive())
        return SavePropExFailed(conn.LastErrorText());
    bool ok = false;
    switch (s.step) {
    case FrontDeskStep::OpenRoom: ok = openRooms(conn, s); break;
    case FrontDeskStep::Booking: ok = bookRooms(conn, s); break;
    case FrontDeskStep::AddConsumption: ok = SaveXFMX(s.lines, *s.hotel, s.firstOrderNo); break;
    case FrontDeskStep::ExpenseBill: ok = expenseLines(conn, s); break;
    case FrontDeskStep::CounterSale: ok = counterSale(conn, s); break;
    default: break;
    }
    if (!ok || !tx.Commit())
        return SavePropExFailed(conn.LastErrorText());
    return true;
}

}  // namespace mdlHotel

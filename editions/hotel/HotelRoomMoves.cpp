/*
 * Joins rooms to a main room, releases them, and moves a stay from one room to another. Links are
 * kept in the room table: a joined room holds the main room's ID and code, an unlinked one 0 and
 * an empty code. The writes of each operation run through inTransaction, so they are committed
 * together or not at all. A change of room first moves the room rows, then either renames the
 * stay's fee lines or starts a new one, depending on whether the room type changes.
 */
#include "editions/hotel/HotelRoomMoves.h"

#include "editions/hotel/InsertRow.h"
#include "editions/hotel/RoomFeeLine.h"
#include "editions/hotel/mdlHotel.h"
#include "editions/hotel/FrontDeskLog.h"
#include "foundation/Globals.h"
#include "goods/RecordMapping.h"
#include "goods/clsMtl.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QVariant>

#include <functional>

namespace mdlHotel {

namespace {

// Runs the writes in one transaction on the account set.
bool inTransaction(const std::function<bool(db::Connection&)>& writes)
{
    if (!gDbAdo)
        return SavePropExFailed(QStringLiteral("没有打开的账套"));
    db::Connection& conn = *gDbAdo;
    db::Transaction tx(conn);
    // The first failing step skips the commit, so the callbacks only need to return false.
    if (!tx.IsActive() || !writes(conn) || !tx.Commit())
        return SavePropExFailed(conn.LastErrorText());
    return true;
}

bool setParent(db::Connection& conn, const QString& roomTable, const QString& code, int parentId,
               const QString& parentCode)
{
    return conn.Execute(QStringLiteral("Update ") + roomTable + QStringLiteral(" Set ParentID=?, ParentCode=? Where Code=?"),
                        {parentId, parentCode, code});
}

// The new room takes over the guest bill and the old room's parent ID, the old room is freed, and
// rooms joined to the old one follow. If room ID 12 moves to ID 15, each row with ParentID 12 gets
// 15 and the new code.
bool moveRoomRows(db::Connection& conn, const ChangeRoomSave& s)
{
    const clsHotel& from = *s.handed;
    const clsHotel& to = *s.hotel;
    const QString rooms = QStringLiteral("Update ") + s.roomTable;
    return conn.Execute(rooms + QStringLiteral(" Set BillCode=?, State=1, ParentID=? Where ID=?"),
                        {from.BillCode, from.ParentID, to.ID}) &&
           conn.Execute(rooms + QStringLiteral(" Set BillCode='', State=0, ParentID=0, ParentCode='' Where ID=?"),
                        {from.ID}) &&
           conn.Execute(QStringLiteral("Update ") + s.lineTable + QStringLiteral(" Set StopJS=1 Where BillCode=?"),
                        {from.BillCode}) &&
           conn.Execute(rooms + QStringLiteral(" Set ParentID=?, ParentCode=? Where ParentID=?"),
                        {to.ID, to.Code, from.ID});
}

// Needs the stay's bill number in the room already, as the line is stored under room.BillCode; the
// price fields come from the new room too.
bool newRoomFeeLine(db::Connection& conn, const ChangeRoomSave& s)
{
    const clsHotel& room = *s.hotel;
    clsMtl line;
    return MakeRoomFeeLine(conn, s.lineTable,
                           {room.Code, QStringLiteral("房间费"), room.BillCode, room.GroupName, room.Agio,
                            room.OriginPrice, room.Price},
                           line) &&
           InsertRow(conn, s.lineTable, line);
}

bool moveStay(db::Connection& conn, ChangeRoomSave& s)
{
    const clsHotel& from = *s.handed;
    clsHotel& to = *s.hotel;
    if (!moveRoomRows(conn, s))
        return false;
    // Same type: the stay keeps its start date and prices, and the lines under the old room's code
    // just take the new code.
    if (!ChangeRoomAsks(to, from))
        return conn.Execute(QStringLiteral("Update ") + s.table + QStringLiteral(" Set Code=? Where BillCode=?"),
                            {to.Code, from.BillCode}) &&
               conn.Execute(QStringLiteral("Update ") + s.lineTable +
                                QStringLiteral(" Set CLCode=? Where BillCode=? And CLCode=?"),
                            {to.Code, from.BillCode, from.Code});
    // Without this the old room's fee lines stay on the bill, stopped, beside the new room's.
    if (s.dropOldFees &&
        !conn.Execute(QStringLiteral("Delete From ") + s.lineTable + QStringLiteral(" Where BillCode=? And CLCode=?"),
                      {from.BillCode, from.Code}))
        return false;
    // The stay starts again now, since the new room is charged from the change on.
    if (!conn.Execute(QStringLiteral("Update ") + s.table + QStringLiteral(" Set Code=?, BeginDate=? Where BillCode=?"),
                      {to.Code, mapping::NowText(), from.BillCode}))
        return false;
    to.BillCode = from.BillCode;
    // Inserted after moveRoomRows has stopped the bill's lines, so that the update does not stop
    // this one as well.
    return newRoomFeeLine(conn, s);
}

}  // namespace

// A refusal the user should see leaves text in s.message; other failures leave it empty and are
// logged. With main room 301 (ID 7) and rooms 301 and 302, room 302 gets parent 7 and "301", while
// 301 gets 0 and an empty code, so the main room never points to itself.
bool JoinRooms(JoinSave& s)
{
    s.message.clear();
    if (!s.main)
        return SavePropExFailed(QStringLiteral("没有主房间"));
    const clsHotel& main = *s.main;
    if (!gDbAdo)
        return SavePropExFailed(QStringLiteral("没有打开的账套"));
    // The links are the room table's: a main room it does not hold would
    // leave the joined rooms pointing nowhere.
    const QVariant known = gDbAdo->Scalar(
        QStringLiteral("Select Count(*) From ") + s.roomTable + QStringLiteral(" Where ID=? And Code=?"),
        {main.ID, main.Code});
    // An invalid value means the query failed, unlike a count of 0, which means there is no such
    // room.
    if (!known.isValid())
        return SavePropExFailed(gDbAdo->LastErrorText());
    if (known.toInt() == 0) {
        s.message = s.roomWord + QStringLiteral("号") + main.Code + QStringLiteral(" 不存在，请重新输入！");
        return false;
    }
    return inTransaction([&](db::Connection& conn) {
        for (const QString& code : s.rooms) {
            const bool isMain = code == main.Code;
            if (!setParent(conn, s.roomTable, code, isMain ? 0 : main.ID, isMain ? QString() : main.Code))
                return false;
        }
        return true;
    });
}

bool ReleaseRooms(const QString& roomTable, const QStringList& rooms)
{
    return inTransaction([&](db::Connection& conn) {
        for (const QString& code : rooms)
            if (!setParent(conn, roomTable, code, 0, QString()))
                return false;
        return true;
    });
}

// Decides in moveStay whether the stay is charged anew: only a different GroupName does that, not
// a different price.
bool ChangeRoomAsks(const clsHotel& newRoom, const clsHotel& oldRoom)
{
    return newRoom.GroupName != oldRoom.GroupName;
}

bool ChangeRoom(ChangeRoomSave& s)
{
    if (!s.handed || !s.hotel)
        return SavePropExFailed(QStringLiteral("没有房间"));
    // The move works on a clone, through a copy of the request that points to it, so a failed
    // change leaves the caller's room untouched.
    clsHotel to = s.hotel->Clone();
    ChangeRoomSave work = s;
    work.hotel = &to;
    if (!inTransaction([&](db::Connection& conn) { return moveStay(conn, work); }))
        return false;
    *s.hotel = to;
    return true;
}

}  // namespace mdlHotel

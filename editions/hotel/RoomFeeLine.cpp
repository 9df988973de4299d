/*
 * Prepares the consumption line that charges a guest bill for the room itself. It only fills the
 * object it is given; writing the line to the table is left to the caller.
 */
#include "editions/hotel/RoomFeeLine.h"

#include "editions/hotel/mdlHotel.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "goods/clsMtl.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace mdlHotel {

bool MakeRoomFeeLine(db::Connection& conn, const QString& lineTable, const RoomFee& fee, clsMtl& line)
{
    // The id is fetched before anything is set, so on failure the line is left as it was.
    const auto id = GetNewID(conn, lineTable);
    if (!id)
        return false;
    line.ID = *id;
    line.Code = fee.code;
    line.Name = fee.name;
    line.BillCode = fee.billCode;
    line.GroupName = fee.groupName;
    line.SetAmount(1);
    line.SetAgio(fee.agio == 0 ? 1 : fee.agio);
    line.BillMan = gUserName;
    line.IsRoom = 1;
    line.MtlType = kLineRoomFee;
    line.SetOriginPrice(fee.originPrice);
    line.SetCJPrice(fee.price);
    return true;
}

}  // namespace mdlHotel

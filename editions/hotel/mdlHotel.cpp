/*
 * Keeps the hotel's guest bills in the database: finds rooms and their stays, stores consumption
 * lines in Hotel_XFMX, totals them into Hotel_BKKD and maintains the technicians' queue in YL_JS.
 * The functions share the global connection gDbAdo, except where a connection is passed in. The
 * main path is SaveXFMX, which in one transaction replaces a bill's lines through storeLine,
 * recounts stock and has CalcHotel total the bill. AddXFMXLine uses the same storeLine for a
 * single line, but opens no transaction and computes no totals itself.
 */
#include "editions/hotel/mdlHotel.h"

#include "editions/hotel/ConsumedStock.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "foundation/NumberText.h"
#include "goods/clsMtl.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "startup/MachineSettings.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace mdlHotel {

namespace {

const QString kSource = QStringLiteral("mdlHotel");

// Returns false in every case, so that a failure can be logged and returned in one statement.
bool logged(const QString& proc, const QString& error)
{
    WriteErrLog(kSource, proc, {}, error);
    return false;
}

// Checks the connection itself, so callers such as SetTechFree need no check of their own. The
// error text is read only after Execute has failed.
bool run(const QString& proc, const QString& sql, const QVariantList& params = {})
{
    if (!gDbAdo)
        return logged(proc, QStringLiteral("没有打开的账套"));
    return gDbAdo->Execute(sql, params) || logged(proc, gDbAdo->LastErrorText());
}

}  // namespace

FrontDeskStep NextStep(FrontDeskStep done)
{
    switch (done) {
    case FrontDeskStep::OpenRoom: return FrontDeskStep::AddConsumption;
    case FrontDeskStep::AddConsumption: return FrontDeskStep::CheckOut;
    default: return FrontDeskStep::None;
    }
}

std::optional<clsHotel> GetHotelByCode(const QString& value, const QString& tableOrQuery, const QString& field)
{
    if (!gDbAdo)
        return std::nullopt;
    // A query is told from a table name by the word "select" in any case. The condition goes at
    // its very end, so the query must already have a Where clause and nothing after it: "Select *
    // From v_Hotel Where State=1" becomes "... Where State=1 And Code =?".
    const QString sql = tableOrQuery.contains(QLatin1String("select"), Qt::CaseInsensitive)
                            ? tableOrQuery + QStringLiteral(" And ") + field + QStringLiteral(" =?")
                            : QStringLiteral("Select * From ") + tableOrQuery + QStringLiteral(" Where ") + field +
                                  QStringLiteral(" =?");
    auto rs = gDbAdo->OpenRecordset(sql, {value});
    if (!rs) {
        logged(QStringLiteral("GetHotelByCode"), gDbAdo->LastErrorText());
        return std::nullopt;
    }
    // No match gives the same empty result as a failed query, but only the failed query leaves a
    // log entry.
    if (rs->RecordCount() == 0)
        return std::nullopt;
    clsHotel room;
    room.Code = value;
    rs->MoveFirst();
    room.Serial(true, *rs);
    return room;
}

bool LoadStay(clsHotel& room)
{
    // Having no stay to load counts as success, so callers can pass a room in whatever state it
    // is.
    if (room.State != kRoomOpen || room.BillCode.isEmpty())
        return true;
    const QString proc = QStringLiteral("LoadStay");
    if (!gDbAdo)
        return logged(proc, QStringLiteral("没有打开的账套"));
    // The order makes the choice definite: if a bill has several stay rows, the one with the
    // lowest ID is used.
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From Hotel_BKKD Where BillCode=? Order By ID"),
                                    {room.BillCode});
    if (!rs)
        return logged(proc, gDbAdo->LastErrorText());
    if (rs->RecordCount() == 0)
        return true;
    rs->MoveFirst();
    // The stay is read into an object of its own and handed to TakeStay; reading the record
    // straight into room would put the stay's record over the room's own data.
    clsHotel stay;
    stay.Serial(true, *rs);
    room.TakeStay(stay);
    return true;
}

bool LoadHotelInfo(grid::Grid& grid, db::Connection& conn, const QString& sql, const QVariantList& params)
{
    auto rs = conn.OpenRecordset(sql, params);
    if (!rs)
        return logged(QStringLiteral("LoadHotelInfo"), conn.LastErrorText());
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const int row = grid.AppendRow();
        clsHotel room;
        room.Serial(true, *rs);
        // Has to come before SerialGridRow, which writes the price into the row and attaches a
        // copy of the room as it is then.
        room.UpdatePrice();
        room.SerialGridRow(true, grid, row);
    }
    return true;
}

bool CalcHotel(const QString& billCode, clsHotel* room)
{
    const QString proc = QStringLiteral("CalcHotel");
    if (!gDbAdo)
        return logged(proc, QStringLiteral("没有打开的账套"));
    // A sum without Group By yields one row even when the bill has no lines, so the stay bill is
    // still updated. SumHK uses the original price: 2 pieces at 50 add 100, whatever SumP says.
    auto rs = gDbAdo->OpenRecordset(
        QStringLiteral("Select Sum(SumP) As SumPrice, Sum(Amount*OriginPrice) As SumHK From v_HotelXF Where BillCode=?"),
        {billCode});
    if (!rs)
        return logged(proc, gDbAdo->LastErrorText());
    if (rs->RecordCount() == 0)
        return true;
    rs->MoveFirst();
    const double sumPrice = rs->Number(QStringLiteral("SumPrice"));
    const double sumHK = rs->Number(QStringLiteral("SumHK"));
    if (!run(proc, QStringLiteral("Update Hotel_BKKD Set TotalSumHK=?, TotalPrice=? Where BillCode=?"),
             {sumHK, sumPrice, billCode}))
        return false;
    // The room is changed only after the update succeeded, so it does not run ahead of the stored
    // bill.
    if (room) {
        room->TotalPrice = sumPrice;
        room->TotalSumHK = sumHK;
    }
    return true;
}

bool CalcHotels(clsHotel& room, bool recompute)
{
    const QString proc = QStringLiteral("CalcHotels");
    if (!gDbAdo)
        return logged(proc, QStringLiteral("没有打开的账套"));
    // Hotel rooms and their joins live in the hotel-room view, the others in the room-and-tag view.
    const QString view = room.IsHotel == 1 ? QStringLiteral("v_Hotel") : QStringLiteral("v_YL_SP");
    // The brackets make State=1 hold for all the alternatives. For room 7 with parent 3 the query
    // finds room 7, the rooms under 7, room 3 and the rooms under 3.
    QString sql = QStringLiteral("Select * From ") + view + QStringLiteral(" Where State=1 And (ParentID=? Or ID=?");
    QVariantList params{room.ID, room.ID};
    // A ParentID of 0 means no parent; searching for it would bring in every open room that is not
    // joined to another.
    if (room.ParentID != 0) {
        sql += QStringLiteral(" Or ParentID=? Or ID=?");
        params << room.ParentID << room.ParentID;
    }
    sql += QStringLiteral(") Order By ObjID, OrderNo");
    auto rooms = gDbAdo->OpenRecordset(sql, params);
    if (!rooms)
        return logged(proc, gDbAdo->LastErrorText());
    double deposits = 0, due = 0, beforeDiscount = 0;
    QStringList counted;  // rooms opened on one guest bill share its stay bill
    for (rooms->MoveFirst(); !rooms->Eof(); rooms->MoveNext()) {
        const QString code = rooms->Text(QStringLiteral("BillCode"));
        // Without this, two rooms on one bill with a deposit of 200 would add up to 400.
        if (counted.contains(code))
            continue;
        counted << code;
        // Must run before the bill is read below, so that the sums use the fresh totals. It gets
        // no room because room receives the sum over all bills, not the totals of one.
        if (recompute && !CalcHotel(code, nullptr))
            return false;
        auto bill = gDbAdo->OpenRecordset(
            QStringLiteral("Select YJMoney, TotalPrice, TotalSumHK From Hotel_BKKD Where BillCode=? Order By ID"), {code});
        if (!bill)
            return logged(proc, gDbAdo->LastErrorText());
        if (bill->RecordCount() == 0)
            continue;
        bill->MoveFirst();
        deposits += bill->Number(QStringLiteral("YJMoney"));
        due += bill->Number(QStringLiteral("TotalPrice"));
        beforeDiscount += bill->Number(QStringLiteral("TotalSumHK"));
    }
    // Assigned only after the whole loop, so a failure on the way leaves the room's amounts
    // unchanged. Only the amount due is rounded.
    room.TotalPrice = RoundHalfEven(due, 2);
    room.YJMoney = deposits;
    room.TotalSumHK = beforeDiscount;
    return true;
}

bool AddMinConsumeLine(const clsHotel& room)
{
    const QString proc = QStringLiteral("AddMinConsumeLine");
    if (!gDbAdo)
        return logged(proc, QStringLiteral("没有打开的账套"));
    db::Transaction tx(*gDbAdo);
    // Looks for an earlier top-up line of this room and bill, so that a second call rewrites it
    // instead of adding another.
    auto rs = gDbAdo->OpenRecordset(
        QStringLiteral("Select * From Hotel_XFMX Where CLCode=? And BillCode=? And CLName=?"),
        {room.Code, room.BillCode, kMinConsumeName});
    if (!rs || !tx.IsActive())
        return logged(proc, gDbAdo->LastErrorText());
    const auto id = GetNewID(*gDbAdo, QStringLiteral("Hotel_XFMX"), QStringLiteral("ID"));
    if (!id)
        return false;
    if (rs->RecordCount() == 0)
        rs->AddNew();
    else
        rs->MoveFirst();
    clsMtl line;
    line.ID = *id;
    line.Code = room.Code;
    line.Name = kMinConsumeName;
    line.BillCode = room.BillCode;
    line.BillMan = gUserName;
    // With a minimum of 300 and a total of 220 the line is worth 80. The caller has to bring a
    // TotalPrice that is below the minimum and does not yet contain a top-up.
    const double gap = room.MinConsume - room.TotalPrice;
    // Both prices are the gap and the amount is 1, so the line adds the same sum before and after
    // discount.
    line.SetOriginPrice(gap);
    line.SetCJPrice(gap);
    line.SetAmount(1);
    line.Serial(false, *rs);
    if (!rs->Update() || !tx.Commit())
        return logged(proc, gDbAdo->LastErrorText());
    return true;
}

// The fixed name in the condition keeps the room's other consumption lines out of the deletion.
bool DelMinConsumeLine(const clsHotel& room)
{
    return run(QStringLiteral("DelMinConsumeLine"),
               QStringLiteral("Delete From Hotel_XFMX Where CLCode=? And BillCode=? And IsRoom=0 And CLName=?"),
               {room.Code, room.BillCode, kMinConsumeName});
}

void SetTechBusy(const QString& techCode, const QString& lineName, int place, const QString& way)
{
    Q_UNUSED(lineName);
    if (way != QStringLiteral("轮单") || !gDbAdo)
        return;
    // With places running from 1 without gaps, the number of technicians is also the last place.
    const int n = gDbAdo->Scalar(QStringLiteral("Select Count(*) From YL_JS")).toInt();
    const QString proc = QStringLiteral("SetTechBusy");
    // The gap is closed first. With five technicians and place 2, those at 3, 4 and 5 move to 2, 3
    // and 4, then the chosen one gets 5. The other way round, the chosen one would be moved from 5
    // to 4 together with the rest and share that place.
    run(proc, QStringLiteral("Update YL_JS Set OrderNo=OrderNo-1 Where OrderNo>?"), {place});
    run(proc, QStringLiteral("Update YL_JS Set OrderNo=? Where Code=?"), {n, techCode});
}

void SetTechFree(const QString& techCode)
{
    // Only a busy technician is set free; one in another state keeps it.
    run(QStringLiteral("SetTechFree"), QStringLiteral("Update YL_JS Set JSState='闲' Where Code=? And JSState='忙'"),
        {techCode});
}

namespace {

// One consumption line as a new row of the guest bill, then what its kind
// moves: a technician taken in rotation for the first time goes to the back
// of the queue, a free room taken is occupied. (Goods take their stock
// through the ledger, counted again by the caller.)
bool storeLine(db::Connection& conn, db::Recordset& rs, clsMtl& line, const QString& billCode, int orderNo)
{
    const QString proc = QStringLiteral("SaveXFMX");
    // A stored line keeps its own mark: it may still wait for printing.
    if (!line.IsSaved)
        line.PrintFlag = 0;
    const auto id = GetNewID(conn, QStringLiteral("Hotel_XFMX"), QStringLiteral("ID"));
    if (!id)
        return false;
    rs.AddNew();
    // Serial writes the line's own values first and the fields set below replace them, so the
    // order must stay: bill, user, warehouse and order number come from this save, not from the
    // line.
    line.Serial(false, rs);
    rs.SetValue(QStringLiteral("ID"), *id);
    rs.SetValue(QStringLiteral("BillCode"), billCode);
    rs.SetValue(QStringLiteral("BillMan"), gUserName);
    // The warehouse's name without blanks around it, as stock is counted by it.
    rs.SetValue(QStringLiteral("CKName"), gDftCK.trimmed());
    rs.SetValue(QStringLiteral("OrderNo"), orderNo);
    rs.SetValue(QStringLiteral("PrintFlag"), line.PrintFlag);
    if (!rs.Update())
        return logged(proc, conn.LastErrorText());
    if (line.MtlType == kLineTechnician) {
        // SaveXFMX stores old lines again each time; without this check every save of the bill
        // would send its rotation technicians to the back once more.
        if (!line.IsSaved) {
            // The technician's own place in the queue, not the line's.
            const QVariant place = conn.Scalar(QStringLiteral("Select OrderNo From YL_JS Where Code=?"), {line.CodeEx});
            // No valid place means the technician was not found in YL_JS, and the queue is left
            // alone.
            if (place.isValid())
                SetTechBusy(line.CodeEx, line.Name, place.toInt(), line.CusText1);
        }
        return true;
    }
    // The condition State=0 keeps a room that is already occupied on its present bill, which also
    // makes storing the same room line again harmless.
    if (line.MtlType == kLineRoom)
        return run(proc, QStringLiteral("Update YL_Hotel Set State=1, BillCode=? Where Code=? And State=0"),
                   {billCode, line.Code});
    return true;
}

}  // namespace

bool SaveXFMX(const std::vector<clsMtl*>& lines, const clsHotel& room, int firstOrderNo)
{
    const QString proc = QStringLiteral("SaveXFMX");
    if (!gDbAdo)
        return logged(proc, QStringLiteral("没有打开的账套"));
    db::Connection& conn = *gDbAdo;
    db::Transaction tx(conn);
    if (!tx.IsActive())
        return logged(proc, conn.LastErrorText());
    // Has to start before the delete below, because it needs the bill's former lines to know which
    // goods were consumed until now.
    ConsumedStock stock;
    if (!stock.Begin(conn, {room.BillCode}, lines))
        return false;
    if (!run(proc, QStringLiteral("Delete From Hotel_XFMX Where BillCode=?"), {room.BillCode}))
        return false;
    // The condition is never true, so this opens an empty recordset that serves only to add rows.
    auto rs = conn.OpenRecordset(QStringLiteral("Select * From Hotel_XFMX Where 1=-1"));
    if (!rs)
        return logged(proc, conn.LastErrorText());
    int orderNo = firstOrderNo;
    // A null entry is skipped before the number is counted up, so no gap arises: A, null, B
    // starting at 1 gives A 1 and B 2.
    for (clsMtl* line : lines)
        if (line && !storeLine(conn, *rs, *line, room.BillCode, orderNo++))
            return false;
    // The goods consumed leave stock, and goods no longer consumed come back.
    if (!stock.Recount(conn) || !CalcHotel(room.BillCode, nullptr))
        return false;
    // Stock and totals are computed above from the lines just written, inside the same
    // transaction, so lines, stock and totals become valid together.
    if (!tx.Commit())
        return logged(proc, conn.LastErrorText());
    return true;
}

bool AddXFMXLine(clsMtl& line, const QString& billCode)
{
    const QString proc = QStringLiteral("SaveXFMX");
    if (!gDbAdo)
        return logged(proc, QStringLiteral("没有打开的账套"));
    db::Connection& conn = *gDbAdo;
    // For a bill without lines the maximum is Null, which toInt turns into 0, so the first line
    // gets number 1; after a highest number of 4 the next is 5.
    const QVariant last = conn.Scalar(QStringLiteral("Select Max(OrderNo) From Hotel_XFMX Where BillCode=?"), {billCode});
    auto rs = conn.OpenRecordset(QStringLiteral("Select * From Hotel_XFMX Where 1=-1"));
    if (!rs)
        return logged(proc, conn.LastErrorText());
    return storeLine(conn, *rs, line, billCode, last.toInt() + 1);
}

bool SetLineTiming(clsMtl& line, int value)
{
    // Other kinds are turned away before the database is touched, and without a log entry.
    if (line.MtlType != kLineTechnician && line.MtlType != kLineRoom && line.MtlType != kLineRoomFee)
        return false;
    const bool ok = run(QStringLiteral("ProcEditStopJS"), QStringLiteral("Update Hotel_XFMX Set StopJS=? Where ID=?"),
                        {value, line.ID});
    if (line.MtlType == kLineTechnician)
        SetTechFree(line.CodeEx);
    // The object follows the database only when the update succeeded, so both keep the same timing
    // state.
    if (ok)
        line.StopJS = value;
    return ok;
}

}  // namespace mdlHotel

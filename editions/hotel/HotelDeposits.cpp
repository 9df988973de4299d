/*
 * Books deposits and refunds against a guest bill and starts the member recount. HotelAddYJ writes
 * a row to Hotel_YJGL, then sums that table's rows for the bill into Hotel_BKKD, so the stay's
 * total comes from the rows and not from an older figure. The check-out calls both functions
 * inside its own transaction and gives up when either returns false.
 */
#include "editions/hotel/HotelDeposits.h"

#include "editions/hotel/clsHotel.h"
#include "forms/ParentTotals.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "goods/RecordMapping.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QVariant>

namespace mdlHotel {

namespace {

bool failed(const QString& proc, const QString& error)
{
    WriteErrLog(QStringLiteral("dlgOrder."), proc, {}, error);
    return false;
}

}  // namespace

bool HotelAddYJ(clsHotel& hotel, const QString& guestBill)
{
    const QString proc = QStringLiteral("HotelAddYJ");
    if (!gDbAdo)
        return failed(proc, QStringLiteral("没有打开的账套"));
    db::Connection& conn = *gDbAdo;
    db::Transaction tx(conn);
    const auto fail = [&] { return failed(proc, conn.LastErrorText()); };
    if (!tx.IsActive())
        return fail();
    // A deposit saved again replaces its earlier row of the stay (a group's
    // check-out refunds each stay under the check-out's one number).
    if (!conn.Execute(QStringLiteral("Delete From Hotel_YJGL Where BillCode=? And RelBillCode=?"),
                      {hotel.BillCode, guestBill}))
        return fail();
    auto rs = conn.OpenRecordset(QStringLiteral("Select * From Hotel_YJGL Where 1=-1"));
    const auto id = GetNewID(conn, QStringLiteral("Hotel_YJGL"));
    if (!rs || !id)
        return fail();
    rs->AddNew();
    hotel.Serial(false, *rs);
    // Set after Serial so that these values win over what the room's record wrote: the row has its
    // own ID and names the stay it belongs to.
    rs->SetValue(QStringLiteral("ID"), *id);
    rs->SetValue(QStringLiteral("RelBillCode"), guestBill);
    rs->SetValue(QStringLiteral("TotalPrice"), hotel.YJMoney);
    // A refund is booked as cash whatever pay kind the room carries.
    if (hotel.YJMoney < 0 || hotel.SKMode.isEmpty())
        rs->SetValue(QStringLiteral("SKMode"), QStringLiteral("现金"));
    rs->SetValue(QStringLiteral("BillDate"), mapping::NowText());
    if (!rs->Update())
        return fail();
    if (!conn.Execute(QStringLiteral("Update Hotel_BKKD Set YZDays=YZDays+? Where BillCode=?"), {hotel.XZDays, guestBill}))
        return fail();
    bool ok = true;
    const QVariant sum =
        conn.Scalar(QStringLiteral("Select Sum(TotalPrice) From Hotel_YJGL Where RelBillCode=?"), {guestBill});
    // With a row of 300 and a refund of -300 the total is 0, which the check-out then takes as the
    // deposit left.
    const double total = sum.isNull() ? 0 : sum.toDouble(&ok);
    if (!ok || !conn.Execute(QStringLiteral("Update Hotel_BKKD Set YJMoney=? Where BillCode=?"), {total, guestBill}))
        return fail();
    if (!tx.Commit())
        return fail();
    // Goes in as the amount and comes out as the stay's total, only after the commit; a second
    // call needs the amount set again.
    hotel.YJMoney = total;
    return true;
}

bool UpdateMemberTotalsEx(const QString& table, const QString& memberCode)
{
    if (!gDbAdo)
        return true;
    const QString t = table.toLower();
    if (t != QStringLiteral("mem_pay") && t != QStringLiteral("jxc_iock") && t != QStringLiteral("hotel_sfb"))
        return true;
    // Should a code occur twice, the member with the lowest ID is recounted.
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select ID From Member Where Code=? Order By ID"), {memberCode});
    if (!rs)
        return failed(QStringLiteral("SavePropEx"), gDbAdo->LastErrorText());
    if (rs->RecordCount() == 0)
        return true;
    rs->MoveFirst();
    // The one member recount the records and bills use too.
    return forms::UpdateParentTotals(nullptr, table, rs->Int(QStringLiteral("ID")), 0);
}

}  // namespace mdlHotel

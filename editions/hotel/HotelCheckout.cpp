#include "editions/hotel/HotelCheckout.h"

#include "editions/hotel/ConsumedStock.h"
#include "editions/hotel/HotelDeposits.h"
#include "editions/hotel/mdlHotel.h"
#include "editions/hotel/FrontDeskLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "goods/RecordMapping.h"
#include "goods/clsMtl.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace mdlHotel {

namespace {

const QString kSettled = QStringLiteral("已结账");

// A stay given free or cancelled owes nothing, so its deposit goes back as
// well as that of a bill put on account.
bool refundsDeposit(const clsHotel& h)
{
    if (h.mbTYJ == 0 || h.YJMoney <= 0)
        return false;
    return h.GZMoney != 0 || h.JSState == QStringLiteral("免费") || h.JSState == QStringLiteral("退单");
}

// The lines as the desk left them: a changed line keeps its final values and
// its timing stops, a line returned keeps its mark, a line added at the desk
// (a return's negative copy among them) joins its guest bill.
bool storeLines(db::Connection& conn, const CheckoutSave& s)
{
    const QString addedTo = s.rooms.empty() ? s.handed->BillCode : s.rooms.front().BillCode;
    for (clsMtl* line : s.lines) {
        if (!line)
            continue;
        if (line->IsSaved) {
            if (line->TDFlag == 1 &&
                !conn.Execute(QStringLiteral("Update ") + s.lineTable +
                                  QStringLiteral(" Set TDFlag=1, Remark=? Where ID=? And CLCode=? And BillCode=?"),
                              {line->Remark, line->ID, line->Code, line->BillCode}))
                return false;
            continue;
        }
        // A loaded line names its stored row and guest bill, and is never
        // stored a second time; any other was added at the desk.
        if (line->ID == 0 || line->BillCode.isEmpty()) {
            if (!AddXFMXLine(*line, line->BillCode.isEmpty() ? addedTo : line->BillCode))
                return false;
            continue;
        }
        if (!conn.Execute(QStringLiteral("Update ") + s.lineTable +
                              QStringLiteral(" Set StopJS=1, Amount=?, Agio=?, OriginPrice=?, CJPrice=?, Price=?, "
                                             "SumP=?, TDFlag=?, Remark=? Where ID=? And CLCode=? And BillCode=?"),
                          {line->Amount(), line->Agio(), line->OriginPrice(), line->CJPrice(), line->Price(),
                           line->SumP(), line->TDFlag, line->Remark, line->ID, line->Code, line->BillCode}))
            return false;
        if (conn.RowsAffected() == 0)
            return SavePropExFailed(QStringLiteral("line %1 of %2 is gone").arg(line->ID).arg(line->BillCode));
    }
    return true;
}

// The stay has departed and points to the check-out; it carries the payer,
// and keeps its own guest when the check-out names none.
bool departStay(db::Connection& conn, const clsHotel& h, const QString& now, const QString& stayBill)
{
    QString sql = QStringLiteral("Update Hotel_BKKD Set RZState='已经离店', RelBillCode=?, EndDate=?");
    QVariantList params{h.BillCode, now};
    if (!h.CustomerCode.isEmpty() || !h.Customer.isEmpty()) {
        sql += QStringLiteral(", CustomerCode=?, Customer=?");
        params << h.CustomerCode << h.Customer;
    }
    params << stayBill;
    return conn.Execute(sql + QStringLiteral(" Where BillCode=?"), params);
}

bool writeCheckout(db::Connection& conn, const CheckoutSave& s, clsHotel& h)
{
    const clsHotel& handed = *s.handed;
    // The guest bills settled: each room's, and the one the window was opened for.
    QStringList bills;
    for (const CheckoutRoom& room : s.rooms)
        if (!bills.contains(room.BillCode))
            bills << room.BillCode;
    if (!bills.contains(handed.BillCode))
        bills << handed.BillCode;
    ConsumedStock stock;
    if (!stock.Begin(conn, bills, s.lines))
        return false;
    if (!conn.Execute(QStringLiteral("Delete From ") + s.table + QStringLiteral(" Where BillCode=?"), {h.BillCode}))
        return false;
    auto rs = conn.OpenRecordset(QStringLiteral("Select * From ") + s.table + QStringLiteral(" Where 1=-1"));
    const auto id = GetNewID(conn, s.table);
    if (!rs || !id)
        return false;
    h.ID = *id;
    if (refundsDeposit(h)) {
        // Each stay gets back the deposit paid on it.
        double left = 0;
        for (const QString& bill : bills) {
            auto stay = conn.OpenRecordset(QStringLiteral("Select YJMoney From Hotel_BKKD Where BillCode=? Order By ID"),
                                           {bill});
            if (!stay)
                return false;
            double paid = 0;
            if (stay->RecordCount() > 0) {
                stay->MoveFirst();
                paid = stay->Number(QStringLiteral("YJMoney"));
            }
            if (paid <= 0) {
                left += paid;
                continue;
            }
            clsHotel refund = h.Clone();
            refund.YJMoney = -paid;
            refund.XZDays = 0;  // a refund adds no days to the stay
            if (!HotelAddYJ(refund, bill))
                return false;
            left += refund.YJMoney;
        }
        h.YJMoney = left;
    }
    if (h.JSState.isEmpty())
        h.JSState = kSettled;
    if (handed.JSState == kOnAccount) {
        h.JSState = kSettled;
        if (!s.hasPayKindField)
            h.SKMode.clear();
        // The new row settles the whole bill: the on-account row goes, deposit
        // or not, so that the stay's payment is counted once.
        if (!conn.Execute(QStringLiteral("Delete From ") + s.table + QStringLiteral(" Where BillCode=?"),
                          {handed.BillCode}))
            return false;
    }
    h.BillMan = gUserName;
    h.BillDate = mapping::NowText();
    rs->AddNew();
    h.Serial(false, *rs);
    if (!rs->Update())
        return false;
    const QString now = mapping::NowText();
    const bool cancelled = h.JSState == QStringLiteral("退单");
    for (const CheckoutRoom& room : s.rooms) {
        if (s.flagF != 3 &&
            !conn.Execute(QStringLiteral("Update ") + s.roomTable +
                              QStringLiteral(" Set ParentID=0, ParentCode='', BillCode='', State=0 Where Code=?"),
                          {room.Code}))
            return false;
        if (!departStay(conn, h, now, room.BillCode))
            return false;
    }
    // A cancelled bill keeps no line, changed at the desk or not: a group
    // loses the lines of every room's bill.
    if (cancelled) {
        for (const QString& bill : bills)
            if (!conn.Execute(QStringLiteral("Delete From Hotel_XFMX Where BillCode=?"), {bill}))
                return false;
    } else if (!storeLines(conn, s)) {
        return false;
    }
    // Each stay adds up to its lines as the check-out left them (a cancelled
    // one to nothing); the goods consumed, or given back, are counted again.
    for (const QString& bill : bills)
        if (!CalcHotel(bill, nullptr))
            return false;
    return stock.Recount(conn);
}

}  // namespace

bool CheckOut(CheckoutSave& s)
{
    if (!gDbAdo || !s.hotel || !s.handed)
        return SavePropExFailed(QStringLiteral("没有打开的账套"));
    db::Connection& conn = *gDbAdo;
    db::Transaction tx(conn);
    if (!tx.IsActive())
        return SavePropExFailed(conn.LastErrorText());
    s.changed = false;
    if (s.seen) {
        const StayStamp::Seen seen = s.seen->Holds(conn);
        if (seen == StayStamp::Seen::Failed)
            return SavePropExFailed(conn.LastErrorText());
        if (seen == StayStamp::Seen::Changed) {
            s.changed = true;
            return false;
        }
    }
    // The window's record changes only with a check-out that went through;
    // the member's card balance is recounted with it.
    clsHotel h = s.hotel->Clone();
    const bool recount = s.handed->JSState.isEmpty() && !h.CustomerCode.isEmpty();
    if (!writeCheckout(conn, s, h) || (recount && !UpdateMemberTotalsEx(QStringLiteral("jxc_iock"), h.CustomerCode)) ||
        !tx.Commit())
        return SavePropExFailed(conn.LastErrorText());
    *s.hotel = h;
    return true;
}

}  // namespace mdlHotel

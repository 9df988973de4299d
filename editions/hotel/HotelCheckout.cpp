#include "editions/hotel/HotelCheckout.h"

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

#include <QVariant>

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

bool writeCheckout(db::Connection& conn, const CheckoutSave& s, clsHotel& h)
{
    const clsHotel& handed = *s.handed;
    if (!conn.Execute(QStringLiteral("Delete From ") + s.table + QStringLiteral(" Where BillCode=?"), {h.BillCode}))
        return false;
    auto rs = conn.OpenRecordset(QStringLiteral("Select * From ") + s.table + QStringLiteral(" Where 1=-1"));
    const auto id = GetNewID(conn, s.table);
    if (!rs || !id)
        return false;
    h.ID = *id;
    if (refundsDeposit(h)) {
        h.YJMoney = -h.YJMoney;
        clsHotel refund = h.Clone();
        refund.XZDays = 0;  // a refund adds no days to the stay
        if (!HotelAddYJ(refund, handed.BillCode))
            return false;
        h.YJMoney = refund.YJMoney;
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
    for (const CheckoutRoom& room : s.rooms) {
        if (s.flagF != 3 &&
            !conn.Execute(QStringLiteral("Update ") + s.roomTable +
                              QStringLiteral(" Set ParentID=0, ParentCode='', BillCode='', State=0 Where Code=?"),
                          {room.Code}))
            return false;
        if (!conn.Execute(QStringLiteral("Update Hotel_BKKD Set RZState='已经离店', CustomerCode=?, Customer=?, "
                                         "RelBillCode=?, EndDate=? Where BillCode=?"),
                          {h.CustomerCode, h.Customer, h.BillCode, now, room.BillCode}))
            return false;
        // A cancelled bill of several rooms loses the lines of each room's bill,
        // and each stay owes nothing any more.
        if (h.JSState == QStringLiteral("退单") &&
            (!conn.Execute(QStringLiteral("Delete From Hotel_XFMX Where BillCode=?"), {room.BillCode}) ||
             !CalcHotel(room.BillCode, nullptr)))
            return false;
    }
    for (const clsMtl* line : s.lines) {
        if (!line || line->IsSaved)
            continue;
        if (!conn.Execute(QStringLiteral("Update ") + s.lineTable +
                              QStringLiteral(" Set StopJS=1, Amount=?, Agio=?, OriginPrice=?, CJPrice=?, Price=?, "
                                             "SumP=? Where ID=? And CLCode=? And BillCode=?"),
                          {line->Amount(), line->Agio(), line->OriginPrice(), line->CJPrice(), line->Price(),
                           line->SumP(), line->ID, line->Code, line->BillCode}))
            return false;
    }
    return true;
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
    // The window's record changes only with a check-out that went through.
    clsHotel h = s.hotel->Clone();
    if (!writeCheckout(conn, s, h) || !tx.Commit())
        return SavePropExFailed(conn.LastErrorText());
    *s.hotel = h;
    // The member's recount logs its own failure; the check-out stands.
    if (s.handed->JSState.isEmpty() && !h.CustomerCode.isEmpty())
        UpdateMemberTotalsEx(QStringLiteral("jxc_iock"), h.CustomerCode);
    return true;
}

}  // namespace mdlHotel

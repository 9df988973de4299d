#include "editions/hotel/HotelCheckout.h"

#include "editions/hotel/HotelDeposits.h"
#include "editions/hotel/mdlHotel.h"
#include "editions/hotel/FrontDeskLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "goods/RecordMapping.h"
#include "goods/StockLedger.h"
#include "goods/clsMtl.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "startup/MachineSettings.h"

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
// (a return's negative copy among them) joins its guest bill; goods changed
// recount their stock.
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
        // A line of the guest bill is the stored row it names; any other is new.
        if (!conn.Execute(QStringLiteral("Update ") + s.lineTable +
                              QStringLiteral(" Set StopJS=1, Amount=?, Agio=?, OriginPrice=?, CJPrice=?, Price=?, "
                                             "SumP=?, TDFlag=?, Remark=? Where ID=? And CLCode=? And BillCode=?"),
                          {line->Amount(), line->Agio(), line->OriginPrice(), line->CJPrice(), line->Price(),
                           line->SumP(), line->TDFlag, line->Remark, line->ID, line->Code, line->BillCode}))
            return false;
        if (conn.RowsAffected() == 0) {
            if (!AddXFMXLine(*line, line->BillCode.isEmpty() ? addedTo : line->BillCode))
                return false;
        } else if (IsGoodsLine(*line) && !RecalcMtlStockInCK(conn, gDftCK, *line)) {
            return false;
        }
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
        if (!departStay(conn, h, now, room.BillCode))
            return false;
        // A cancelled bill of several rooms loses the lines of each room's bill,
        // and each stay owes nothing any more.
        if (h.JSState == QStringLiteral("退单") &&
            (!conn.Execute(QStringLiteral("Delete From Hotel_XFMX Where BillCode=?"), {room.BillCode}) ||
             !CalcHotel(room.BillCode, nullptr)))
            return false;
    }
    if (!storeLines(conn, s))
        return false;
    // Each stay adds up to its lines as the check-out left them.
    QStringList stays;
    for (const CheckoutRoom& room : s.rooms)
        if (!stays.contains(room.BillCode))
            stays << room.BillCode;
    for (const QString& stay : stays)
        if (!CalcHotel(stay, nullptr))
            return false;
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

/*
 * Recounts a member's money and points from the stored payments and bills instead of adjusting the
 * old totals, so running it again on the same data gives the same result. UpdateMemberTotals takes
 * the lock, reads the sums, writes them in one update and then passes the fresh points to
 * UpdateMemberGrade. Both work through the caller's RollupQuery and leave the commit to the
 * caller.
 */
#include "forms/MemberTotals.h"

#include "forms/RollupQuery.h"
#include "foundation/KeyLocks.h"
#include "lists/MemGrade.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariantList>

namespace forms {

namespace {

const QString kStoredValueCard = QStringLiteral("储值卡扣除");
// Void bills are no spending.
const QString kNotVoid = QStringLiteral(" And COALESCE(FlagE,0)>-1");

}  // namespace

void UpdateMemberGrade(RollupQuery& q, int memberId, double points)
{
    // Highest threshold first, one row only: with thresholds of 0, 100 and 500, exactly 500 points
    // reach the grade at 100, and 501 the one at 500.
    const auto rs = q.Open(QStringLiteral("Select Name, Agio From Mem_Grade Where Data < ? Order By Data Desc")
                               + db::sql::Limit(1),
                           {points});
    if (!rs || rs->RecordCount() == 0)
        return;
    q.Exec(QStringLiteral("Update Member Set YHAgio=?, MemGrade=? Where ID=?"),
           {MemberDiscount(rs->Text(QStringLiteral("Agio"))), rs->Text(QStringLiteral("Name")), memberId});
}

void UpdateMemberTotals(RollupQuery& q, int memberId)
{
    // One recount of a member at a time: a recount that waited reads what
    // the one before it wrote.
    if (!q.Lock({keylocks::Member(memberId)}))
        return;
    const auto member = q.Open(QStringLiteral("Select Code From Member Where ID=?"), {memberId});
    if (!member || member->RecordCount() == 0)
        return;
    // Front-desk payments are matched by the member's code, whereas the other sums use its ID.
    const QString code = member->Text(QStringLiteral("Code"));
    const QString bills = QStringLiteral("JXC_IOCK");
    // The sign turns on InOutType: a TotalPrice of 200 counts as 200 with InOutType -1 and as -200
    // with 1.
    const QString spendExpr = QStringLiteral("-1*TotalPrice*InOutType");

    const double paidIn = q.SumByObjID(QStringLiteral("Mem_Pay"), memberId, QStringLiteral("JFValue"));
    // COALESCE in the filter lets a bill with a null FlagE count; a bare comparison with null
    // would drop it.
    const double billSpending = q.SumByObjID(bills, memberId, spendExpr, kNotVoid);
    const double hotelSpending = q.Sum(QStringLiteral("Hotel_SFB"), QStringLiteral("TotalPrice"),
                                       QStringLiteral("CustomerCode=?"), {code});
    const double billCard = q.SumByObjID(bills, memberId, spendExpr, QStringLiteral(" And SKMode=?") + kNotVoid,
                                         {kStoredValueCard});
    // A front-desk payment takes from the card what was received: the bill less
    // its deposit, signed and voucher amounts; a deposit above the bill takes nothing.
    const double hotelCard = q.Sum(QStringLiteral("Hotel_SFB"),
                                   QStringLiteral("CASE WHEN SSMoney>0 THEN SSMoney ELSE 0 END"),
                                   QStringLiteral("CustomerCode=? And SKMode=?"), {code, kStoredValueCard});
    const double granted = q.SumByObjID(QStringLiteral("Mem_Pay"), memberId, QStringLiteral("JF"));
    // Points on bills of type 47 are negated and those of type 46 are added as stored, so 30 on a
    // type 47 bill lowers the total by 30.
    const double points47 =
        q.SumByObjID(bills, memberId, QStringLiteral("-1*TotalJF"), QStringLiteral(" And OrderType=47") + kNotVoid);
    const double points46 =
        q.SumByObjID(bills, memberId, QStringLiteral("TotalJF"), QStringLiteral(" And OrderType=46") + kNotVoid);

    const double spending = billSpending + hotelSpending;
    const double cardSpending = billCard + hotelCard;
    // Only card payments reduce the balance: 1000 paid in, with 300 of 800 spent by card, leaves
    // 700.
    const double balance = paidIn - cardSpending;
    const double points = granted + points47 + points46;
    q.Exec(QStringLiteral("Update Member Set TotalJE=?, TotalJF=?, TotalXF=?, TotalXFCZK=? Where ID=?"),
           {balance, points, spending, cardSpending, memberId});
    UpdateMemberGrade(q, memberId, points);
}

}  // namespace forms
